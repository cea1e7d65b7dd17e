/*
 * The tests call the input module's mouse, key and focus entry points directly and count what
 * reaches probe objects in the scene. A probe records input events once Watch has bound them to
 * itself, so Watch comes before the input under test. Events are posted, not handed over at once,
 * so a test calls Deliver or Run before it reads counts. GetInputState and the object flags are
 * read without that wait. Run also moves module time on, which the double-click and hover tests
 * rely on.
 */
#include <gtest/gtest.h>

#include "engine/support/SceneFixture.h"

using namespace Tarvex;
using tarvex_test::Probe;

class InputTest : public tarvex_test::SceneTest {
 protected:
  // The base set-up runs first because the probe and the input module used below come from the
  // base fixture.
  void SetUp() override {
    SceneTest::SetUp();
    listener = AddProbe(400, 300, 800, 600);
    listener->SetInputEnabled(FALSE);
    input->SetListener(listener->GetId());
  }
  // Binds the input events a test looks at to the probe itself.
  void Watch(Probe* p) {
    // The bound is inclusive, so kLastInputEvent is bound as well. A test that reads positions or
    // state instead of counts can do without this call.
    for (DWORD e = kFirstInputEvent; e <= kLastInputEvent; ++e) p->BindEventToSelf(e);
  }
  // Lets posted events reach their objects.
  void Deliver() { Run(30); }
  Probe* listener = nullptr;
};

TEST_F(InputTest, ClickOnObjectRaisesDownUpAndClick) {
  Probe* a = AddProbe(100, 100, 40, 40);
  Watch(a);
  input->OnMouseMove(100, 100, 0);
  input->OnLButtonDown(100, 100, 0);
  input->OnLButtonUp(100, 100, 0);
  Deliver();
  EXPECT_EQ(a->Count(TV_EVT_MOUSEENTER), 1);
  EXPECT_EQ(a->Count(TV_EVT_LBUTTONDOWN), 1);
  EXPECT_EQ(a->Count(TV_EVT_LBUTTONUP), 1);
  EXPECT_EQ(a->Count(TV_EVT_LCLICK), 1);
  EXPECT_EQ(a->Count(TV_EVT_CLICK), 1);
  const TARVEX_MSG& last = a->events.back();
  ASSERT_NE(last.pParam2, 0);
  // The snapshot went back to its pool after delivery; what the object saw was the state.
}

TEST_F(InputTest, ReleaseOverAnotherObjectIsNoClick) {
  Probe* a = AddProbe(100, 100, 40, 40);
  Probe* b = AddProbe(300, 100, 40, 40);
  Watch(a);
  Watch(b);
  input->OnMouseMove(100, 100, 0);
  input->OnLButtonDown(100, 100, 0);
  // While the button is held, a keeps the hover: this move reaches it as the one LDRAG, and b's
  // MOUSEENTER waits for the release. The release still goes to a, but it lies over b, so neither
  // object gets a click.
  input->OnMouseMove(300, 100, 0);
  input->OnLButtonUp(300, 100, 0);
  Deliver();
  EXPECT_EQ(a->Count(TV_EVT_LBUTTONUP), 1);
  EXPECT_EQ(a->Count(TV_EVT_LCLICK), 0);
  EXPECT_EQ(a->Count(TV_EVT_LDRAG), 1) << "the hovered object keeps the drag";
  EXPECT_EQ(b->Count(TV_EVT_LCLICK), 0);
  EXPECT_EQ(b->Count(TV_EVT_MOUSEENTER), 1) << "hover moves on after the release";
}

// Presses one and two are 200 ms apart at one point and make the double click. Press three also
// comes 200 ms after press two, yet counts as single, because a double click uses up the earlier
// press. LBUTTONDOWN therefore counts presses one and three.
TEST_F(InputTest, DoubleClickOnModuleTimeAndThirdPressIsSingle) {
  Probe* a = AddProbe(100, 100, 40, 40);
  Watch(a);
  input->OnMouseMove(100, 100, 0);
  Run(100);
  input->OnLButtonDown(100, 100, 0);
  input->OnLButtonUp(100, 100, 0);
  Run(200);
  input->OnLButtonDown(100, 100, 0);  // within 500 ms at the same point
  input->OnLButtonUp(100, 100, 0);
  Run(200);
  input->OnLButtonDown(100, 100, 0);
  Deliver();
  EXPECT_EQ(a->Count(TV_EVT_LDBLCLK), 1);
  EXPECT_EQ(a->Count(TV_EVT_LBUTTONDOWN), 2) << "the double click stops before LBUTTONDOWN";

  input->OnLButtonUp(100, 100, 0);
  Run(200);
  input->OnLButtonDown(101, 100, 0);  // another point
  Deliver();
  EXPECT_EQ(a->Count(TV_EVT_LDBLCLK), 1);
}

