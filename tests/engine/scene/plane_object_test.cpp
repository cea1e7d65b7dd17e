#include <gtest/gtest.h>

#include "engine/PlaneObject.h"
#include "engine/RasterTypes.h"
#include "engine/support/PicFixture.h"

using namespace Tarvex;

TEST(PlaneObject, ClearsToTransparentWithTheKeyColour) {
  PlaneObject keyed, solid;
  keyed.Create(4, 3, kNoColorKey, nullptr);
  solid.Create(4, 3, RGB(10, 20, 30), nullptr);
  EXPECT_EQ(keyed.GetPixelAlpha(1, 1), 0);
  EXPECT_EQ(solid.GetPixelAlpha(1, 1), 255);
  EXPECT_EQ(solid.GetPixel(3, 2), RGB(10, 20, 30));
  EXPECT_EQ(solid.GetWidth(), 4);
  EXPECT_EQ(solid.GetPixels()[0], 30) << "bytes blue, green, red, alpha";
}

// Drawing with coordinates outside the canvas changes nothing there and never writes
// past the buffer (the sanitizer build checks the second part).
TEST(PlaneObject, DrawingIsClippedToTheCanvas) {
  struct Case {
    const char* what;
    void (*draw)(PlaneObject&);
  };
  const Case cases[] = {
      {"pixel", [](PlaneObject& p) { p.SetPixel(8, -1, RGB(1, 2, 3)); }},
      {"fill", [](PlaneObject& p) { p.FillRect(-100, -100, 100, 100); }},
      {"border", [](PlaneObject& p) { p.DrawBorder(RGB(1, 1, 1), 1000); }},
      {"line", [](PlaneObject& p) { p.DrawLine(-50, -50, 50, 60); }},
      {"rect", [](PlaneObject& p) { p.DrawRect(-5, -5, 50, 50, TRUE); }},
      {"dotted", [](PlaneObject& p) { p.DrawDottedRect(-5, -5, 50, 50); }},
      {"invert", [](PlaneObject& p) { p.InvertRect(-5, -5, 50, 50); }},
      {"alpha", [](PlaneObject& p) { p.SetPixelAlpha(100, 100, 0.5); }},
  };
  for (const Case& c : cases) {
    PlaneObject p;
    p.Create(8, 8, RGB(200, 100, 50), nullptr);
    c.draw(p);
    EXPECT_EQ(p.GetPixel(8, 0), 0u) << c.what;
    EXPECT_EQ(p.GetPixelAlpha(-1, -1), 0) << c.what;
  }
  PlaneObject p;
  p.Create(8, 8, kNoColorKey, nullptr);
  p.SetPixel(2, 3, RGB(9, 8, 7));
  EXPECT_EQ(p.GetPixel(2, 3), RGB(9, 8, 7));
  p.SetPixel(8, 3, RGB(9, 8, 7));
  EXPECT_EQ(p.GetPixel(7, 3), 0u);
}

TEST(PlaneObject, TintDarkenAndKeyLeaveTransparentPixels) {
  PlaneObject p;
  p.Create(2, 1, RGB(100, 100, 100), nullptr);
  p.SetPixelAlpha(1, 0, 0);
  p.Tint(RGB(255, 0, 0), 1.0);  // k = 255: (255 * 255 + 100 * 0) / 256 = 254
  EXPECT_EQ(p.GetPixel(0, 0), RGB(254, 0, 0));
  EXPECT_EQ(p.GetPixel(1, 0), RGB(100, 100, 100)) << "alpha 0 is left alone";
  p.Darken();
  EXPECT_EQ(p.GetPixel(0, 0), RGB(127, 0, 0));
  p.SetBackColor(RGB(127, 0, 0));
  p.KeyToTransparent();
  EXPECT_EQ(p.GetPixelAlpha(0, 0), 0);
}

TEST(PlaneObject, DrawPictureComposesVisiblePixelsAndScales) {
  auto sheet = tarvex_test::MakeSheet(2, 2, 1, 1, [](int, int x, int) { return x == 0 ? 255 : 0; });
  PlaneObject p;
  p.Create(4, 4, kNoColorKey, nullptr);
  p.DrawPicture(sheet.Info(), 0, 0, 4, 4);
  EXPECT_EQ(p.GetPixelAlpha(0, 0), 255);
  EXPECT_EQ(p.GetPixelAlpha(1, 3), 255);
  EXPECT_EQ(p.GetPixelAlpha(2, 0), 0);
  p.DrawPicture(sheet.Info(), 3, 3, -1, -1);  // mostly off the canvas
  EXPECT_EQ(p.GetPixelAlpha(3, 3), 255);
  p.ScaleCanvas(2, 2);
  EXPECT_EQ(p.GetCanvasWidth(), 2);
  EXPECT_EQ(p.GetPixelAlpha(0, 0), 255);
  EXPECT_EQ(p.GetPixelAlpha(1, 0), 0);
}

