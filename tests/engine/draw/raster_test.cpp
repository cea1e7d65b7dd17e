// The rasteriser against small hand-made pictures: blend rules, colour key, matte,
// palettes, scaling, rotation and clipping.
#include <gtest/gtest.h>

#include <set>

#include "engine/Rasteriser.h"
#include "tests/engine/draw/RasterFixture.h"

using namespace Tarvex;
using draw_test::At;
using draw_test::Picture;
using draw_test::Target;

namespace {

// Draws one source pixel over one target pixel and returns what the target then holds. With no
// scaling, rotation or clipping in play, the result shows the blend rule alone.
uint32_t Draw1x1(uint32_t src, uint32_t flags, uint32_t dst, double alpha, uint32_t matte = kNoMatte,
                 uint32_t objectFlags = 0) {
  Picture p(1, 1, {src}, flags);
  Target t(1, 1, dst);
  auto x = At(0, 0, 1, 1, 0, objectFlags);
  DrawImage(t.Surface(), x, p.image, 0, 0, 1, 1, alpha, matte);
  return t.At(0, 0);
}

// The expected blend, channel by channel: (s * w + d * (255 - w)) >> 8. The weights add up to 255
// but the sum is divided by 256, so white over white gives 254. The top byte stays 0, and callers
// add the alpha they expect.
uint32_t Mix(uint32_t s, uint32_t d, uint32_t w) {
  uint32_t out = 0;
  for (int sh = 0; sh < 24; sh += 8) out |= (((s >> sh & 255) * w + (d >> sh & 255) * (255 - w)) >> 8) << sh;
  return out;
}

}  // namespace

TEST(Rasteriser, BlendRulesPerPixel) {
  const uint32_t src = 0x80C06020, dst = 0xFF204060;
  const struct {
    const char* rule;
    uint32_t src, flags, dst;
    // An object alpha of 0.5 becomes the weight 127. It scales the pixel's own alpha as a * 127 /
    // 256, so 128 gives 63 and 1 gives 0, which is why that case leaves the target untouched.
    double alpha;
    // The top byte of the matte is an alpha threshold and the rest a colour with red lowest, so
    // 0x0000FF blends against 0xFF0000. Source alpha 128 passes the threshold 0x40 (64) but not
    // 0x90 (144), where the target keeps its value.
    uint32_t matte, objectFlags, expected;
  } cases[] = {
      {"opaque copy keeps every byte", 0x12345678, 0, dst, 1.0, kNoMatte, 0, 0x12345678},
      {"keyed: clear pixel skipped", 0x00FFFFFF, 0x1, dst, 1.0, kNoMatte, 0, dst},
      {"keyed at half alpha mixes, opaque", 0xFFFFFFFF, 0x1, dst, 0.5, kNoMatte, 0, Mix(0xFFFFFF, dst, 127) | 0xFF000000},
      {"keyed at alpha 0 draws nothing", 0xFFFFFFFF, 0x1, dst, 0.0, kNoMatte, 0, dst},
      {"alpha 128 over opaque", src, 0x8, dst, 1.0, kNoMatte, 0, Mix(src, dst, 128) | 0xFF000000},
      {"alpha 128 over clear is copied", src, 0x8, 0x00000000, 1.0, kNoMatte, 0, src},
      {"alpha at half object alpha", src, 0x8, dst, 0.5, kNoMatte, 0, Mix(src, dst, 128 * 127 / 256) | 0xFF000000},
      {"partial alpha over clear", src, 0x8, 0, 0.5, kNoMatte, 0, (src & 0xFFFFFF) | uint32_t(128 * 127 / 256) << 24},
      {"invisible contribution changes nothing", 0x01FFFFFF, 0x8, dst, 0.5, kNoMatte, 0, dst},
      {"matte above threshold", src, 0x8, dst, 1.0, 0x40000000 | 0x0000FF, 0,
       Mix(src, 0xFF0000, 128) | 0xFF000000},
      {"matte below threshold", src, 0x8, dst, 1.0, 0x90000000 | 0x0000FF, 0, dst},
      {"onto-opaque over opaque", src, 0x8, dst, 1.0, kNoMatte, RASTER_ONTO_OPAQUE, Mix(src, dst, 128) | 0xFF000000},
      {"onto-opaque over half-clear", src, 0x8, 0x80204060, 1.0, kNoMatte, RASTER_ONTO_OPAQUE, 0x80204060},
      {"invert under visible pixel", 0xFF000000, 0x1, 0x00204060, 1.0, kNoMatte, RASTER_INVERT, 0xFFDFBF9F},
      {"invert skips clear pixel", 0x00000000, 0x1, 0x00204060, 1.0, kNoMatte, RASTER_INVERT, 0x00204060},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Draw1x1(c.src, c.flags, c.dst, c.alpha, c.matte, c.objectFlags), c.expected) << c.rule;
}

