// The GDI paint module: background fills, dirty-rectangle redraw through the three
// buffers, presentation at 32, 24 and 16 bits, and the picture cache.
#include <gtest/gtest.h>

#include <new>

#include "engine/GameCore.h"
#include "engine/PaintModuleGDI.h"
#include "engine/PpsFormat.h"
#include "engine/ResourceModule.h"
#include "port/win32.h"
#include "tests/engine/draw/RasterFixture.h"
#include "tests/engine/support/ImageFiles.h"

using namespace Tarvex;

namespace {

// Gives each test its own core with the resource and paint modules loaded, plus a pool from which
// the draw items are taken. No view size is set here, so a test must call SetViewSize before it
// expects buffers.
class PaintModuleTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(core.LoadModule(new ResourceModule, true, true), TARVEX_RETURN_OK);
    ASSERT_EQ(core.LoadModule(new PaintModuleGDI, true, true), TARVEX_RETURN_OK);
    paint = dynamic_cast<PaintModuleGDI*>(core.FindModule(MODULE_PAINT));
    resources = dynamic_cast<ResourceModule*>(core.FindModule(MODULE_RESOURCE));
    items.Create(sizeof(DRAW_ITEM), 8);
  }

  // A draw list of the given dirty rectangles and (state, picture) items.
  DRAW_LIST* List(std::vector<RECT> rects, std::vector<std::pair<OBJSTATE, CDexPic*>> drawn) {
    auto* list = new DRAW_LIST;
    // The centre is read from the view as it is now, so SetViewSize has to come before List. An 8
    // x 8 view gives (4, 4).
    list->nCenterX = paint->GetViewWidth() / 2;
    list->nCenterY = paint->GetViewHeight() / 2;
    list->pItemPool = &items;
    list->nRectCount = int(rects.size());
    list->pRects = new RECT[rects.size()];
    std::copy(rects.begin(), rects.end(), list->pRects);
    // Points at the link to fill next: first pFirst, then the pNext of the newest item. Items
    // therefore stay in the order of the argument, which is the order they are drawn in.
    DRAW_ITEM** tail = &list->pFirst;
    for (auto& [state, pic] : drawn) {
      // The pool hands out raw memory, so the item is constructed in place. The list carries the
      // pool in pItemPool, because the items cannot be released with delete.
      auto* item = new (items.Alloc(sizeof(DRAW_ITEM))) DRAW_ITEM;
      item->state = state;
      item->pPic = pic;
      *tail = item;
      tail = &item->pNext;
    }
    return list;
  }

  // x and y are the centre of the box: Box(2, 2, 4, 4) covers (0,0)-(4,4).
  static OBJSTATE Box(double x, double y, double w, double h) {
    OBJSTATE s;
    s.x = x, s.y = y, s.width = w, s.height = h;
    return s;
  }

  void AddFile(const char* name, const std::vector<uint8_t>& bytes) {
    auto* data = new uint8_t[bytes.size()];
    std::copy(bytes.begin(), bytes.end(), data);
    resources->AddMemory(name, data, uint32_t(bytes.size()));
  }

  GameCore core;
  PaintModuleGDI* paint = nullptr;
  ResourceModule* resources = nullptr;
  CMemPool items;
};

}  // namespace

TEST_F(PaintModuleTest, FillsTheBackgroundWithOpaqueColours) {
  EXPECT_EQ(paint->FillBackground(RGB(255, 255, 255)), 0);  // no view yet
  paint->SetViewSize(4, 3);
  // The result is the number of pixels filled, 4 * 3.
  EXPECT_EQ(paint->FillBackground(RGB(255, 255, 255)), 12);
  EXPECT_EQ(paint->GetBackgroundPixels()[0], 0xFFFFFFFFu);
  // A Windows colour has red in its lowest byte, but a buffer pixel is 0xAARRGGBB. The fill has to
  // swap red and blue and set alpha to 255, which gives 0xFF0000FF, or the bytes 255, 0, 0, 255 in
  // memory.
  paint->FillBackground(0x00FF0000);  // blue
  const auto* bytes = reinterpret_cast<const uint8_t*>(paint->GetBackgroundPixels());
  EXPECT_EQ((std::vector<uint8_t>(bytes, bytes + 4)), (std::vector<uint8_t>{255, 0, 0, 255}));
  // The same size again keeps the buffers and what is in them.
  paint->SetViewSize(4, 3);
  EXPECT_EQ(paint->GetBackgroundPixels()[11], 0xFF0000FFu);
  // A different size starts with cleared buffers, so the background must be filled again after a
  // resize.
  paint->SetViewSize(5, 3);
  EXPECT_EQ(paint->GetBackgroundPixels()[0], 0u);
}

