/*
 * Pictures are checked through small sheets whose pixel values are known in advance. The tests
 * follow time to a frame, a frame to its cell in the sheet, and a point to colour, alpha and hit
 * result. They also check that copied images own separate buffers.
 */
#include <gtest/gtest.h>

#include "engine/BITObject.h"
#include "engine/CDexPic.h"
#include "engine/support/PicFixture.h"

using namespace Tarvex;

namespace {

// Three frames of 100, 200 and 300 ms. The sheet points at the array inside this object, so the
// object must stay in place while the sheet is in use.
struct Animated {
  uint32_t delays[3] = {100, 200, 300};
  tarvex_test::Sheet sheet{2, 2, 3, 1, [](int, int, int) { return 255; }};
  Animated() { sheet.image.pDelays = delays; }
};

}  // namespace

TEST(Picture, FrameForTimeWalksTheDelays) {
  // Frame 0 covers times 0 to 100, frame 1 runs to 300 and frame 2 to 600. When the frame changes,
  // the call returns the new frame's delay.
  Animated a;
  CDexPic pic;
  pic.SetPicInfo(a.sheet.Info(1));
  EXPECT_EQ(pic.GetTotalDelay(), 600u);
  EXPECT_EQ(pic.FrameForTime(150, 0), 0u) << "frame 1 is current: the start comes back";
  EXPECT_EQ(pic.GetFrame(), 1);
  EXPECT_EQ(pic.FrameForTime(650, 0), 100u);  // 650 mod 600 = 50: frame 0
  EXPECT_EQ(pic.GetFrame(), 0);
  EXPECT_EQ(pic.FrameForTime(350, 0), 300u);
  EXPECT_EQ(pic.GetFrame(), 2);
  EXPECT_EQ(pic.GetFrameDelay(4), 200u) << "index wraps";
  // Frame 2 is the last one, so this wraps to frame 0 and returns its delay.
  EXPECT_EQ(pic.NextFrame(), 100u);
  EXPECT_EQ(pic.GetFrame(), 0);
}

TEST(Picture, SingleFrameDoesNotChange) {
  auto sheet = tarvex_test::MakeSheet(2, 2, 1, 1, [](int, int, int) { return 255; });
  CDexPic pic;
  pic.SetPicInfo(sheet.Info());
  EXPECT_EQ(pic.SetFrame(3), 0u);
  EXPECT_EQ(pic.GetFrame(), 0);
  EXPECT_EQ(pic.FrameForTime(1000, 0), 0u);
}

TEST(Picture, FrameGridAddressesCellsByRowAndColumn) {
  // 5 frames, 3 per row: frame 4 is row 1, column 1.
  auto sheet = tarvex_test::MakeSheet(4, 3, 5, 3, [](int f, int, int) { return f == 4 ? 200 : 255; });
  CDexPic pic;
  pic.SetPicInfo(sheet.Info(4));
  // The sheet's colours carry frame, x and y, so a wrong cell shows in the value. Frame 4 starts
  // at sheet position (4, 3), which makes this pixel (6, 4).
  EXPECT_EQ(pic.GetPixel(2, 1), RGB(4, 2, 1));
  EXPECT_EQ(pic.GetAlphaAt(2, 1), 200);
  EXPECT_EQ(pic.GetPixel(4, 0), 0u) << "outside the cell";
  EXPECT_EQ(pic.GetAlphaAt(-1, 0), 0);
  PICIMAGE one;
  ASSERT_TRUE(ExtractFrame(&one, &sheet.image, 4));
  EXPECT_EQ(one.wFrameCount, 1);
  CDexPic single;
  PICINFO info = sheet.Info();
  info.pImage = &one;
  single.SetPicInfo(info);
  EXPECT_EQ(single.GetPixel(2, 1), RGB(4, 2, 1));
  FreeImage(&one);
}

