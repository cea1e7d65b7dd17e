// The .pps format: run-length coding, round trips in every method, header fields, and
// damaged files that must be refused without reading or writing out of bounds.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <vector>

#include "engine/PpsFormat.h"
#include "engine/PpsRunLength.h"

using namespace Tarvex;

namespace {

// Codes whole units: the division drops trailing bytes that do not fill a unit, so callers pass
// lengths that are multiples of it.
std::vector<uint8_t> Rle(const std::vector<uint8_t>& in, size_t unit = 1) {
  std::vector<uint8_t> out;
  RleEncode(in.data(), in.size() / unit, unit, out);
  return out;
}

// An image record over vectors the test owns.
struct TestImage {
  PICIMAGE image{};
  std::vector<uint8_t> pixels, palette;
  std::vector<uint32_t> delays;

  // Pixels take 2 bytes with palette and alpha, 1 with a palette alone and 4 otherwise. The record
  // points into this object's own vectors, so resizing a vector or copying the object would leave
  // it with pointers to the wrong storage.
  TestImage(int w, int h, int frames, uint32_t flags) {
    const bool pal = flags & PPS_IMG_PALETTE;
    const size_t bpp = pal ? ((flags & PPS_IMG_ALPHA) ? 2 : 1) : 4;
    pixels.resize(size_t(w) * h * frames * bpp);
    // The integer division gives 0, 1, 2, 4, 5, 7 and so on, a pattern with few repeats, and the
    // modulus keeps values at 250 or below.
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint8_t((i * 7 / 5) % 251);
    if (pal) {
      palette.resize(16 * 3);
      for (size_t i = 0; i < palette.size(); ++i) palette[i] = uint8_t(i * 5);
      image.pPalette = palette.data();
      image.dwPaletteCount = 16;
    }
    delays.assign(frames, 0);
    // Delays are 40, 50, 60 and so on, so a decoded delay tells which frame it came from.
    for (int f = 0; f < frames; ++f) delays[f] = 40u + f * 10;
    image.wCellWidth = uint16_t(w);
    image.wCellHeight = uint16_t(h);
    image.wFrameCount = uint16_t(frames);
    image.dwFlags = flags;
    image.dwColorKey = 3;
    image.pPixels = pixels.data();
    image.dwPixelSize = uint32_t(pixels.size());
    // A single frame gets no delay table, which makes the encoder cope with a null pointer.
    image.pDelays = frames > 1 ? delays.data() : nullptr;
    image.sOffsetX = -5;
    image.sOffsetY = 9;
  }
};

// Decodes on construction and frees the image on destruction, so a test that stops at an ASSERT
// still releases it. Do not copy it: two objects would then free one image. The image starts
// zeroed, which gives the null check after a refused decode its meaning.
struct Decoded {
  PICIMAGE image{};
  uint32_t bytes = 0;
  explicit Decoded(const std::vector<uint8_t>& file) { bytes = PpsDecode(file.data(), file.size(), &image); }
  ~Decoded() { FreeImage(&image); }
};

PPS_HEADER HeaderOf(const std::vector<uint8_t>& file) {
  PPS_HEADER h;
  // Copying avoids reading the header through a misaligned pointer. The file must hold at least a
  // whole header.
  std::memcpy(&h, file.data(), sizeof h);
  return h;
}

}  // namespace

// The low two bits of the control byte give the kind: 0 and 1 are a short run and short literals,
// 2 and 3 their long forms. The upper six bits are n. A long form adds a byte e, and its count is
// e * 64 + n.
TEST(PpsRunLength, CodesRunsAndLiteralsInShortAndLongForms) {
  const uint8_t b = 0xAB;
  // 16 is 4 * 4 + 0, a short run of four.
  EXPECT_EQ(Rle({b, b, b, b}), (std::vector<uint8_t>{16, b}));
  // 100 does not fit six bits: 146 is 36 * 4 + 2, and 1 * 64 + 36 gives 100.
  EXPECT_EQ(Rle(std::vector<uint8_t>(100, b)), (std::vector<uint8_t>{146, 1, b}));
  // A lone byte is coded as one literal: 5 is 1 * 4 + 1.
  EXPECT_EQ(Rle({b}), (std::vector<uint8_t>{5, b}));
  std::vector<uint8_t> literal(64);
  for (int i = 0; i < 64; ++i) literal[i] = uint8_t(i);
  const auto coded = Rle(literal);
  ASSERT_EQ(coded.size(), 66u);
  EXPECT_EQ(coded[0], 3);  // kind 3 with e = 1 and n = 0
  EXPECT_EQ(coded[1], 1);
  // A run longer than the largest count is cut into two segments.
  EXPECT_EQ(Rle(std::vector<uint8_t>(16384, b)), (std::vector<uint8_t>{254, 255, b, 4, b}));
  // Triplets: four equal colours code as one control byte and one triplet.
  EXPECT_EQ(Rle({1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3}, 3), (std::vector<uint8_t>{16, 1, 2, 3}));
}

