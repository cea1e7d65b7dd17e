// The text painter: layout metrics, wrapping, tags, glyph blending and label fitting with
// a glyph source that covers its whole cell, and one line drawn with the real font.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/CTextPainter.h"
#include "engine/FitTextToBox.h"

using namespace Tarvex;

namespace {

// Every glyph covers the whole cell fully; the painter's box decides what is drawn.
class BoxGlyphs : public CGlyphSource {
 public:
  bool IsReady() const override { return true; }
  void SetFont(int size, int weight, const char* face, bool, bool) override {
    lastSize = size, lastWeight = weight;
    lastFace = face;
  }
  const uint8_t* RenderGlyph(const char*, int) override {
    std::memset(cell.data(), 255, cell.size());
    ++rendered;
    return cell.data();
  }
  void ClearCell(int, int) override { std::memset(cell.data(), 0, cell.size()); }
  int GetCellSide() const override { return 300; }
  std::vector<uint8_t> cell = std::vector<uint8_t>(300 * 300 * 4, 0);
  int lastSize = 0, lastWeight = 0, rendered = 0;
  std::string lastFace;
};

struct Painter {
  BoxGlyphs* glyphs = new BoxGlyphs;
  CTextPainter painter{std::unique_ptr<CGlyphSource>(glyphs)};
  explicit Painter(int size = 10, int gap = 0, bool wrap = false) {
    TEXTSTYLE s{};
    std::strcpy(s.szFace, "face");
    s.nSize = size;
    s.nWeight = 400;
    s.nCharGap = gap;
    s.dwWrap = wrap;
    s.dwAlpha = 255;
    s.dwColor = RGB(10, 20, 30);
    painter.SetStyle(s);
  }
  int Width(const char* text) {
    int w = 0, h = 0;
    painter.MeasureText(0, 0, text, &w, &h);
    return w;
  }
};

struct Canvas {
  int w, h;
  std::vector<uint8_t> px;
  Canvas(int w_, int h_) : w(w_), h(h_), px(size_t(w_) * h_ * 4, 0) {}
  const uint8_t* At(int x, int y) const { return &px[(size_t(y) * w + x) * 4]; }
  // Columns of row y that are drawn.
  int Covered(int y) const {
    int n = 0;
    for (int x = 0; x < w; ++x) n += At(x, y)[3] != 0;
    return n;
  }
};

}  // namespace

TEST(TextPainter, MeasuresCharactersGapsAndLines) {
  const struct {
    const char* text;
    int gap;
    int width;
  } cases[] = {
      {"ab", 0, 10},                      // single-byte characters take half the size
      {"\xD6\xD0", 0, 10},                // a double-byte character the full size
      {"abc", 2, 19},                     // gaps between characters, none before the first
      {"a\xD6\xD0", 2, 19},               // twice the gap before a double-byte character
      {"a\xD6", 0, 10},                   // a lead byte that ends the text stands alone
      {"<>", 0, 10},                      // "<>" is two characters
      {"<nonsense>", 0, 50},              // a tag the painter does not know is drawn as text
      {"a<script:go>b<// note>c", 0, 15},  // scripts and comments take no room
  };
  for (const auto& c : cases) {
    Painter p(10, c.gap);
    EXPECT_EQ(p.Width(c.text), c.width) << c.text;
  }
  Painter p;
  EXPECT_EQ(p.painter.MeasureHeight(100, ""), 1);
  EXPECT_EQ(p.painter.MeasureHeight(100, "a\nb"), 20);
  EXPECT_EQ(p.painter.MeasureHeight(100, "a<break>b"), 20);
  p.painter.MeasureText(0, 0, "a<script:go>", nullptr, nullptr);
  ASSERT_EQ(p.painter.GetScripts().size(), 1u);
  EXPECT_EQ(p.painter.GetScripts()[0], "script:go");
}

TEST(TextPainter, WrapsAtTheRightMarginOrStops) {
  Painter wrapping(10, 0, true);
  EXPECT_EQ(wrapping.painter.MeasureHeight(30, "aaaaaaaaaa"), 20);  // 6 + 4 characters
  Canvas c(20, 40);
  Painter plain(10, 0, false);
  plain.painter.DrawText(c.px.data(), c.w, c.h, 0, 0, "ab\nabcdefgh");
  EXPECT_EQ(c.Covered(5), 10);  // the first line is drawn
  EXPECT_EQ(c.Covered(15), 0);  // the over-long line that may not wrap is not
  Canvas d(30, 15);
  wrapping.painter.DrawText(d.px.data(), d.w, d.h, 0, 0, "aaaaaaaaaa");
  EXPECT_EQ(d.Covered(5), 30);  // the second line would pass the height: the first stays
}