TEST(Rasteriser, PalettePicturesReadTheirPaletteWithinBounds) {
  // Indices 0 (the key), 1 and 9, with a palette of only 2 entries.
  std::vector<uint8_t> pixels = {0, 1, 9};
  uint8_t palette[] = {1, 2, 3, 0x10, 0x20, 0x30};
  PICIMAGE img{};
  img.wCellWidth = 3;
  img.wCellHeight = 1;
  img.wFrameCount = 1;
  // 0x4 marks pixels that are palette indices and 0x1 turns on the colour key, which here is an
  // index, not a colour.
  img.dwFlags = 0x4 | 0x1;
  img.pPixels = pixels.data();
  img.dwPixelSize = 3;
  img.pPalette = palette;
  img.dwPaletteCount = 2;
  img.dwColorKey = 0;
  Target t(3, 1, 0xFF777777);
  auto x = At(0, 0, 3, 1);
  DrawImage(t.Surface(), x, img, 0, 0, 3, 1, 1.0, kNoMatte);
  EXPECT_EQ(t.At(0, 0), 0xFF777777u);  // the key index stays transparent
  EXPECT_EQ(t.At(1, 0), 0xFF102030u);  // palette entries are red, green, blue
  EXPECT_EQ(t.At(2, 0), 0xFF000000u);  // past the palette: black, never a read beyond it

  // Index and alpha pairs follow the alpha rules.
  std::vector<uint8_t> pairs = {1, 128, 0, 255};
  img.wCellWidth = 2;
  // With 0x4 and 0x8 together each pixel is two bytes, the index and then its alpha, so two pixels
  // take 4 bytes.
  img.dwFlags = 0x4 | 0x8;
  img.pPixels = pairs.data();
  img.dwPixelSize = 4;
  Target t2(2, 1, 0xFF000000);
  auto x2 = At(0, 0, 2, 1);
  DrawImage(t2.Surface(), x2, img, 0, 0, 2, 1, 1.0, kNoMatte);
  // Entry 1 at weight 128 over black halves each channel: 0x102030 becomes 0x081018.
  EXPECT_EQ(t2.At(0, 0), Mix(0x102030, 0, 128) | 0xFF000000);
  EXPECT_EQ(t2.At(1, 0), 0xFF000000u);  // key index skipped whatever its alpha

  // Without a palette nothing is drawn.
  img.pPalette = nullptr;
  Target t3(2, 1, 0xFF555555);
  DrawImage(t3.Surface(), x2, img, 0, 0, 2, 1, 1.0, kNoMatte);
  EXPECT_EQ(t3.At(0, 0), 0xFF555555u);
}