TEST(PpsRunLength, DecodesWhatItCodesAndRefusesBadCoding) {
  std::vector<uint8_t> mixed;
  // Three equal bytes followed by four varying ones, over and over, make the coder switch between
  // runs and literals.
  for (int i = 0; i < 5000; ++i) mixed.push_back(uint8_t(i % 7 < 3 ? 9 : i * 31));
  for (size_t unit : {size_t{1}, size_t{3}}) {
    // 4998 divides by 3, so both unit sizes get the same whole data.
    std::vector<uint8_t> data(mixed.begin(), mixed.begin() + 4998 / unit * unit);
    const auto coded = Rle(data, unit);
    std::vector<uint8_t> back(data.size());
    ASSERT_TRUE(RleDecode(coded.data(), coded.size(), unit, back.data(), back.size()));
    EXPECT_EQ(back, data);
  }
  // The bad codings are measured against these four bytes: 20 asks for a run of five, 8 fills just
  // two, and 17 promises four literals with two present.
  uint8_t out[4];
  const struct {
    std::vector<uint8_t> coding;
    const char* why;
  } bad[] = {
      {{20, 7}, "a run past the output"},
      {{8, 7}, "ends short of the output"},
      {{17, 1, 2}, "literal bytes missing"},
      {{2}, "long form without its count byte"},
      {{16}, "run without its value"},
  };
  for (const auto& c : bad) EXPECT_FALSE(RleDecode(c.coding.data(), c.coding.size(), 1, out, 4)) << c.why;
}

TEST(PpsFile, RoundTripsEveryMethodAndPixelKind) {
  const struct {
    uint32_t flags;
    int frames;
  } kinds[] = {
      {PPS_IMG_ALPHA | PPS_IMG_KEYED, 1},
      {0, 1},
      {PPS_IMG_PALETTE, 1},
      {PPS_IMG_PALETTE | PPS_IMG_ALPHA, 2},
      {PPS_IMG_DELAYS | PPS_IMG_OFFSETS | PPS_IMG_ALPHA, 3},
  };
  for (int method : {PPS_RAW, PPS_RLE, PPS_RLE_ZLIB, PPS_ZLIB, PPS_PER_FRAME})
    for (const auto& k : kinds) {
      SCOPED_TRACE(testing::Message() << "method " << method << " flags " << k.flags);
      TestImage src(7, 5, k.frames, k.flags);
      // A 32-bit image without alpha decodes with 255 in each fourth byte. Setting the source to
      // that beforehand lets the whole buffers be compared.
      if (!(k.flags & (PPS_IMG_ALPHA | PPS_IMG_PALETTE)))
        for (size_t i = 3; i < src.pixels.size(); i += 4) src.pixels[i] = 255;
      const auto file = PpsEncode(src.image, nullptr, method);
      ASSERT_FALSE(file.empty());
      const PPS_HEADER h = HeaderOf(file);
      EXPECT_EQ(h.fileLength, file.size());
      EXPECT_EQ(h.pixelBytes, src.pixels.size());
      Decoded d(file);
      // This has to stop the test on failure, since the next line reads that many bytes through
      // pPixels.
      ASSERT_EQ(d.bytes, src.pixels.size());
      EXPECT_EQ(std::vector<uint8_t>(d.image.pPixels, d.image.pPixels + d.bytes), src.pixels);
      EXPECT_EQ(d.image.wFrameCount, k.frames);
      EXPECT_EQ(d.image.dwColorKey, 3u);
      if (k.flags & PPS_IMG_PALETTE) {
        ASSERT_EQ(d.image.dwPaletteCount, 16u);
        EXPECT_EQ(0, std::memcmp(d.image.pPalette, src.palette.data(), 48));
      }
      if (k.flags & PPS_IMG_DELAYS) {
        ASSERT_NE(d.image.pDelays, nullptr);
        // Frame 2 has 40 + 2 * 10 = 60. The kind with this flag has three frames, so index 2
        // exists.
        EXPECT_EQ(d.image.pDelays[2], 60u);
      } else {
        // The flag decides, not the pointer: the two-frame palette image has a delay table in
        // memory but no delay flag, and comes back without one.
        EXPECT_EQ(d.image.pDelays, nullptr);
      }
      if (k.flags & PPS_IMG_OFFSETS) {
        EXPECT_EQ(d.image.sOffsetX, -5);
        EXPECT_EQ(d.image.sOffsetY, 9);
      }
    }
}

