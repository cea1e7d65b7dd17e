// The picture library: formats, frames and delays, palette and transparency, pixel rows
// counted from the bottom, refusals, and drawing onto a DC.
#include <gtest/gtest.h>

#include "port/port_image.h"
#include "port/win32.h"
#include "tests/engine/support/ImageFiles.h"

TEST(PictureLibrary, DecodesPngWithAlphaAndBmpWithout) {
  // The bytes run from the top row down: red, half-clear green, then fully clear blue and opaque
  // grey. So red is found at (0, 1), alpha 128 at (1, 1) and alpha 0 at (0, 0).
  std::vector<uint8_t> rgba = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 9, 9, 9, 255};
  const auto png = image_files::Png(2, 2, rgba);
  CxImage img(png.data(), DWORD(png.size()), CXIMAGE_FORMAT_PNG);
  ASSERT_TRUE(img.IsValid());
  EXPECT_EQ(img.GetWidth(), 2u);
  EXPECT_TRUE(img.AlphaIsValid());
  EXPECT_TRUE(img.IsTransparent());
  EXPECT_EQ(img.GetPaletteSize(), 0u);
  // Row 0 is the bottom row.
  EXPECT_EQ(img.GetPixelColor(0, 1).rgbRed, 255);
  EXPECT_EQ(img.AlphaGet(1, 1), 128);
  EXPECT_EQ(img.AlphaGet(0, 0), 0);

  const auto bmp = image_files::Bmp(3, 1, {10, 20, 30, 40, 50, 60, 70, 80, 90});
  CxImage b(bmp.data(), DWORD(bmp.size()), CXIMAGE_FORMAT_BMP);
  ASSERT_TRUE(b.IsValid());
  EXPECT_FALSE(b.AlphaIsValid());
  EXPECT_FALSE(b.IsTransparent());
  EXPECT_EQ(b.GetPixelColor(2, 0).rgbBlue, 90);
  // With no alpha channel to read, the pixel counts as fully opaque.
  EXPECT_EQ(b.AlphaGet(2, 0), 255);
}

TEST(PictureLibrary, KeepsEveryGifFrameWithPaletteAndDelays) {
  const std::vector<std::vector<uint8_t>> frames = {{1, 2, 3, 1}, {2, 2, 2, 2}, {3, 1, 1, 3}};
  const auto gif = image_files::Gif(2, 2, frames, {0, 5, 10}, 0);
  CxImage img(gif.data(), DWORD(gif.size()), CXIMAGE_FORMAT_GIF);
  ASSERT_TRUE(img.IsValid());
  ASSERT_EQ(img.GetNumFrames(), 3);
  EXPECT_EQ(img.GetPaletteSize(), 16u);
  EXPECT_EQ(img.GetTransIndex(), 0);
  EXPECT_EQ(img.GetPaletteColor(3).rgbBlue, 255);
  // Delay and pixels are read from the selected frame. Frame 2 is {3, 1, 1, 3}, so both corners
  // checked below hold 3; with the rows the other way up they would read 1.
  img.SetFrame(2);
  EXPECT_EQ(img.GetFrameDelay(), 10u);
  EXPECT_EQ(img.GetPixelIndex(0, 1), 3);  // top-left of frame 2
  EXPECT_EQ(img.GetPixelIndex(1, 0), 3);  // bottom-right
}

TEST(PictureLibrary, RefusesDamagedDataAndTypesWithoutDecoder) {
  const uint8_t junk[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  for (DWORD type : {CXIMAGE_FORMAT_PNG, CXIMAGE_FORMAT_GIF, CXIMAGE_FORMAT_BMP, CXIMAGE_FORMAT_JPG,
                     CXIMAGE_FORMAT_TIF, CXIMAGE_FORMAT_WMF}) {
    CxImage img(junk, sizeof junk, type);
    EXPECT_FALSE(img.IsValid()) << type;
  }
  auto png = image_files::Png(4, 4, std::vector<uint8_t>(64, 200));
  // The front half still begins with the PNG signature, so the refusal has to come from the
  // missing data.
  png.resize(png.size() / 2);
  CxImage cut(png.data(), DWORD(png.size()), CXIMAGE_FORMAT_PNG);
  EXPECT_FALSE(cut.IsValid());
  // A refused image still answers a pixel read, with 0 instead of the source's 200.
  EXPECT_EQ(cut.GetPixelColor(0, 0).rgbRed, 0);
}

TEST(PictureLibrary, DrawsStretchedOntoADc) {
  const auto bmp = image_files::Bmp(1, 1, {200, 100, 50});
  CxImage img(bmp.data(), DWORD(bmp.size()), CXIMAGE_FORMAT_BMP);
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(dc, 4, 4);
  HGDIOBJ old = SelectObject(dc, bitmap);
  ASSERT_TRUE(img.Draw(dc, 0, 0, 4, 4));
  // The corner farthest from the origin shows that the single source pixel was stretched across
  // the target.
  EXPECT_EQ(GetPixel(dc, 3, 3), RGB(200, 100, 50));
  // GDI does not delete a bitmap while it is selected into a DC, so the old one goes back first.
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
}
