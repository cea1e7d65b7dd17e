// The facade's system boards over the real object and paint modules and the real text
// painter: the text board sizes itself to its text, draws it inside its borders and
// hides after its time; the statistics note writes its lines every second.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/PlaneObject.h"
#include "tests/engine/support/RealEngineFixture.h"

using namespace Tarvex;

namespace {

// The box that holds every pixel of the canvas that differs from `back` inside
// [x0, x1) x [y0, y1); empty (left >= right) when none does.
RECT InkBounds(const PlaneObject& plane, COLORREF back, int x0, int y0, int x1, int y1, int* count = nullptr) {
  RECT box{x1, y1, x0, y0};
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      if (plane.GetPixel(x, y) == back) continue;
      ++n;
      box.left = std::min<LONG>(box.left, x), box.right = std::max<LONG>(box.right, x + 1);
      box.top = std::min<LONG>(box.top, y), box.bottom = std::max<LONG>(box.bottom, y + 1);
    }
  if (count) *count = n;
  return box;
}

constexpr COLORREF kBoardBack = 0x8000;
constexpr int kFontSize = 15;

class FacadeBoards : public tarvex_test::RealEngineTest {
 protected:
  PlaneObject* Board() { return dynamic_cast<PlaneObject*>(senior->GetSystemBoard()); }
};

}  // namespace

TEST_F(FacadeBoards, TextBoardDrawsItsTextWithinItsMarginsAndWrapsAtHalfTheView) {
  struct Case {
    const char* text;
    int canvasWidth;  // half a font size per byte, at most half the view, and the margins
    bool wraps;
  };
  const std::string longText(80, 'W');
  const Case cases[] = {
      {"系统消息", static_cast<int>(std::strlen("系统消息")) * kFontSize / 2 + 20, false},
      {longText.c_str(), kViewWidth / 2 + 20, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    senior->ShowSystemText(c.text, 0);
    PlaneObject* board = Board();
    ASSERT_NE(board, nullptr);
    const int w = board->GetCanvasWidth(), h = board->GetCanvasHeight();
    EXPECT_EQ(w, c.canvasWidth);
    EXPECT_EQ(board->GetWidth(), w);
    EXPECT_EQ(board->GetPixel(0, 0), 0xffffffu) << "white outer border";
    EXPECT_EQ(board->GetPixel(1, h / 2), 0u) << "black inner border";

    // The text: ink inside the borders, from the left margin to the right one, below y 10.
    int ink = 0;
    const RECT text = InkBounds(*board, kBoardBack, 2, 2, w - 2, h - 2, &ink);
    EXPECT_GT(ink, 20);
    EXPECT_GE(text.left, 10);
    EXPECT_LE(text.right, w - 10);
    EXPECT_GE(text.top, 10);
    EXPECT_EQ(text.bottom - text.top > kFontSize * 3 / 2, c.wraps) << "rows " << text.top << "-" << text.bottom;
  }
  EXPECT_EQ(objects->FindObjectByName("object-systemboard"), Board()) << "one board, shown again";
}

TEST_F(FacadeBoards, TextBoardFadesInAtTheCentreAndHidesAfterItsSeconds) {
  ASSERT_NE(senior->ShowSystemText("bye", 2), 0u);
  PlaneObject* board = Board();
  ASSERT_NE(board, nullptr);
  EXPECT_EQ(board->GetX(), kViewWidth / 2);
  EXPECT_EQ(board->GetY(), kViewHeight / 2);
  EXPECT_EQ(board->GetAlpha(), 0.0);
  Run(1000);
  EXPECT_EQ(board->GetAlpha(), 1.0);
  EXPECT_TRUE(board->IsShown());
  Run(1100);
  EXPECT_FALSE(board->IsShown());
}

TEST_F(FacadeBoards, StatisticsNoteWritesItsThreeLinesEverySecond) {
  senior->ShowSystemNote(TRUE);
  auto* note = dynamic_cast<PlaneObject*>(objects->FindObjectByName("object_systemnote"));
  ASSERT_NE(note, nullptr);
  Run(50);
  // Lines at y 0, 20 and 40 in red on a clear canvas.
  const COLORREF clear = note->GetPixel(99, 99);
  for (int line = 0; line < 3; ++line) {
    int ink = 0;
    InkBounds(*note, clear, 0, line * 20, 100, line * 20 + kFontSize, &ink);
    EXPECT_GT(ink, 10) << "line " << line;
  }
  int below = 0;
  InkBounds(*note, clear, 0, 60, 100, 100, &below);
  EXPECT_EQ(below, 0);

  senior->ShowSystemNote(FALSE);
  EXPECT_FALSE(note->IsShown());
}