TEST(PpsFile, OpaqueFramesDecodeOpaqueAndRepeatedFramesAreStoredAsDifferences) {
  TestImage src(6, 4, 3, PPS_IMG_DELAYS);
  // Frame 1 repeats frame 0; the colour bytes of a 32-bit image without alpha are kept.
  std::memcpy(src.pixels.data() + 96, src.pixels.data(), 96);
  const auto file = PpsEncode(src.image, nullptr, PPS_PER_FRAME);
  size_t at = sizeof(PPS_HEADER);
  PPS_FRAME_HEADER f0, f1;
  std::memcpy(&f0, file.data() + at, sizeof f0);
  // Each frame is its header, then the colour part, then the alpha part, so frame 1 is found by
  // adding both lengths. No palette lies before the frames in this image.
  at += sizeof f0 + f0.colorLength + f0.alphaLength;
  std::memcpy(&f1, file.data() + at, sizeof f1);
  // Frame 0 has no earlier frame to differ from, so it is stored whole.
  EXPECT_FALSE(f0.flags & PPS_FRAME_XOR);
  EXPECT_TRUE(f1.flags & PPS_FRAME_XOR);
  EXPECT_EQ(f0.delay, 40u);
  Decoded d(file);
  ASSERT_NE(d.bytes, 0u);
  for (uint32_t i = 0; i < d.bytes; ++i)
    EXPECT_EQ(d.image.pPixels[i], i % 4 == 3 ? 255 : src.pixels[i]) << "byte " << i;

  // With one frame the delay pointer is null, and the stored delay must be 0.
  TestImage one(2, 2, 1, PPS_IMG_ALPHA);
  const auto single = PpsEncode(one.image, nullptr, PPS_PER_FRAME);
  std::memcpy(&f0, single.data() + sizeof(PPS_HEADER), sizeof f0);
  EXPECT_EQ(f0.delay, 0u);
}

// Decoding returns 0 here, the same result as for a damaged file, so a caller cannot tell the two
// apart by the byte count.
TEST(PpsFile, EmptyPictureEncodesAndIsRefusedOnDecode) {
  TestImage empty(0, 0, 1, PPS_IMG_ALPHA);
  for (int method : {PPS_ZLIB, PPS_PER_FRAME, PPS_RLE_ZLIB}) {
    const auto file = PpsEncode(empty.image, nullptr, method);
    ASSERT_FALSE(file.empty());
    Decoded d(file);
    EXPECT_EQ(d.bytes, 0u);
  }
}