TEST(Rasteriser, ClipsAtEveryEdgeAndToTheObject) {
  // A 4 x 4 opaque picture whose pixel value is its own position.
  std::vector<uint32_t> px(16);
  for (int i = 0; i < 16; ++i) px[i] = 0xFF000000u | uint32_t(i + 1);
  Picture p(4, 4, px, 0);
  const struct {
    // drawn is the number of picture pixels left inside the 6 x 6 target. At (-2, 0) two of the
    // four columns remain, 2 * 4 = 8; at (-3, -3) only the last pixel does.
    int x, y;
    int drawn;
  } places[] = {{-2, 0, 8}, {4, 0, 8}, {0, -2, 8}, {0, 4, 8}, {-3, -3, 1}, {6, 6, 0}, {-4, 0, 0}, {1, 1, 16}};
  for (const auto& pl : places) {
    Target t(6, 6, 0);
    auto x = At(pl.x, pl.y, 4, 4);
    DrawImage(t.Surface(), x, p.image, 0, 0, 4, 4, 1.0, kNoMatte);
    int drawn = 0;
    for (int yy = 0; yy < 6; ++yy)
      for (int xx = 0; xx < 6; ++xx) {
        const uint32_t v = t.At(xx, yy);
        // The target starts at 0 and each picture pixel is opaque, so a zero here means nothing
        // was drawn.
        if (!v) continue;
        ++drawn;
        // Every drawn pixel shows the picture pixel that belongs there.
        EXPECT_EQ(v & 0xFF, uint32_t((yy - pl.y) * 4 + (xx - pl.x) + 1));
      }
    EXPECT_EQ(drawn, pl.drawn) << pl.x << "," << pl.y;
  }
  Target t(6, 6, 0);
  auto x = At(1, 1, 4, 4, 0, RASTER_CLIP);
  // The clip is in target coordinates, with right and bottom exclusive: columns 2 and 3 of row 2,
  // two pixels.
  x.rcClip = RECT{2, 2, 4, 3};
  DrawImage(t.Surface(), x, p.image, 0, 0, 4, 4, 1.0, kNoMatte);
  int drawn = 0;
  for (uint32_t v : t.px) drawn += v != 0;
  EXPECT_EQ(drawn, 2);
  EXPECT_NE(t.At(2, 2), 0u);
  EXPECT_NE(t.At(3, 2), 0u);
}

TEST(Rasteriser, RightAngleRotationsMoveEveryPixelExactlyOnce) {
  // A 3 x 2 picture of distinct pixels, drawn turned about its centre.
  std::vector<uint32_t> px = {0xFF000001, 0xFF000002, 0xFF000003, 0xFF000004, 0xFF000005, 0xFF000006};
  for (double angle : {90.0, 180.0, 270.0})
    for (uint32_t flags : {0u, 0x8u}) {
      Picture p(3, 2, px, flags);
      Target t(12, 12, 0);
      auto x = At(4, 5, 3, 2, angle);
      DrawImage(t.Surface(), x, p.image, 0, 0, 3, 2, 1.0, kNoMatte);
      // A multiset compares how often each value occurs, wherever it lands, so a pixel lost or
      // drawn twice by the rotation shows up. The 12 x 12 target leaves room for the turned
      // picture, so clipping cannot remove one.
      std::multiset<uint32_t> seen;
      for (uint32_t v : t.px)
        if (v) seen.insert(v);
      EXPECT_EQ(seen, std::multiset<uint32_t>(px.begin(), px.end())) << angle << " flags " << flags;
      // At 180 degrees the first pixel lands where the last one was.
      if (angle == 180.0) {
        // The unrotated picture covers x 4 to 6 and y 5 to 6, so half a turn swaps its corners (4,
        // 5) and (6, 6).
        EXPECT_EQ(t.At(4, 5), 0xFF000006u);
        EXPECT_EQ(t.At(6, 6), 0xFF000001u);
      }
    }
}

