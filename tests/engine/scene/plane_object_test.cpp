#include <gtest/gtest.h>

#include "engine/PlaneObject.h"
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