// Pictures are composed by the rasteriser's rules for their kind, over an opaque canvas
// of RGB(200, 100, 50). Source pixel (x, 0) has colour RGB(0, x, 0).
TEST(PlaneObject, DrawPictureFollowsTheRulesOfThePictureKind) {
  struct Case {
    const char* what;
    uint32_t flags;
    int alpha0;  // alpha of source pixel (0, 0); pixel (1, 0) has alpha 0
    double objectAlpha;
    COLORREF at0;
    int alphaAt0;
    COLORREF at1;
    int alphaAt1;
  };
  const COLORREF back = RGB(200, 100, 50);
  const Case cases[] = {
      // Without a colour key the rows are copied as they are, alpha bytes included.
      {"plain", 0, 255, 1.0, RGB(0, 0, 0), 255, RGB(0, 1, 0), 0},
      // The canvas shows through; being the background colour, it then turns transparent.
      {"keyed", RASTER_IMG_KEYED, 255, 1.0, RGB(0, 0, 0), 255, back, 0},
      // (0 x 128 + d x 127) / 256 over an opaque pixel, which stays opaque.
      {"alpha", RASTER_IMG_ALPHA, 128, 1.0, RGB(99, 49, 24), 255, back, 0},
      // Object alpha 0.5: f = 127, (0 x 127 + d x 128) / 256.
      {"keyed half", RASTER_IMG_KEYED, 255, 0.5, RGB(100, 50, 25), 255, back, 0},
  };
  for (const Case& c : cases) {
    auto sheet = tarvex_test::MakeSheet(2, 1, 1, 1, [&](int, int x, int) { return x == 0 ? c.alpha0 : 0; });
    sheet.image.dwFlags = c.flags;
    PlaneObject p;
    p.Create(2, 1, back, nullptr);
    p.DrawPicture(sheet.Info(), 0, 0, -1, -1, c.objectAlpha);
    EXPECT_EQ(p.GetPixel(0, 0), c.at0) << c.what;
    EXPECT_EQ(p.GetPixelAlpha(0, 0), c.alphaAt0) << c.what;
    EXPECT_EQ(p.GetPixel(1, 0), c.at1) << c.what;
    EXPECT_EQ(p.GetPixelAlpha(1, 0), c.alphaAt1) << c.what;
  }
}

// Blue byte = source row, red byte = frame: each canvas row shows which row it came from.
TEST(PlaneObject, ThreePartsAndSlicesKeepTheirEnds) {
  auto ends = tarvex_test::MakeSheet(1, 4, 2, 1, [](int, int, int) { return 255; });
  auto middle = tarvex_test::MakeSheet(1, 2, 3, 1, [](int, int, int) { return 255; });
  auto row = [](PlaneObject& p, int y) { return p.GetPixel(0, y); };

  PlaneObject tall;
  tall.Create(3, 12, kNoColorKey, nullptr);
  tall.DrawThreeParts(ends.Info(0), middle.Info(2), ends.Info(1));
  EXPECT_EQ(row(tall, 0), RGB(0, 0, 0));
  EXPECT_EQ(row(tall, 3), RGB(0, 0, 3));
  EXPECT_EQ(row(tall, 4), RGB(2, 0, 0)) << "the middle stretched: rows 0, 0, 1, 1";
  EXPECT_EQ(row(tall, 7), RGB(2, 0, 1));
  EXPECT_EQ(row(tall, 8), RGB(1, 0, 0));
  EXPECT_EQ(row(tall, 11), RGB(1, 0, 3));
  EXPECT_EQ(tall.GetPixel(2, 11), RGB(1, 0, 3)) << "stretched over the canvas width";

  PlaneObject low;
  low.Create(1, 4, kNoColorKey, nullptr);
  low.DrawThreeParts(ends.Info(0), middle.Info(2), ends.Info(1));
  const COLORREF lowRows[] = {RGB(0, 0, 0), RGB(0, 0, 1), RGB(1, 0, 2), RGB(1, 0, 3)};
  for (int y = 0; y < 4; ++y) EXPECT_EQ(row(low, y), lowRows[y]) << "upper half of the first, lower of the last";

  // Cap = offset y + (6 + 1) / 2 = 1: row 0 and row 5 stay, rows 1-4 stretch over 8.
  auto slice = tarvex_test::MakeSheet(1, 6, 1, 1, [](int, int, int) { return 255; });
  slice.image.sOffsetY = -2;
  PlaneObject sliced;
  sliced.Create(1, 10, kNoColorKey, nullptr);
  sliced.DrawSlicedV(slice.Info());
  const int sourceRows[] = {0, 1, 1, 2, 2, 3, 3, 4, 4, 5};
  for (int y = 0; y < 10; ++y) EXPECT_EQ(row(sliced, y), RGB(0, 0, sourceRows[y])) << "row " << y;
}

TEST(PlaneObject, ScaleCanvasSamplesTheNearestPixel) {
  PlaneObject p;
  p.Create(3, 1, kNoColorKey, nullptr);
  for (int x = 0; x < 3; ++x) p.SetPixel(x, 0, RGB(x + 1, 0, 0));
  p.ScaleCanvas(5, 1);
  const int columns[] = {0, 1, 1, 2, 2};
  for (int x = 0; x < 5; ++x) EXPECT_EQ(p.GetPixel(x, 0), RGB(columns[x] + 1, 0, 0)) << x;
  p.ScaleCanvas(0, 4);
  EXPECT_EQ(p.GetCanvasWidth(), 5) << "sizes below 1 are ignored";
  EXPECT_EQ(p.GetCanvasHeight(), 1);
}