TEST(PpsFile, RefusesDamagedFiles) {
  TestImage src(8, 8, 2, PPS_IMG_ALPHA | PPS_IMG_DELAYS | PPS_IMG_OFFSETS);
  const auto good = PpsEncode(src.image, nullptr, PPS_ZLIB);
  const size_t frame0 = sizeof(PPS_HEADER);
  auto set32 = [](std::vector<uint8_t>& f, size_t at, uint32_t v) { std::memcpy(&f[at], &v, 4); };
  auto set16 = [](std::vector<uint8_t>& f, size_t at, uint16_t v) { std::memcpy(&f[at], &v, 2); };
  // Each case breaks one rule and keeps related fields in step, so that an earlier check does not
  // catch it. Three frames come with a total of 8 * 8 * 4 * 3 = 768 bytes, and width 9 with 576.
  // The header keeps the method at byte 3, frame count at 8, width at 10, pixel total at 20 and
  // file length at 24. If the layout changes, these offsets must follow.
  const struct {
    const char* why;
    std::function<void(std::vector<uint8_t>&)> damage;
  } cases[] = {
      {"wrong magic", [](auto& f) { f[0] = 'x'; }},
      {"unknown method", [](auto& f) { f[3] = 2; }},
      {"truncated to the header", [](auto& f) { f.resize(20); }},
      {"stated length past the data", [&](auto& f) { set32(f, 24, uint32_t(f.size() + 1)); }},
      {"cut before the trailer", [&](auto& f) { f.resize(f.size() - 2); set32(f, 24, uint32_t(f.size())); }},
      {"no frames", [&](auto& f) { set16(f, 8, 0); }},
      {"more frames than stored", [&](auto& f) { set16(f, 8, 3); set32(f, 20, 8 * 8 * 4 * 3); }},
      {"pixel total disagrees", [&](auto& f) { set32(f, 20, 100); }},
      {"wider than stated", [&](auto& f) { set16(f, 10, 9); set32(f, 20, 9 * 8 * 4 * 2); }},
      {"colour part past the end", [&](auto& f) { set32(f, frame0 + 8, 1u << 30); }},
      {"frame size disagrees", [&](auto& f) { set32(f, frame0 + 16, 4); }},
      {"zlib data damaged", [&](auto& f) { f[frame0 + 20 + 2] ^= 0x5A; f[frame0 + 20 + 3] ^= 0xA5; }},
      {"palette frame in a 32-bit image", [&](auto& f) { f[frame0] |= PPS_FRAME_PALETTE; }},
  };
  for (const auto& c : cases) {
    // Damage is done in place, so each case starts from a fresh copy.
    auto file = good;
    c.damage(file);
    Decoded d(file);
    EXPECT_EQ(d.bytes, 0u) << c.why;
    // A refused file must leave no pixel buffer behind, not merely return 0.
    EXPECT_EQ(d.image.pPixels, nullptr) << c.why;
  }
  // The palette must be all there.
  TestImage pal(4, 4, 1, PPS_IMG_PALETTE);
  auto file = PpsEncode(pal.image, nullptr, PPS_RLE);
  // Byte 28 holds the palette count. 300 colours would need 900 bytes, while 48 are stored.
  set16(file, 28, 300);
  EXPECT_EQ(Decoded(file).bytes, 0u);
  // Run-length data that would write past its plane.
  auto rle = PpsEncode(pal.image, nullptr, PPS_RLE);
  // Past the header, the 48 palette bytes and the 20-byte frame header lies the first control
  // byte. 0xFE starts a long run of at least 63, more than the 16 pixels of the plane.
  rle[sizeof(PPS_HEADER) + 48 + 20] = 0xFE;
  EXPECT_EQ(Decoded(rle).bytes, 0u);
}

TEST(PpsFile, WritesOnlyWholeFilesAndReportsFailure) {
  TestImage src(3, 3, 1, PPS_IMG_ALPHA);
  const auto file = PpsEncode(src.image, nullptr, PPS_PER_FRAME);
  const auto path = (std::filesystem::temp_directory_path() / "pps_write_test.pps").string();
  ASSERT_EQ(PpsWriteFile(file.data(), file.size(), path.c_str()), 1);
  EXPECT_EQ(std::filesystem::file_size(path), file.size());
  std::filesystem::remove(path);
  // Ten bytes end inside the header, so the write is refused although the magic is right.
  EXPECT_EQ(PpsWriteFile(file.data(), 10, path.c_str()), 0);
  EXPECT_EQ(PpsWriteFile(file.data(), file.size(), "/nonexistent-folder/x.pps"), 0);
  std::vector<uint8_t> notPps = file;
  notPps[1] = 'q';
  EXPECT_EQ(PpsWriteFile(notPps.data(), notPps.size(), path.c_str()), 0);
}