TEST(TextPainter, TagsChangeTheStyleForTheRestOfTheText) {
  Painter p;
  Canvas c(40, 20);
  p.painter.DrawText(c.px.data(), c.w, c.h, 0, 0, "<c=255>a</color>b<size=20>c");
  EXPECT_EQ(c.At(1, 15)[2], 255);  // red
  EXPECT_EQ(c.At(1, 15)[0], 0);
  EXPECT_EQ(c.At(6, 19)[2], 10);  // the colour before it again
  EXPECT_EQ(c.At(6, 19)[0], 30);
  // Mixed sizes sit on one bottom line: the 10-pixel "a" starts 10 rows below the top.
  EXPECT_EQ(c.At(1, 10)[3], 255);
  EXPECT_EQ(c.At(1, 9)[3], 0);
  EXPECT_EQ(c.At(12, 0)[3], 255);
  // The style at the end is the style at the start.
  EXPECT_EQ(p.painter.Style().nSize, 10);
  EXPECT_EQ(p.painter.Style().dwColor, RGB(10, 20, 30));

  p.painter.MeasureText(0, 0, "<bold>", nullptr, nullptr);
  EXPECT_EQ(p.glyphs->lastWeight, 400);  // restored at the end...
  Canvas tmp(10, 10);
  p.painter.DrawText(tmp.px.data(), 10, 10, 0, 0, "<bold=600><size=12>");
  const struct {
    const char* text;
    bool accepted;
  } rgb[] = {{"<rgb=1,2,3>", true}, {"<rgb=1,2>", false}, {"<rgb=1,2,3,4>", false}};
  for (const auto& r : rgb) EXPECT_EQ(p.Width(r.text) == 0, r.accepted) << r.text;
  // A face name longer than the style holds is cut at a whole character.
  std::string longFace = "abcdefghijklmnopqrstuvwxyz1234\xD6\xD0xyz";
  p.painter.SetFont(10, 400, longFace.c_str(), false, false);
  EXPECT_EQ(std::string(p.painter.Style().szFace), "abcdefghijklmnopqrstuvwxyz1234");
}

TEST(TextPainter, BlendsGlyphCoverageByTheTargetAlpha) {
  Painter p;
  TEXTSTYLE s = p.painter.Style();
  s.dwAlpha = 128;
  p.painter.SetStyle(s);
  Canvas c(10, 10);
  for (int x = 5; x < 10; ++x) std::memcpy(&c.px[(size_t(9) * 10 + x) * 4], "\x64\x64\x64\xFF", 4);
  p.painter.DrawText(c.px.data(), c.w, c.h, 0, 0, "ab");
  const uint8_t* clear = c.At(0, 9);
  EXPECT_EQ(clear[0], 30);  // colour with the coverage as alpha
  EXPECT_EQ(clear[3], 127);
  const uint8_t* opaque = c.At(5, 9);
  EXPECT_EQ(opaque[0], (30 * 127 + 100 * 128) >> 8);
  EXPECT_EQ(opaque[3], 255);
}

TEST(TextPainter, EscapedOutsideTextIsShownAsItStands) {
  Painter p;
  const char* name = "<size=200><break>x";
  const std::string escaped = EscapeTextTags(name);
  EXPECT_EQ(p.Width(escaped.c_str()), int(std::strlen(name)) * 5);
  EXPECT_EQ(p.painter.MeasureHeight(1000, escaped.c_str()), 10);
}

TEST(FitTextToBox, ChoosesSizeGapsAndShortens) {
  TEXTSTYLE s{};
  std::string label = "abcdefghijkl";
  POINT at = FitTextToBox(100, 40, label, s, 0, 0, 0);
  EXPECT_EQ(s.nSize, 14);
  EXPECT_EQ(label, "abcdefghijkl");
  EXPECT_EQ(at.y, 13);
  EXPECT_EQ(s.nLeftMargin, at.x);

  const struct {
    const char* in;
    const char* out;
  } shorten[] = {
      {"abcdefgh", "abcd.."},
      {"\xD6\xD0\xCE\xC4x", "\xD6\xD0.."},
      {"ab\x81\x40" "cd", "ab.."},  // a trail byte below 0x80 is still part of its character
      {"\xD6\xD0" "ab", "\xD6\xD0"},
  };
  for (const auto& c : shorten) EXPECT_EQ(ShortenLabel(c.in), c.out) << c.in;

  // Four double-byte characters in a tall box take two lines.
  std::string four = "\xD6\xD0\xCE\xC4\xD6\xD0\xCE\xC4";
  FitTextToBox(60, 80, four, s, 0, 0, 0);
  EXPECT_EQ(s.nSize, 20);
  EXPECT_EQ(s.nLineGap, 14);
  // A forced size that is too wide shortens the text.
  std::string wide = "abcdefghijklmnop";
  FitTextToBox(40, 20, wide, s, 0, 0, 16);
  EXPECT_LT(wide.size(), 16u);
  EXPECT_EQ(s.nSize, 16);
}

TEST(TextPainterRealFont, DrawsAChineseLine) {
  CTextPainter painter;
  TEXTSTYLE s{};
  std::strcpy(s.szFace, "\xCB\xCE\xCC\xE5");  // "宋体"
  s.nSize = 24;
  s.nWeight = 400;
  s.dwAlpha = 255;
  s.dwColor = RGB(255, 255, 255);
  painter.SetStyle(s);
  Canvas c(60, 30);
  painter.DrawText(c.px.data(), c.w, c.h, 0, 0, "\xD6\xD0\xCE\xC4");  // "中文"
  int left = 0, right = 0;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 60; ++x) {
      if (!c.At(x, y)[3]) continue;
      (x < 24 ? left : right)++;
      EXPECT_LT(x, 48) << "ink past the two cells";
    }
  EXPECT_GT(left, 30);
  EXPECT_GT(right, 30);
  EXPECT_NE(left, right);  // two different glyphs
}