TEST(Picture, HitTestByPixelFormat) {
  uint8_t palette[9] = {255, 0, 0, 0, 255, 0, 0, 0, 255};
  uint8_t idx8[4] = {0, 1, 2, 1};             // key index 1
  uint8_t idx16[8] = {0, 255, 1, 255, 2, 0, 2, 9};  // (index, alpha)
  PICIMAGE p8;
  p8.wCellWidth = 2, p8.wCellHeight = 2, p8.wFrameCount = 1, p8.dwCellsPerRow = 1;
  p8.pPalette = palette, p8.dwPaletteCount = 3, p8.dwColorKey = 1;
  p8.pPixels = idx8, p8.dwPixelSize = 4;
  // The copy shares palette and colour key with p8; just the pixel data and its layout change.
  PICIMAGE p16 = p8;
  p16.dwFlags = PIC_PAL16, p16.pPixels = idx16, p16.dwPixelSize = 8;
  auto hit = [](PICIMAGE& img, int x, int y) {
    CDexPic pic;
    PICINFO info;
    info.pImage = &img, info.nWidth = 2, info.nHeight = 2;
    pic.SetPicInfo(info);
    return pic.HitTest(x, y);
  };
  struct Case {
    PICIMAGE* img;
    int x, y;
    bool hit;
  };
  // In the 16-bit image, (1, 0) misses by its key index despite alpha 255, and (0, 1) by alpha 0.
  // Alpha 9 at (1, 1) is enough for a hit.
  const Case cases[] = {{&p8, 0, 0, true},  {&p8, 1, 0, false}, {&p8, 0, 1, true},  {&p8, 2, 0, false},
                        {&p16, 0, 0, true}, {&p16, 1, 0, false}, {&p16, 0, 1, false}, {&p16, 1, 1, true}};
  for (const Case& c : cases) EXPECT_EQ(hit(*c.img, c.x, c.y), c.hit) << (c.img == &p8 ? "8" : "16") << c.x << c.y;
  CDexPic pic;
  PICINFO info;
  info.pImage = &p8, info.nWidth = 2, info.nHeight = 2;
  pic.SetPicInfo(info);
  EXPECT_EQ(pic.GetAlphaAt(1, 0), 0);
  EXPECT_EQ(pic.GetPixel(0, 0), RGB(255, 0, 0));
}

TEST(Picture, CopyImageOwnsItsBuffers) {
  Animated a;
  PICIMAGE src;
  CopyImage(&a.sheet.image, &src, true);  // a fully owned record to copy from
  src.pDelays = new uint32_t[3]{1, 2, 3};
  // The flag hands the new array to FreeImage, which otherwise would not count it as owned.
  src.dwFlags |= PIC_OWNS_DELAYS;
  PICIMAGE dst;
  CopyImage(&src, &dst, true);
  EXPECT_NE(dst.pDelays, src.pDelays);
  EXPECT_NE(dst.pPixels, src.pPixels);
  EXPECT_EQ(dst.pDelays[2], 3u);
  FreeImage(&src);
  FreeImage(&dst);  // the sanitizer build checks there is no double free
  EXPECT_EQ(dst.pPixels, nullptr);
}

TEST(Picture, DelayBetweenFramesWraps) {
  Animated a;
  BITObject bit;
  bit.SetPicture(a.sheet.Info(), TRUE);
  EXPECT_EQ(bit.GetWidth(), 2);
  // Delays are summed from the first frame up to but not including the second: 100 + 200 = 300.
  // From 2 to 1 the sum wraps, 300 + 100 = 400.
  EXPECT_EQ(bit.GetDelayBetween(0, 2), 300u);
  EXPECT_EQ(bit.GetDelayBetween(2, 1), 400u);
  EXPECT_EQ(bit.GetDelayBetween(1, 1), 0u);
  EXPECT_EQ(bit.SetFrame(4), 200u);
  EXPECT_EQ(bit.GetFrame(), 1);
}
