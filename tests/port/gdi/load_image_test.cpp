// Bitmap files through LoadImage: both depths and row orders give the same picture, and
// damaged or short files give NULL instead of a read past the file.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "port/win32.h"

namespace {

// A 3 x 2 picture (odd width, so 24-bit rows carry padding), colours 0xRRGGBB, top row first.
constexpr uint32_t kPicture[2][3] = {{0xFF0000, 0x00FF00, 0x0000FF}, {0x123456, 0xFFFFFF, 0x000000}};

// Builds a complete uncompressed file in memory from kPicture. Either depth gives 78 bytes: 54 of
// headers and two rows of 12.
std::vector<uint8_t> MakeBmp(int bpp, bool topDown) {
  const int w = 3, h = 2;
  // Rows are rounded up to a multiple of 4 bytes. At 24 bits, (72 + 31) / 32 is 3, hence 12 bytes
  // for 9 of pixels; at 32 bits the 12 bytes are all pixels.
  const int stride = ((w * bpp + 31) / 32) * 4;
  BITMAPFILEHEADER fh{};
  BITMAPINFOHEADER ih{};
  fh.bfType = 0x4D42;
  fh.bfOffBits = sizeof fh + sizeof ih;
  fh.bfSize = fh.bfOffBits + stride * h;
  ih.biSize = sizeof ih;
  ih.biWidth = w;
  // A negative height is how the format marks rows stored from the top down.
  ih.biHeight = topDown ? -h : h;
  ih.biPlanes = 1;
  ih.biBitCount = static_cast<WORD>(bpp);
  ih.biCompression = BI_RGB;
  // Zero fill supplies the row padding and the fourth byte of 32-bit pixels, neither of which is
  // written below.
  std::vector<uint8_t> file(fh.bfSize, 0);
  std::memcpy(file.data(), &fh, sizeof fh);
  std::memcpy(file.data() + sizeof fh, &ih, sizeof ih);
  for (int y = 0; y < h; ++y) {
    // For bottom-up files picture row 0 goes to file row 1 and row 1 to file row 0.
    const int fileRow = topDown ? y : h - 1 - y;
    uint8_t* row = file.data() + fh.bfOffBits + fileRow * stride;
    for (int x = 0; x < w; ++x) {
      const uint32_t c = kPicture[y][x];
      uint8_t* p = row + x * (bpp / 8);
      // Bytes are stored blue first, so 0x123456 becomes 56 34 12.
      p[0] = c & 0xFF;
      p[1] = (c >> 8) & 0xFF;
      p[2] = (c >> 16) & 0xFF;
    }
  }
  return file;
}

// Write and Load share one path, so each Write replaces the file before it. A bitmap from Load
// belongs to the test, which must delete it.
class LoadImageTest : public ::testing::Test {
 protected:
  std::string Write(const std::vector<uint8_t>& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    // EXPECT rather than ASSERT, since ASSERT can't be used in a function that returns a value.
    EXPECT_NE(f, nullptr);
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    return path;
  }
  HBITMAP Load(const std::string& file) {
    return static_cast<HBITMAP>(LoadImage(nullptr, file.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
  }
  // Runs after a failed ASSERT as well, so the file doesn't outlive its test.
  void TearDown() override { std::remove(path.c_str()); }
  // One file per process: the cases run side by side as processes of their own.
  std::string path = testing::TempDir() + "load_image_test_" + std::to_string(GetCurrentProcessId()) + ".bmp";
};

TEST_F(LoadImageTest, BothDepthsAndRowOrdersGiveThePicture) {
  for (int bpp : {24, 32}) {
    for (bool topDown : {false, true}) {
      SCOPED_TRACE(testing::Message() << bpp << " bits, " << (topDown ? "top-down" : "bottom-up"));
      HBITMAP bitmap = Load(Write(MakeBmp(bpp, topDown)));
      ASSERT_NE(bitmap, nullptr);
      BITMAP info{};
      ASSERT_EQ(GetObject(bitmap, sizeof info, &info), static_cast<int>(sizeof info));
      EXPECT_EQ(info.bmWidth, 3);
      // Positive for top-down files too, although their header says -2.
      EXPECT_EQ(info.bmHeight, 2);
      HDC dc = CreateCompatibleDC(nullptr);
      HGDIOBJ old = SelectObject(dc, bitmap);
      for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
          const uint32_t c = kPicture[y][x];
          // kPicture keeps red in the high byte but a COLORREF keeps it in the low one, so the
          // channels are split and rebuilt: 0xFF0000 is compared as 0x0000FF.
          EXPECT_EQ(GetPixel(dc, x, y), RGB(c >> 16, (c >> 8) & 0xFF, c & 0xFF)) << x << "," << y;
        }
      // The bitmap has to leave the DC first, as one that is still selected can't be deleted.
      SelectObject(dc, old);
      DeleteDC(dc);
      EXPECT_TRUE(DeleteObject(bitmap));
    }
  }
}

TEST_F(LoadImageTest, PathsWithBackslashesAreRead) {
  Write(MakeBmp(24, false));
  // The file is written under its normal path and only the name given to LoadImage is changed, so
  // success depends on the separators being understood.
  std::string windowsStyle = path;
  for (char& c : windowsStyle)
    if (c == '/') c = '\\';
  HBITMAP bitmap = Load(windowsStyle);
  EXPECT_NE(bitmap, nullptr);
  DeleteObject(bitmap);
}

TEST_F(LoadImageTest, DamagedFilesGiveNull) {
  using Damage = std::function<void(std::vector<uint8_t>&)>;
  // Offsets count from the start of the file, with the info header at 14: 10 is bfOffBits, 14
  // biSize, 18 biWidth, 22 biHeight, 26 biPlanes, 28 biBitCount and 30 biCompression.
  auto put32 = [](std::vector<uint8_t>& f, size_t at, uint32_t v) { std::memcpy(f.data() + at, &v, 4); };
  auto put16 = [](std::vector<uint8_t>& f, size_t at, uint16_t v) { std::memcpy(f.data() + at, &v, 2); };
  // Each entry spoils one thing. A width of 30000 needs 90000 bytes a row where the file has 12,
  // 0xFFFFFFFD reads as -3, and 0x80000000 has no positive 32-bit counterpart when negated.
  const struct {
    const char* what;
    Damage damage;
  } cases[] = {
      {"empty file", [](auto& f) { f.clear(); }},
      {"headers cut short", [](auto& f) { f.resize(30); }},
      {"last row cut short", [](auto& f) { f.pop_back(); }},
      {"not a bitmap", [&](auto& f) { put16(f, 0, 0x5089); }},
      {"pixels said to start past the end", [&](auto& f) { put32(f, 10, 0x7FFFFFF0); }},
      {"pixels said to start inside the header", [&](auto& f) { put32(f, 10, 20); }},
      {"header larger than the file", [&](auto& f) { put32(f, 14, 0xFFFFFFF0); }},
      {"width far larger than the rows", [&](auto& f) { put32(f, 18, 30000); }},
      {"negative width", [&](auto& f) { put32(f, 18, 0xFFFFFFFD); }},
      {"zero height", [&](auto& f) { put32(f, 22, 0); }},
      {"most negative height", [&](auto& f) { put32(f, 22, 0x80000000u); }},
      {"8 bits per pixel", [&](auto& f) { put16(f, 28, 8); }},
      {"compressed", [&](auto& f) { put32(f, 30, 1); }},
      {"two planes", [&](auto& f) { put16(f, 26, 2); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh valid file for each case, so damage doesn't add up and a NULL result comes from the
    // one change.
    std::vector<uint8_t> file = MakeBmp(24, false);
    c.damage(file);
    EXPECT_EQ(Load(Write(file)), nullptr);
  }
}

TEST_F(LoadImageTest, OnlyBitmapFilesAreLoaded) {
  // A good file is in place, so the calls that use its path can fail only because of the flags or
  // the type.
  Write(MakeBmp(24, false));
  EXPECT_EQ(LoadImage(nullptr, "/no/such/folder/x.bmp", IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE), nullptr);
  EXPECT_EQ(LoadImage(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, 0), nullptr);  // resources by name: none here
  EXPECT_EQ(LoadImage(nullptr, path.c_str(), 1 /* an icon */, 0, 0, LR_LOADFROMFILE), nullptr);
  EXPECT_EQ(LoadImage(nullptr, nullptr, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE), nullptr);
}

}  // namespace