TEST(Rasteriser, FractionOfADegreeTurnsOnlyPicturesWithAlpha) {
  std::vector<uint32_t> px(100, 0xFF336699);
  Picture keyed(10, 10, px, 0x1);
  Target flat(20, 20, 0), turned(20, 20, 0);
  auto x0 = At(5, 5, 10, 10, 0.0), x1 = At(5, 5, 10, 10, 0.5);
  DrawImage(flat.Surface(), x0, keyed.image, 0, 0, 10, 10, 1.0, kNoMatte);
  DrawImage(turned.Surface(), x1, keyed.image, 0, 0, 10, 10, 1.0, kNoMatte);
  EXPECT_EQ(flat.px, turned.px);  // drawn unrotated, in the same place

  Picture withAlpha(10, 10, px, 0x8);
  Target a(20, 20, 0);
  // At 20 degrees the corner pixel, about 4.5 from the centre on both axes, maps back to 4.5 *
  // (cos 20 + sin 20), about 5.8, on one axis. That is beyond the half width of 5, so (5, 5) must
  // stay empty.
  auto x2 = At(5, 5, 10, 10, 20.0);
  DrawImage(a.Surface(), x2, withAlpha.image, 0, 0, 10, 10, 1.0, kNoMatte);
  EXPECT_NE(a.px, flat.px);
  EXPECT_NE(a.At(10, 10), 0u);  // the centre stays covered
  EXPECT_EQ(a.At(5, 5), 0u);    // a corner turned away
}

TEST(Rasteriser, ScalingAndSampling) {
  const uint32_t row[] = {0xFF000010, 0xFF000020, 0xFF000030};
  // Going from 3 pixels to 5 picks the sources 0, 1, 1, 2, 2. Simply cutting off i * 3 / 5 would
  // give 0, 0, 1, 1, 2, so the rounding matters here.
  auto scaled = ScaleNearest(row, 3, 1, 0, 0, 3, 1, 5, 1);
  ASSERT_TRUE(scaled);
  EXPECT_EQ(std::vector<uint32_t>(scaled.get(), scaled.get() + 5),
            (std::vector<uint32_t>{row[0], row[1], row[1], row[2], row[2]}));

  const uint32_t ramp[] = {0xFF000000, 0xFF0000FF};
  auto smooth = ScaleSmooth(ramp, 2, 1, 0, 0, 2, 1, 5, 3);
  ASSERT_TRUE(smooth);
  EXPECT_EQ(smooth[0], ramp[0]);
  EXPECT_EQ(smooth[4], ramp[1]);
  // Row 1, column 2 is the middle of the 5 x 3 result. The bounds around half of 0xFF leave room
  // for rounding.
  const uint32_t mid = smooth[5 + 2] & 0xFF;
  EXPECT_GT(mid, 0x60u);
  EXPECT_LT(mid, 0xA0u);
  // A target width of 0 gives a null result instead of an empty buffer.
  EXPECT_FALSE(ScaleNearest(row, 3, 1, 0, 0, 3, 1, 0, 1));
  EXPECT_FALSE(ScaleSmooth(row, 3, 1, 1, 0, 3, 1, 4, 1));  // area leaves the sheet

  const uint32_t quad[] = {0xFF000000, 0xFF000040, 0xFF000080, 0xFF0000C0};
  const RASTER_IMAGE img{quad, 2, 2, 2};
  // At the middle every pixel weighs 64 of 256.
  EXPECT_EQ(SampleBilinear(img, 32768, 32768) & 0xFF, (0x00 + 0x40 + 0x80 + 0xC0) * 64 / 256u);
  // A whole pixel outside the image yields 0, not the nearest edge pixel, despite the name.
  EXPECT_EQ(SampleNearestClamped(img, -65536, 0), 0x00000000u);
  EXPECT_EQ(SampleNearestClamped(img, 65536, 65536), 0xFF0000C0u);

  // A picture scaled on the fly is drawn at the placement's size.
  Picture p(3, 1, {row[0], row[1], row[2]}, 0);
  Target t(6, 2, 0);
  auto x = At(0, 0, 6, 2);
  DrawImage(t.Surface(), x, p.image, 0, 0, 3, 1, 1.0, kNoMatte);
  EXPECT_EQ(t.At(0, 0), row[0]);
  EXPECT_EQ(t.At(5, 1), row[2]);
}