TEST_F(PaintModuleTest, RedrawsOnlyTheDirtyRectanglesIntoTheOutput) {
  paint->SetViewSize(8, 8);
  paint->FillBackground(RGB(0, 0, 255));
  draw_test::Picture red(4, 4, std::vector<uint32_t>(16, 0xFFFF0000), 0);
  draw_test::Picture green(2, 2, std::vector<uint32_t>(4, 0xFF00FF00), 0);
  CDexPic redPic, greenPic;
  PICINFO info{};
  info.pImage = &red.image, info.nWidth = 4, info.nHeight = 4, info.dwColorKey = kNoColorKey;
  // These pictures do not come from the module's cache, so the test gives the image and its info
  // the same stamp by hand.
  red.image.dwStamp = info.dwStamp = 5;
  redPic.SetPicInfo(info);
  info.pImage = &green.image, info.nWidth = 2, info.nHeight = 2;
  green.image.dwStamp = info.dwStamp = 6;
  greenPic.SetPicInfo(info);
  // Red covers (0,0)-(4,4), green (3,3)-(5,5) on top; only (0,0)-(4,4) is dirty, and a
  // rectangle reaching out of the view is clamped.
  paint->PaintFrame(List({RECT{0, 0, 4, 4}, RECT{6, 6, 20, 20}},
                         {{Box(2, 2, 4, 4), &redPic}, {Box(4, 4, 2, 2), &greenPic}}));
  const uint32_t* out = paint->GetOutputPixels();
  const uint32_t* work = paint->GetWorkPixels();
  EXPECT_EQ(out[0], 0xFFFF0000u);
  EXPECT_EQ(out[3 * 8 + 3], 0xFF00FF00u);  // items in draw order, later on top
  EXPECT_EQ(out[4 * 8 + 4], 0u);           // outside the dirty area the output stays
  EXPECT_EQ(work[4 * 8 + 4], 0xFF00FF00u);  // but the item reached the work buffer
  EXPECT_EQ(out[7 * 8 + 7], 0xFF0000FFu);  // the clamped rectangle shows the background
  // The output went into the memory bitmap.
  std::vector<uint32_t> bits(64);
  // 8 * 8 pixels of 4 bytes are 256 bytes.
  ASSERT_EQ(GetBitmapBits(paint->GetBitmap(), 256, bits.data()), 256);
  EXPECT_EQ(bits[0] & 0xFFFFFF, 0xFF0000u);
}

TEST_F(PaintModuleTest, PresentsAtSixteenAndTwentyFourBits) {
  paint->SetScreenDepth(16);
  paint->SetViewSize(3, 1);
  draw_test::Picture p(1, 1, {0xFF8040C0}, 0);
  CDexPic pic;
  PICINFO info{};
  info.pImage = &p.image, info.nWidth = 1, info.nHeight = 1, info.dwColorKey = kNoColorKey;
  p.image.dwStamp = info.dwStamp = 9;
  pic.SetPicInfo(info);
  paint->PaintFrame(List({RECT{0, 0, 3, 1}}, {{Box(1, 1, 1, 1), &pic}}));
  uint16_t bits16[4] = {};
  GetBitmapBits(paint->GetBitmap(), sizeof bits16, bits16);
  // 0xFF8040C0 packed as 5-6-5 bits: red 0x80 >> 3 = 16, green 0x40 >> 2 = 16, blue 0xC0 >> 3 =
  // 24, and 16 << 11 | 16 << 5 | 24 = 0x8218.
  EXPECT_EQ(bits16[0], 0x8218);

  paint->SetScreenDepth(24);
  // The size changes along with the depth, because asking for the same size again keeps the
  // existing buffers.
  paint->SetViewSize(3, 2);
  paint->PaintFrame(List({RECT{0, 0, 3, 2}}, {{Box(3, 2, 1, 1), &pic}}));
  uint8_t bits24[20] = {};  // rows of 9 bytes padded to 10
  GetBitmapBits(paint->GetBitmap(), sizeof bits24, bits24);
  // The box centred on (3, 2) lands on pixel (2, 1): the second row starts at byte 10 and the
  // third pixel 6 bytes later. Its bytes are stored blue, green, red.
  EXPECT_EQ(bits24[10 + 6], 0xC0);
  EXPECT_EQ(bits24[10 + 7], 0x40);
  EXPECT_EQ(bits24[10 + 8], 0x80);
}

