/*
 * Exercises a scene object on its own, with no window or object module behind it. The tests link
 * objects on the stack into small owner and child trees, act on the owner, then read the children
 * back to see what the link bits let through. Because the links point at stack objects, each test
 * that still has links drops them with RemoveAllChildren before its objects go out of scope. The
 * remaining tests use one unlinked object to check defaults, caps, hit testing and rotation.
 */
#include <gtest/gtest.h>

#include "engine/PObject.h"

using namespace Tarvex;

namespace {

// Links `child` to `parent` with `bits`; objects not registered anywhere.
struct Pair {
  PObject parent, child;
  explicit Pair(DWORD bits) {
    // Sizes are set before linking, so no size change passes through the link during set-up. They
    // give easy ratios: resizing the owner from 10x20 to 20x10 is a factor of 2 and 0.5, which
    // turns the 4x6 child into 8x3.
    parent.SetSize(10, 20);
    child.SetSize(4, 6);
    parent.AddChild(&child, bits);
  }
  // Members are destroyed in reverse order, child first, so the link is cut here while both
  // objects still exist.
  ~Pair() { parent.RemoveAllChildren(); }
};

}  // namespace

TEST(PObject, NewObjectDefaults) {
  PObject o;
  OBJSTATE s;
  o.GetState(&s);
  // A new object starts far off any screen. The "move" case below counts from this value:
  // MoveBy(5, 7) must give -99995, -99993.
  EXPECT_EQ(s.x, -100000.0);
  EXPECT_EQ(s.y, -100000.0);
  EXPECT_EQ(s.alpha, 1.0);
  EXPECT_EQ(s.width, 0.0);
  EXPECT_EQ(s.height, 0.0);
  EXPECT_EQ(s.dwLayer, 0u);
  EXPECT_FALSE(o.IsShown());
  EXPECT_FALSE(o.IsInputEnabled());
  EXPECT_EQ(o.GetId(), 0u);
}

TEST(PObject, LayerAndDepthAreCapped) {
  PObject o;
  o.SetLayer(5000000);
  EXPECT_EQ(o.GetLayer(), 1000000u);
  o.SetZ(999980);
  // 999980 + 100 would be 1000080, so the relative move is capped as well, at 999989.
  o.MoveZBy(100);
  EXPECT_EQ(o.GetZ(), 999989.0);
  // Top-most lies 100 above the highest layer SetLayer gives, so an ordinary layer cannot reach
  // it.
  o.SetTopMost();
  EXPECT_EQ(o.GetLayer(), 1000100u);
}

// Each inherit bit passes exactly its own operation on to the child.
TEST(PObject, InheritBitsPassOperationsToChildren) {
  struct Case {
    const char* what;
    DWORD bits;
    // Plain function pointers: the lambdas below convert to them only as long as they capture
    // nothing.
    void (*op)(PObject&);
    bool (*changed)(const PObject&);
  };
  const Case cases[] = {
      {"move", CHILD_MOVE, [](PObject& p) { p.MoveBy(5, 7); },
       [](const PObject& c) { return c.GetX() == -100000.0 + 5 && c.GetY() == -100000.0 + 7; }},
      {"alpha", CHILD_ALPHA, [](PObject& p) { p.SetAlpha(0.25); }, [](const PObject& c) { return c.GetAlpha() == 0.25; }},
      {"size", CHILD_SIZE, [](PObject& p) { p.SetSize(30, 40); },
       [](const PObject& c) { return c.GetWidth() == 30 && c.GetHeight() == 40; }},
      {"scale", CHILD_SCALE, [](PObject& p) { p.Scale(2, 3); },
       [](const PObject& c) { return c.GetWidth() == 8 && c.GetHeight() == 18; }},
      {"resize scales", CHILD_SCALE, [](PObject& p) { p.Resize(20, 10); },
       [](const PObject& c) { return c.GetWidth() == 8 && c.GetHeight() == 3; }},
      {"z", CHILD_MOVEZ, [](PObject& p) { p.MoveZBy(3); }, [](const PObject& c) { return c.GetZ() == 3; }},
      {"input", CHILD_INPUT, [](PObject& p) { p.SetInputEnabled(TRUE); },
       [](const PObject& c) { return c.IsInputEnabled(); }},
      {"clip", CHILD_CLIP, [](PObject& p) { p.SetClipRect(1, 2, 3, 4); },
       [](const PObject& c) { return (c.GetFlags() & OBJ_CLIP) != 0; }},
      {"show", CHILD_SHOW, [](PObject& p) { p.Show(); }, [](const PObject& c) { return c.IsShown(); }},
      {"rotate", CHILD_ROTATE, [](PObject& p) { p.RotateBy(90); }, [](const PObject& c) { return c.GetRotation() == 90; }},
  };
  for (const Case& c : cases) {
    // The second pair is the control. It gets the same operation with no bits, which also proves
    // that the check is not already true of an untouched child.
    Pair with(c.bits), without(0);
    c.op(with.parent);
    c.op(without.parent);
    EXPECT_TRUE(c.changed(with.child)) << c.what;
    EXPECT_FALSE(c.changed(without.child)) << c.what;
  }
}

TEST(PObject, ResizeOfSizelessObjectResizesChildren) {
  PObject parent, child;
  child.SetSize(4, 6);
  parent.AddChild(&child, CHILD_SCALE);
  // The owner has no size yet, so there is no ratio to scale by; the child takes the new 20x10
  // itself.
  parent.Resize(20, 10);
  EXPECT_EQ(child.GetWidth(), 20);
  EXPECT_EQ(child.GetHeight(), 10);
  // A negative width is stored as 0.
  parent.Resize(-5, 10);
  EXPECT_EQ(parent.GetWidth(), 0);
  parent.RemoveAllChildren();
}

