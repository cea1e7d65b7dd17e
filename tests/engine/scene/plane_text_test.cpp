// Text on plane objects: drawn through the shared painter in the plane's style, centred,
// wrapped with dots at the canvas bottom, fitted as a label, and measured as the painter
// measures.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "engine/CTextPainter.h"
#include "engine/FitTextToBox.h"
#include "engine/GameCore.h"
#include "engine/ObjectModule.h"
#include "engine/PlaneObject.h"
#include "engine/support/RecordingGlyphs.h"

using namespace Tarvex;

namespace {

constexpr COLORREF kInk = RGB(10, 20, 30);

struct PlaneText : ::testing::Test {
  tarvex_test::RecordingGlyphs* glyphs = new tarvex_test::RecordingGlyphs;
  CTextPainter painter{std::unique_ptr<CGlyphSource>(glyphs)};
  PlaneObject plane;

  // A transparent canvas with text of size 10, no gaps, in kInk.
  void Make(int w, int h, int size = 10) {
    plane.Create(w, h, kNoColorKey, &painter);
    plane.SetFont(size, 400, "face");
    plane.SetTextColor(kInk, 1.0);
  }
  bool Inked(int x, int y) const {
    return plane.GetPixelAlpha(x, y) == 255 && plane.GetPixel(x, y) == kInk;
  }
  // Columns [from, to) of row y are inked and their neighbours are not.
  void ExpectRun(int y, int from, int to) const {
    for (int x = from; x < to; ++x) EXPECT_TRUE(Inked(x, y)) << "x " << x << " y " << y;
    if (from > 0) {
      EXPECT_EQ(plane.GetPixelAlpha(from - 1, y), 0) << "x " << from - 1 << " y " << y;
    }
    if (to < plane.GetCanvasWidth()) {
      EXPECT_EQ(plane.GetPixelAlpha(to, y), 0) << "x " << to << " y " << y;
    }
  }
  int LowestInkedRow() const {
    for (int y = plane.GetCanvasHeight() - 1; y >= 0; --y)
      for (int x = 0; x < plane.GetCanvasWidth(); ++x)
        if (plane.GetPixelAlpha(x, y)) return y;
    return -1;
  }
};

TEST_F(PlaneText, DrawsInThePlaneStyleAndGivesThePainterItsStyleBack) {
  plane.Create(40, 20, kNoColorKey, &painter);
  TEXTSTYLE made;
  plane.GetTextStyle(&made);
  EXPECT_EQ(made.nSize, 10) << "half the canvas height";
  EXPECT_EQ(made.nWeight, 400);
  EXPECT_EQ(made.dwWrap, 1u);
  EXPECT_EQ(made.dwAlpha, 255u);

  TEXTSTYLE before;
  painter.GetStyle(&before);
  plane.SetTextColor(kInk, 1.0);
  plane.SetTextMargins(3, 0);
  plane.DrawText(0, 4, "ab");
  // Two single-byte boxes of 5 x 10 from the left margin, rows 4 to 13.
  ExpectRun(4, 3, 13);
  ExpectRun(13, 3, 13);
  EXPECT_EQ(plane.GetPixelAlpha(5, 3), 0);
  EXPECT_EQ(plane.GetPixelAlpha(5, 14), 0);
  TEXTSTYLE after;
  painter.GetStyle(&after);
  EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0) << "the painter is shared by every plane";

  // Half the text alpha: coverage 255 becomes 127 x 255 / 256 over the transparent canvas.
  plane.Clear();
  plane.SetTextColor(kInk, 0.5);
  plane.DrawText(0, 0, "a");
  EXPECT_EQ(plane.GetPixelAlpha(4, 0), 126);
  EXPECT_EQ(plane.GetTextAlpha(), 127);
}

TEST_F(PlaneText, StyleSetters) {
  Make(20, 20);
  plane.SetTextGaps(3, 4);
  plane.SetTextGaps(-1, 6);
  plane.SetTextWord(1);
  plane.SetTextFlags(1);
  plane.SetFont(12, 700, "一二三四五六七八九十一二三四五六七八");  // 36 bytes of GBK
  TEXTSTYLE s;
  plane.GetTextStyle(&s);
  EXPECT_EQ(s.nCharGap, 3) << "a negative gap leaves it";
  EXPECT_EQ(s.nLineGap, 6);
  EXPECT_EQ(s.dwItalic, 1u);
  EXPECT_EQ(s.dwUnderline, 1u);
  EXPECT_EQ(s.nWeight, 700);
  EXPECT_EQ(std::strlen(s.szFace), 30u) << "cut at a whole character inside 31 bytes";
}

TEST_F(PlaneText, CentredTextUsesTheWidthEstimate) {
  struct Case {
    const char* text;
    int gap;
    int left, right;  // inked columns [left, right) of the row through the centre
  };
  // Size 10 at (20, 10): "ab" is 2 x 5 wide, drawn from 15; "中" with gap 2 estimates
  // 10 + 4 = 14 and starts at 13; "a中" with gap 2: 5 + 2 + 10 + 4 = 21, from 10 (the
  // painter puts 4 between them).
  const Case cases[] = {{"ab", 0, 15, 25}, {"中", 2, 13, 23}, {"a中", 2, 10, 15}};
  for (const Case& c : cases) {
    Make(40, 20);
    plane.SetTextGaps(c.gap, 0);
    plane.DrawTextCentered(20, 10, c.text);
    SCOPED_TRACE(c.text);
    ExpectRun(5, c.left, c.right);
    EXPECT_EQ(plane.GetPixelAlpha(c.left, 4), 0) << "top at y - size / 2";
  }
}