TEST(Rasteriser, SmoothBlendKeepsOpaquePixelsOpaque) {
  uint32_t d = 0xFF102030;
  BlendPixelSmooth(&d, 0x20FFFFFF, 255);
  EXPECT_EQ(d >> 24, 255u);
  uint32_t clear = 0;
  BlendPixelSmooth(&clear, 0x80FFFFFF, 255);
  // Over a clear target the colour is kept and only alpha is scaled: 128 * 255 / 256 = 127, or
  // 0x7F.
  EXPECT_EQ(clear, 0x7FFFFFFFu);
  // Smooth rotation over an opaque target never leaves see-through edges.
  Picture p(8, 8, std::vector<uint32_t>(64, 0xFFFFFFFF), 0x8);
  Target t(16, 16, 0xFF000000);
  auto x = At(4, 4, 8, 8, 33.0, RASTER_SMOOTH_ROTATE);
  DrawImage(t.Surface(), x, p.image, 0, 0, 8, 8, 1.0, kNoMatte);
  for (uint32_t v : t.px) EXPECT_EQ(v >> 24, 255u);
  // Blends divide by 256 and may lose a little from full white, so the check is not for 0xFF.
  EXPECT_GT(t.At(8, 8) & 0xFF, 0xF8u);  // the inside is drawn
}

TEST(Rasteriser, DrawRectangles) {
  DRAW_XFORM x = At(0, 0, 5, 3);
  x.nCenterX = 10;
  x.nCenterY = 10;
  RECT r = GetDrawRect(x);
  // left is 10 - (5 + 1) / 2 = 7 and top is 10 - (3 + 1) / 2 = 8. An odd size puts its extra pixel
  // to the left and above, matching the centre that At computes.
  EXPECT_EQ(r.left, 7);
  EXPECT_EQ(r.top, 8);
  EXPECT_EQ(r.right, 12);
  EXPECT_EQ(r.bottom, 11);
  x.rotation = 45;
  // With a rotation, a radius of 0 is worked out and stored back into the placement. Half the
  // diagonal of 5 x 3 is about 2.9, cut to 2, so the rectangle runs from 8 to 12.
  x.nRadius = 0;
  r = GetDrawRect(x);
  EXPECT_EQ(x.nRadius, 2);
  EXPECT_EQ(r.left, 8);
  EXPECT_EQ(r.right, 12);
}

TEST(Rasteriser, WideAlphaRowsFollowThePixelRule) {
  // Wider rows take the four-at-a-time path; each pixel must match the 1 x 1 result.
  const std::vector<uint32_t> src = {0x80C06020, 0xFF123456, 0x00FFFFFF, 0x01FFFFFF,
                                     0xFE808080, 0x40FF00FF, 0xFFFFFFFF, 0x7F010203, 0x20E0E0E0};
  const std::vector<uint32_t> dst = {0xFF204060, 0x00000000, 0xFF112233, 0x80204060,
                                     0x01FFFFFF, 0xFF000000, 0x7F7F7F7F, 0x00123456, 0xFFFFFFFF};
  // Nine pixels make two groups of four and one left over, so the end of the row is tested as
  // well. The first four and the next four each mix clear, partial and opaque alphas, so
  // neighbours in a group need different results.
  Picture p(int(src.size()), 1, src, 0x8);
  Target t(int(src.size()), 1, 0);
  t.px = dst;
  auto x = At(0, 0, int(src.size()), 1);
  DrawImage(t.Surface(), x, p.image, 0, 0, int(src.size()), 1, 1.0, kNoMatte);
  for (size_t i = 0; i < src.size(); ++i) EXPECT_EQ(t.px[i], Draw1x1(src[i], 0x8, dst[i], 1.0)) << i;
}