TEST_F(PaintModuleTest, DecodesAndCachesPictureResources) {
  paint->SetViewSize(4, 4);
  const std::vector<std::vector<uint8_t>> frames = {{1, 1, 1, 1}, {2, 2, 2, 2}, {3, 3, 3, 3}, {1, 2, 3, 1},
                                                    {2, 1, 1, 2}};
  AddFile("anim.gif", image_files::Gif(2, 2, frames, {0, 5, 10, 0, 0}, 0));
  AddFile("solid.bmp", image_files::Bmp(2, 1, {1, 2, 3, 4, 5, 6}));
  AddFile("clear.png", image_files::Png(1, 2, {9, 9, 9, 0, 8, 8, 8, 255}));

  PICINFO info;
  paint->GetPicInfo(&info, "anim", 7);
  ASSERT_NE(info.pImage, nullptr);
  // Frame numbers wrap around the frame count: 7 % 5 = 2.
  EXPECT_EQ(info.nFrame, 2);
  EXPECT_EQ(info.dwColorKey, kNoColorKey);
  EXPECT_GE(info.dwStamp, 2u);
  const PICIMAGE& gif = *info.pImage;
  EXPECT_EQ(gif.wFrameCount, 5);
  // GIF delays are in hundredths of a second and become milliseconds, so 5 gives 50 and 10 gives
  // 100. A delay of 0 is replaced by 40.
  EXPECT_EQ((std::vector<uint32_t>(gif.pDelays, gif.pDelays + 3)), (std::vector<uint32_t>{40, 50, 100}));
  EXPECT_EQ(gif.dwFlags & 0x1, 0u);  // the transparent index never occurs
  EXPECT_EQ(gif.dwColorKey, 0u);
  // A 2 x 2 frame of one-byte indices takes 4 bytes, so frame 2 starts at byte 8, and that frame
  // is filled with index 3.
  EXPECT_EQ(gif.pPixels[2 * 4], 3);  // frames stacked top to bottom
  EXPECT_EQ(paint->FindImage("anim.imge"), info.pImage);  // decoded once

  paint->GetPicInfo(&info, "solid", 0);
  ASSERT_NE(info.pImage, nullptr);
  EXPECT_EQ(info.pImage->dwFlags & 0x1, 0u);
  // The file has only three bytes per pixel; the decoder adds the fourth as opaque alpha.
  EXPECT_EQ(info.pImage->pPixels[3], 255);
  paint->GetPicInfo(&info, "clear", 0);
  ASSERT_NE(info.pImage, nullptr);
  // The PNG's first pixel is fully clear and its second opaque, so both the transparency flag 0x1
  // and the alpha flag 0x8 are expected.
  EXPECT_EQ(info.pImage->dwFlags & 0x9, 0x9u);
  EXPECT_EQ(info.pImage->pPixels[3], 0);

  // An unknown name and a negative frame both give an all-zero info. The info still holds the last
  // good result when the call is made, so this also shows that old values are wiped.
  for (auto [name, frame] : {std::pair{"missing", 0}, std::pair{"anim", -1}}) {
    paint->GetPicInfo(&info, name, frame);
    const PICINFO zero{};
    EXPECT_EQ(0, std::memcmp(&info, &zero, sizeof info)) << name;
  }
}

TEST_F(PaintModuleTest, RefusesBlockPicturesAndUnknownTypes) {
  PICIMAGE img{};
  std::vector<uint8_t> px(4, 1);
  img.wCellWidth = img.wCellHeight = 2;
  img.wFrameCount = 1;
  img.dwFlags = PPS_IMG_BLOCK;
  img.pPixels = px.data();
  img.dwPixelSize = 4;
  const auto file = PpsEncode(img, nullptr, PPS_PER_FRAME);
  PICIMAGE out;
  // The file itself is well formed, encoded by PpsEncode; the block flag is what gets it refused.
  // The result is 0 and the output gets no pixels.
  EXPECT_EQ(paint->DecodePps(file.data(), uint32_t(file.size()), &out), 0u);
  EXPECT_EQ(out.pPixels, nullptr);
  EXPECT_FALSE(paint->DecodeImage(file.data(), uint32_t(file.size()), RSHash(".xyz"), &out));
}

TEST_F(PaintModuleTest, UnloadedPicturesRebindAndAreDrawnInTheNextFrame) {
  paint->SetViewSize(2, 2);
  AddFile("dot.bmp", image_files::Bmp(2, 2, std::vector<uint8_t>(12, 200)));
  PICINFO info;
  paint->GetPicInfo(&info, "dot", 0);
  CDexPic pic;
  pic.SetPicInfo(info);
  paint->UnloadImage("dot");
  EXPECT_EQ(paint->GetCachedCount(), 0u);
  EXPECT_FALSE(pic.IsValid());
  // The picture is no longer valid when the frame starts, but dot.bmp is still in the resource
  // module, so painting can decode it again and rebind. The bytes of 200 come out as 0xC8 in each
  // channel.
  paint->PaintFrame(List({RECT{0, 0, 2, 2}}, {{Box(1, 1, 2, 2), &pic}}));
  EXPECT_TRUE(pic.IsValid());
  EXPECT_EQ(paint->GetOutputPixels()[0], 0xFFC8C8C8u);
  // A second rebind within a second of frame time is not tried.
  paint->UnloadImage("dot");
  EXPECT_FALSE(paint->RefreshPicture(&pic));
}

TEST_F(PaintModuleTest, AveragesTheFrameRate) {
  // A call every 10 ms is 1000 / 10 = 100 frames a second.
  for (DWORD t = 10; t <= 200; t += 10) paint->Process(t);
  EXPECT_NEAR(paint->GetFrameRate(), 100.0, 1e-9);
  // Now 20 ms apart, or 50 a second. The bound of 90 only asks that the average has moved, not
  // that it has settled.
  for (DWORD t = 220; t <= 4000; t += 20) paint->Process(t);
  EXPECT_LT(paint->GetFrameRate(), 90.0);
}
