// The widget base's face, enable events, the game base's layout hook, the cursor object.
#include <gtest/gtest.h>

#include <vector>

#include "engine/CGameBase.h"
#include "engine/CTarvexGui.h"
#include "engine/CTarvexMouse.h"
#include "engine/support/PackFixture.h"
#include "engine/support/SceneFixture.h"
#include "port/win32.h"

using namespace Tarvex;

namespace {

// Returns 7 from its handler, a value chosen to be recognisable, so a caller that passes the
// handler's answer on can be told from one that returns its own.
class Widget : public CTarvexGui {
 public:
  int OnEvent(TARVEX_MSG msg) override {
    events.push_back(msg.nMsg);
    return 7;
  }
  std::vector<DWORD> events;
};

class Layout : public CGameBase {
 public:
  // Replaces the base's layout work with a counter, so a test sees how often it was asked for and
  // nothing else.
  void RecalcLayout() override { ++layouts; }
  int layouts = 0;
};

class BasesTest : public tarvex_test::SceneTest {};

}  // namespace

TEST_F(BasesTest, FaceAnswersForTheWidgetAsItsLinkBitsSay) {
  struct Case {
    // Each flag says whether the widget's getter should give the face's value; where it is false,
    // the widget's own value must come back. The first two rows differ only in 0x40, and only the
    // left edge changes with it.
    DWORD bits;
    bool x, left, right, width, alpha, shown;
  } cases[] = {
      {0x1BC0EB, true, true, true, true, true, true},
      {0x1BC0AB, true, false, true, true, true, true},  // no scale bit: own left and top
      {0x180A2, true, false, true, true, false, false},
      {0, false, false, false, false, false, false},
  };
  for (const Case& c : cases) {
    auto* widget = new Widget;
    objects->AddObject(widget, nullptr);
    // The qualified calls set the widget's own geometry, 10 wide at (100, 100), so none of the
    // compared numbers can match by accident.
    widget->PObject::SetSize(10, 10);
    widget->PObject::MoveTo(100, 100);
    PObject* face = widget->NewObject();
    widget->SetFace(face, c.bits);
    face->SetSize(40, 20);
    // Positions are centres: a face 40 wide at x 300 spans 300 - 20 = 280 to 300 + 20 = 320, the
    // edges expected below.
    face->MoveTo(300, 200);
    face->SetAlpha(0.5);
    face->Show();
    EXPECT_EQ(widget->GetX() == 300, c.x) << std::hex << c.bits;
    EXPECT_EQ(widget->GetLeft() == 280, c.left) << std::hex << c.bits;
    EXPECT_EQ(widget->GetRight() == 320, c.right) << std::hex << c.bits;
    EXPECT_EQ(widget->GetWidth() == 40, c.width) << std::hex << c.bits;
    EXPECT_EQ(widget->GetAlpha() == 0.5, c.alpha) << std::hex << c.bits;
    EXPECT_EQ(widget->IsShown(), c.shown) << std::hex << c.bits;
    EXPECT_TRUE(widget->IsHitTransparent() || widget->PObject::GetFlags() & OBJ_HITTHROUGH);
    // SetFace adds the input binding to whatever bits it is given, so even the row with 0 ends up
    // with CHILD_BINDINPUT.
    EXPECT_EQ(widget->GetChildBits(face->GetId()), c.bits | CHILD_BINDINPUT);
  }
}

TEST_F(BasesTest, WidgetWithoutFaceIsItsOwnFaceAndReplacingUnlinksTheOld) {
  auto* widget = new Widget;
  objects->AddObject(widget, nullptr);
  EXPECT_EQ(widget->GetFace(), widget);
  PObject* first = widget->NewObject();
  PObject* second = widget->NewObject();
  widget->SetFace(first, 0x1BC0EB);
  widget->SetFace(second, 0x1BC0EB);
  EXPECT_EQ(widget->GetFace(), second);
  EXPECT_FALSE(widget->PObject::HasChild(first->GetId()));
  EXPECT_TRUE(widget->PObject::HasChild(second->GetId()));
}

TEST_F(BasesTest, EnableSwitchesTheFacesInputAndTellsTheWidget) {
  auto* widget = new Widget;
  objects->AddObject(widget, nullptr);
  PObject* face = widget->NewObject();
  widget->SetFace(face, 0x1BC0EB);
  // The 7 can only come from Widget::OnEvent, which shows that SetEnable calls the handler
  // directly and returns its answer.
  EXPECT_EQ(widget->SetEnable(TRUE), 7);
  EXPECT_TRUE(face->IsInputEnabled());
  EXPECT_EQ(widget->SetEnable(FALSE), 7);
  EXPECT_FALSE(face->IsInputEnabled());
  EXPECT_EQ(widget->events, (std::vector<DWORD>{TV_EVT_ENABLED, TV_EVT_DISABLED}));
}

TEST_F(BasesTest, LayoutRectAlwaysLaysOutAgain) {
  Layout base;
  const RECT r{0, 0, 800, 600};
  base.SetLayoutRect(&r);
  // The rectangle is the same as before, yet the layout must run again; the setter may not skip
  // unchanged input.
  base.SetLayoutRect(&r);
  EXPECT_EQ(base.layouts, 2);
  RECT out{};
  EXPECT_EQ(base.GetLayoutRect(&out)->right, 800);
}

TEST_F(BasesTest, CursorObjectFallsBackToSystemCursorsAndKeepsItsTable) {
  auto* mouse = new CTarvexMouse;
  objects->AddObject(mouse, nullptr);
  EXPECT_EQ(objects->FindObjectByName("object_cursor"), mouse);

  EXPECT_EQ(mouse->OnEvent(MakeTarvexMsg(mouse->GetId(), TV_EVT_CURSOR_HAND)), 1);
  EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, IDC_HAND)) << "empty table: the system hand";
  mouse->OnEvent(MakeTarvexMsg(mouse->GetId(), TV_EVT_CURSOR_NORMAL));
  EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, IDC_ARROW));

  tarvex_test::TempDir dir;
  tarvex_test::WriteBytes(dir.path() / "hand.cur", {0, 0, 2, 0});
  HCURSOR hand = mouse->AddCursorFile(dir.File("hand.cur").c_str(), 1);
  ASSERT_NE(hand, nullptr);
  // Id 1 is already taken by the file cursor, so the add fails with null and the earlier entry
  // stays.
  EXPECT_EQ(mouse->AddSystemCursor(IDC_CROSS, 1), nullptr) << "an id is not replaced";
  EXPECT_EQ(mouse->FindCursor(1), hand);
  // The same event gave the system hand while the table was empty; now entry 1 takes precedence.
  mouse->OnEvent(MakeTarvexMsg(mouse->GetId(), TV_EVT_CURSOR_HAND));
  EXPECT_EQ(GetCursor(), hand);

  EXPECT_EQ(mouse->AddCursorFile(dir.File("missing.cur").c_str(), 5), nullptr);
  // The failed load stored nothing under 5, so there is nothing to switch to and the answer is 0.
  EXPECT_EQ(mouse->UseCursor(5), 0);
  EXPECT_EQ(mouse->GetCurrentCursor(), hand) << "a missing cursor leaves the current one";
  EXPECT_EQ(mouse->OnEvent(MakeTarvexMsg(mouse->GetId(), 80000001)), 0);
}