TEST_F(PlaneText, WrappedTextEndsInDotsAtTheCanvasBottom) {
  // Size 10 on a 50 x 25 canvas: ten characters a line, two lines fit (rows 0-9, 10-19).
  Make(50, 25);
  plane.DrawTextWrapped("abcdefghijklmnopqrstuvwxyz0123", 0);
  EXPECT_EQ(glyphs->drawn, "abcdefghij" "klmnopq...");
  EXPECT_EQ(LowestInkedRow(), 19) << "nothing below the last whole line";
  ExpectRun(15, 0, 50);

  // Margins narrow the lines; a line feed ends one; tags stay whole and are not drawn.
  Make(50, 40);
  plane.SetTextMargins(5, 5);
  glyphs->drawn.clear();
  plane.DrawTextWrapped("ab\ncdefghi<c=255>jklmn", 2);
  EXPECT_EQ(glyphs->drawn, "ab" "cdefghij" "klmn");
  ExpectRun(2, 5, 15);
  EXPECT_EQ(plane.GetPixel(40, 12), RGB(255, 0, 0)) << "the tag colours the rest of its line";
  EXPECT_TRUE(Inked(5, 22));

  // A text that fits is drawn whole, without dots.
  Make(50, 25);
  glyphs->drawn.clear();
  plane.DrawTextWrapped("abc", 0);
  EXPECT_EQ(glyphs->drawn, "abc");
}

TEST_F(PlaneText, RichTextIsFittedLikeALabelWithoutChangingThePlaneStyle) {
  Make(100, 40);
  TEXTSTYLE before;
  plane.GetTextStyle(&before);
  plane.DrawRichText("abcdefghijkl");
  // The fitting chooses size 14 (100 x 2 / 14) and the offsets it returns.
  std::string label = "abcdefghijkl";
  TEXTSTYLE fitted = before;
  const POINT at = FitTextToBox(100, 40, label, fitted, 0, 0, 0);
  ASSERT_EQ(fitted.nSize, 14);
  EXPECT_EQ(glyphs->drawn, label);
  EXPECT_TRUE(Inked(at.x, at.y));
  EXPECT_TRUE(Inked(at.x + 6, at.y + 13));
  EXPECT_EQ(plane.GetPixelAlpha(at.x - 1, at.y), 0);
  EXPECT_EQ(plane.GetPixelAlpha(at.x, at.y + 14), 0);
  TEXTSTYLE after;
  plane.GetTextStyle(&after);
  EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
}

TEST_F(PlaneText, MeasureAndFitAgreeWithThePainter) {
  Make(10, 10);
  plane.SetTextGaps(1, 2);
  TEXTSTYLE style;
  plane.GetTextStyle(&style);
  CTextPainter reference{std::make_unique<tarvex_test::RecordingGlyphs>()};
  reference.SetStyle(style);
  for (const char* text : {"", "short", "a longer text that wraps at least once", "中文与Latin混排的文字"})
    for (int width : {30, 60, 200}) {
      EXPECT_EQ(plane.MeasureText(text, width), reference.MeasureHeight(width, text)) << text << " @" << width;
    }

  int w = 0, h = 0;
  reference.MeasureText(0, 0, "short", &w, &h);
  plane.FitText("short", 200);
  EXPECT_EQ(plane.GetCanvasWidth(), w);
  EXPECT_EQ(plane.GetCanvasHeight(), h);
  EXPECT_EQ(plane.GetWidth(), w) << "the object takes the canvas size";
  plane.FitText("a longer text that wraps at least once", 60);
  EXPECT_EQ(plane.GetCanvasWidth(), 60);
  EXPECT_EQ(plane.GetCanvasHeight(), reference.MeasureHeight(60, "a longer text that wraps at least once"));
}

TEST(PlaneTextInModule, PlanesOfTheObjectModuleDrawWithItsPainterAndTheRealFont) {
  GameCore core;
  ASSERT_EQ(core.LoadModule(new ObjectModule, true, false), TARVEX_RETURN_OK);
  auto& objects = *static_cast<ObjectModule*>(core.FindModule(MODULE_OBJECT));
  ASSERT_NE(objects.GetTextPainter(), nullptr) << "made when the module loads";
  PlaneObject* plane = objects.NewPlaneObject(80, 30, kNoColorKey, nullptr);
  ASSERT_EQ(plane->GetTextPainter(), objects.GetTextPainter());
  plane->SetFont(16, 400, "宋体");
  plane->SetTextColor(RGB(255, 255, 255), 1.0);
  plane->DrawText(2, 2, "麻将 Mj");
  int inked = 0;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 80; ++x)
      if (plane->GetPixelAlpha(x, y)) {
        ++inked;
        EXPECT_TRUE(x >= 2 && x < 2 + 16 + 16 + 8 + 8 + 8 && y >= 2 && y < 18) << x << "," << y;
      }
  EXPECT_GT(inked, 40);
}

}  // namespace