// The pointer travels (10, 5) and then (5, 2), so the object must shift by (15, 7) from (100,
// 100). Position is read back directly, hence no Watch.
TEST_F(InputTest, DragMovesAnObjectThatEnablesIt) {
  Probe* a = AddProbe(100, 100, 40, 40);
  a->EnableDrag(TRUE);
  input->OnMouseMove(100, 100, 0);
  input->OnLButtonDown(100, 100, 0);
  input->OnMouseMove(110, 105, 0);
  input->OnKeyDown('A', 1, 0);  // a key does not end the drag
  input->OnKeyUp('A', 1, 0);
  input->OnMouseMove(115, 107, 0);
  Deliver();
  EXPECT_EQ(a->GetX(), 115);
  EXPECT_EQ(a->GetY(), 107);
}

TEST_F(InputTest, ModalObjectKeepsHoverInside) {
  Probe* outside = AddProbe(100, 100, 40, 40);
  Probe* other = AddProbe(200, 100, 40, 40);
  Probe* dialog = AddProbe(400, 300, 100, 100);
  Watch(outside);
  Watch(other);
  input->OnMouseMove(100, 100, 0);
  // The modal object is set while the pointer rests on outside, so outside must get its MOUSELEAVE
  // although the next move lands on a barred object.
  input->SetModalObject(dialog->GetId());
  input->OnMouseMove(200, 100, 0);
  input->OnLButtonDown(200, 100, 0);
  Deliver();
  EXPECT_EQ(outside->Count(TV_EVT_MOUSELEAVE), 1);
  EXPECT_EQ(other->Count(TV_EVT_MOUSEENTER), 0);
  EXPECT_EQ(other->Count(TV_EVT_LBUTTONDOWN), 0);
  EXPECT_EQ(outside->Count(TV_EVT_LBUTTONDOWN), 0) << "the object left behind gets no press";

  // The query runs before the check for zero, so the test leaves open whether Hide or the query
  // does the clearing.
  dialog->Hide();
  EXPECT_TRUE(input->IsAllowedByModal(other->GetId()));
  EXPECT_EQ(input->GetModalObject(), 0u) << "a hidden modal object is cleared";
}

TEST_F(InputTest, HoverAfterDelayAndHoverEndOnMove) {
  Probe* a = AddProbe(100, 100, 40, 40);
  Watch(a);
  input->OnMouseMove(100, 100, 0);
  // No event after 300 ms and one after 700 ms in total puts the hover delay between those two
  // times.
  Run(300);
  EXPECT_EQ(a->Count(TV_EVT_HOVER), 0);
  Run(400);
  EXPECT_EQ(a->Count(TV_EVT_HOVER), 1);
  input->OnMouseMove(102, 100, 0);
  Deliver();
  EXPECT_EQ(a->Count(TV_EVT_HOVEREND), 1);
  Run(1000);
  EXPECT_EQ(a->Count(TV_EVT_HOVER), 2);
}

TEST_F(InputTest, RefreshHoverKeepsThePositionOnOddViews) {
  objects->SetViewSize(801, 601);  // the view's left and top become -1
  Probe* a = AddProbe(100, 100, 40, 40);
  Watch(a);
  input->OnMouseMove(100, 100, 0);
  INPUTSTATE before, after;
  input->GetInputState(&before);
  // Repeating the call lets a conversion error of one unit per refresh add up to five, where a
  // single call might hide it.
  for (int i = 0; i < 5; ++i) input->RefreshHover();
  input->GetInputState(&after);
  EXPECT_EQ(after.x, before.x);
  EXPECT_EQ(after.y, before.y);
  EXPECT_EQ(before.x, 99) << "client 100 is scene 99 when the view starts at -1";
}