TEST(PObject, HideMarksOnlyWhatItHid) {
  PObject parent, shownChild, hiddenChild;
  parent.AddChild(&shownChild, CHILD_HIDEMARK);
  parent.AddChild(&hiddenChild, CHILD_HIDEMARK);
  parent.Show();
  // The child is shown by its own call so that the owner's Hide has something to mark; only a
  // marked child comes back with the next Show.
  shownChild.Show();
  parent.Hide();
  EXPECT_FALSE(shownChild.IsShown());
  parent.Show();
  EXPECT_TRUE(shownChild.IsShown());
  EXPECT_FALSE(hiddenChild.IsShown()) << "was hidden before the owner hid";
  parent.RemoveAllChildren();
}

TEST(PObject, ChildLinks) {
  PObject a, b, c;
  EXPECT_EQ(a.AddChild(&b, 1), 1);
  EXPECT_EQ(a.AddChild(&b, 7), 0) << "present child: bits replaced";
  EXPECT_EQ(a.AddChild(&a, 1), 0);
  EXPECT_EQ(a.AddChild(nullptr, 1), 0);
  EXPECT_EQ(a.GetChildCount(), 1u);
  EXPECT_EQ(b.GetOwner(), &a);
  c.AddChild(&b, 0);  // moves b to its new owner
  EXPECT_EQ(a.GetChildCount(), 0u);
  EXPECT_EQ(b.GetOwner(), &c);
  // Only c needs unlinking, since a lost its one child when b moved.
  c.RemoveAllChildren();
  EXPECT_EQ(b.GetOwner(), nullptr);
}

TEST(PObject, FocusIsSeenThroughDescendants) {
  PObject root, mid, leaf;
  root.AddChild(&mid, 0);
  mid.AddChild(&leaf, 0);
  EXPECT_FALSE(root.HasFocus());
  // Both links carry no bits, so finding the focus two levels down does not depend on inheritance.
  leaf.AddFlags(OBJ_FOCUSED);
  EXPECT_TRUE(root.HasFocus());
  mid.RemoveAllChildren();
  root.RemoveAllChildren();
}

TEST(PObject, BindingsAreNotDuplicatedAndInputBindingsPropagate) {
  PObject parent, linked, unlinked;
  parent.AddChild(&linked, CHILD_BINDINPUT);
  parent.AddChild(&unlinked, 0);
  TARVEX_MSG m = MakeTarvexMsg(5, 900);
  parent.BindEvent(TV_EVT_LCLICK, m);
  // An equal message bound again adds nothing, while 901 further down differs from 900 and counts
  // as a second binding.
  parent.BindEvent(TV_EVT_LCLICK, m);
  EXPECT_EQ(parent.GetEventBindings(TV_EVT_LCLICK).size(), 1u);
  EXPECT_TRUE(parent.IsInputEnabled());
  EXPECT_NE(linked.FindEventBinding(TV_EVT_LCLICK), nullptr);
  EXPECT_TRUE(linked.IsInputEnabled());
  EXPECT_EQ(unlinked.FindEventBinding(TV_EVT_LCLICK), nullptr);
  parent.BindEvent(TV_EVT_LCLICK, MakeTarvexMsg(5, 901));
  EXPECT_EQ(parent.GetEventBindings(TV_EVT_LCLICK).size(), 2u);
  // Given no message, this drops both bindings of the event, and the linked child loses its own
  // too.
  parent.UnbindEvent(TV_EVT_LCLICK);
  EXPECT_EQ(parent.FindEventBinding(TV_EVT_LCLICK), nullptr);
  EXPECT_EQ(linked.FindEventBinding(TV_EVT_LCLICK), nullptr);
  parent.RemoveAllChildren();
}

TEST(PObject, HitTestBoxRotationAndClip) {
  PObject o;
  o.SetSize(20, 10);
  o.MoveTo(100, 100);  // box 90..110 x 95..105
  struct Case {
    double x, y;
    bool hit;
  };
  // Left and top edges belong to the box, right and bottom do not: x = 90 hits, x = 110 misses.
  for (const Case& c : {Case{90, 95, true}, Case{109.9, 104.9, true}, Case{110, 100, false}, Case{100, 105, false},
                        Case{89, 100, false}})
    EXPECT_EQ(o.HitTest(c.x, c.y), c.hit) << c.x << "," << c.y;
  // Turned about its centre, the box covers 95..105 x 90..110, so 8 below the centre hits and 8 to
  // the right misses.
  o.RotateTo(90);  // now 10 wide, 20 high
  EXPECT_TRUE(o.HitTest(100, 108));
  EXPECT_FALSE(o.HitTest(108, 100));
  o.RotateTo(0);
  // The clip is in scene coordinates and cuts the box to x 100..110. The rotation is undone first
  // because x = 105 is the very edge of the turned box.
  o.SetClipRect(100, 0, 200, 200);
  EXPECT_FALSE(o.HitTest(95, 100));
  EXPECT_TRUE(o.HitTest(105, 100));
}

TEST(PObject, RotateAroundTurnsCentre) {
  PObject o;
  o.MoveTo(10, 0);
  o.RotateAround(0, 0, 90);
  // Compared with a tolerance because the turned position is computed in floating point. The point
  // right of the pivot ends up above it, and the object's own angle turns along.
  EXPECT_NEAR(o.GetX(), 0, 1e-3);
  EXPECT_NEAR(o.GetY(), -10, 1e-3) << "scene y grows downwards";
  EXPECT_EQ(o.GetRotation(), 90);
}