// The click lands on part, which was not made focusable, so the focus climbs to its parent box.
// Keys, text and the wheel then go to box.
TEST_F(InputTest, FocusGoesToFocusableOwnerAndFollowsTheWheelAndKeys) {
  Probe* box = AddProbe(100, 100, 80, 40);
  Probe* part = AddProbe(100, 100, 20, 20);
  box->SetFocusable(TRUE);
  box->AddChild(part, 0);
  Watch(box);
  Watch(part);
  input->OnMouseMove(100, 100, 0);
  input->OnLButtonDown(100, 100, 0);
  input->OnLButtonUp(100, 100, 0);
  // The flag is checked before Deliver: focus changes during the press itself, and just the
  // SETFOCUS event is delayed.
  EXPECT_TRUE(box->GetFlags() & OBJ_FOCUSED);
  input->OnKeyDown(VK_RETURN, 1, 0);
  input->OnChar(0xc4, 1, 0);  // a GBK pair arrives byte by byte
  input->OnChar(0xe3, 1, 0);
  input->OnChar(8, 1, 0);     // control bytes are no text
  input->OnChar('a', 1, 0);
  input->OnMouseWheel(100, 100, -120, 0);
  Deliver();
  EXPECT_EQ(box->Count(TV_EVT_SETFOCUS), 1);
  EXPECT_EQ(box->Count(TV_EVT_KEYDOWN), 1);
  // The two bytes of the pair give one event, byte 8 gives none and 'a' gives one, hence 2.
  EXPECT_EQ(box->Count(TV_EVT_CHAR), 2);
  EXPECT_EQ(box->Count(TV_EVT_WHEELDOWN), 1);
  EXPECT_EQ(part->Count(TV_EVT_KEYDOWN), 0);
  INPUTSTATE s;
  input->GetInputState(&s);
  EXPECT_EQ(s.szChar[0], 'a');

  box->Hide();
  Run(100);
  EXPECT_FALSE(box->GetFlags() & OBJ_FOCUSED) << "a hidden focus object loses the focus";
}

TEST_F(InputTest, KeyStateBookkeeping) {
  struct Step {
    bool down;
    UINT key;
    DWORD lastDown, lastUp;
  };
  // Releasing A while B is the latest key down leaves dwKeyDown at B; releasing B sets it to 0. A
  // new press resets dwKeyUp to 0, as the last step shows.
  const Step steps[] = {
      {true, 'A', 'A', 0}, {true, 'B', 'B', 0}, {false, 'A', 'B', 'A'},
      {false, 'B', 0, 'B'}, {true, 'B', 'B', 0},
  };
  for (const Step& s : steps) {
    if (s.down)
      input->OnKeyDown(s.key, 1, 0);
    else
      input->OnKeyUp(s.key, 1, 0);
    INPUTSTATE st;
    input->GetInputState(&st);
    EXPECT_EQ(st.dwKeyDown, s.lastDown) << char(s.key) << (s.down ? " down" : " up");
    EXPECT_EQ(st.dwKeyUp, s.lastUp) << char(s.key) << (s.down ? " down" : " up");
  }
}

TEST_F(InputTest, LosingWindowFocusReleasesEverything) {
  Probe* a = AddProbe(100, 100, 40, 40);
  Watch(a);
  a->SetFocusable(TRUE);
  input->OnMouseMove(100, 100, 0);
  input->OnLButtonDown(100, 100, 0);
  // The button is down, and a holds both hover and focus here, so this one call has something to
  // release in each of the three.
  input->OnKillFocus();
  Deliver();
  EXPECT_EQ(a->Count(TV_EVT_INPUTRESET), 1);
  EXPECT_EQ(a->Count(TV_EVT_LBUTTONUP), 1);
  EXPECT_EQ(a->Count(TV_EVT_MOUSELEAVE), 1);
  EXPECT_EQ(a->Count(TV_EVT_KILLFOCUS), 1);
  INPUTSTATE s;
  input->GetInputState(&s);
  EXPECT_EQ(s.dwState, 0u);
  EXPECT_EQ(s.dwHoverId, 0u);
  EXPECT_EQ(s.dwFocusId, 0u);
}

TEST_F(InputTest, InputOffIgnoresTheMouse) {
  Probe* a = AddProbe(100, 100, 40, 40);
  Watch(a);
  core->SendModuleMsg(MODULE_INPUT, TVM_INPUT_OFF);
  input->OnMouseMove(100, 100, 0);
  input->OnLButtonDown(100, 100, 0);
  Deliver();
  EXPECT_EQ(a->Count(TV_EVT_MOUSEENTER), 0);
  EXPECT_EQ(a->Count(TV_EVT_LBUTTONDOWN), 0);
  core->SendModuleMsg(MODULE_INPUT, TVM_INPUT_ON);
  // This repeats the ignored position. The single MOUSEENTER shows that the earlier move neither
  // set the hover nor was kept for later.
  input->OnMouseMove(100, 100, 0);
  Deliver();
  EXPECT_EQ(a->Count(TV_EVT_MOUSEENTER), 1);
}
