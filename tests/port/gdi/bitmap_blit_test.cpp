// Pixels from DIB sections and device bitmaps through blits into a window, and out as PNG.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "port/port_ui.h"
#include "port/win32.h"

namespace {

LRESULT CALLBACK PlainProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProcA(h, m, w, l); }

HWND MakeWindow(int x, int y, int w, int h) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = PlainProc;
  wc.lpszClassName = "GdiTestWindow";
  RegisterClassA(&wc);
  return CreateWindowExA(0, "GdiTestWindow", "gdi", WS_POPUP | WS_VISIBLE, x, y, w, h, nullptr, nullptr, nullptr,
                         nullptr);
}

BITMAPINFO Header(int w, int h, int bpp) {
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi.bmiHeader.biWidth = w;
  bi.bmiHeader.biHeight = h;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = static_cast<WORD>(bpp);
  bi.bmiHeader.biCompression = BI_RGB;
  return bi;
}

struct Png {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  uint32_t At(int x, int y) const {
    const uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
    return (p[0] << 16) | (p[1] << 8) | p[2];
  }
};

bool ReadPng(const std::string& path, Png& out) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  image.format = PNG_FORMAT_RGB;
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  out.rgb.resize(PNG_IMAGE_SIZE(image));
  return png_image_finish_read(&image, nullptr, out.rgb.data(), 0, nullptr) != 0;
}

std::string TempPath(const char* name) { return ::testing::TempDir() + name; }

TEST(Gdi, DibSectionsBlittedIntoAWindowComeOutInItsPng) {
  HWND hwnd = MakeWindow(100, 50, 40, 30);
  ASSERT_NE(hwnd, nullptr);
  HDC screen = GetDC(hwnd);

  // Top-down 32-bit: row y is the first in memory for y = 0.
  BITMAPINFO top = Header(8, 4, 32);
  top.bmiHeader.biHeight = -4;
  void* bits = nullptr;
  HBITMAP a = CreateDIBSection(screen, &top, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(a, nullptr);
  auto* px = static_cast<uint32_t*>(bits);
  for (int i = 0; i < 8 * 4; ++i) px[i] = 0xFF0000FF;  // blue
  px[0] = 0xFFFF0000;                                   // top-left red

  // Bottom-up 24-bit with padded rows: the first row in memory is the bottom one.
  BITMAPINFO bottom = Header(3, 2, 24);
  HBITMAP b = CreateDIBSection(screen, &bottom, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(b, nullptr);
  auto* bytes = static_cast<uint8_t*>(bits);
  const int stride = 12;  // 3 * 3 bytes padded to 4
  for (int x = 0; x < 3; ++x) {
    bytes[x * 3 + 1] = 0xFF;               // bottom row green
    bytes[stride + x * 3 + 2] = 0xFF;      // top row red
  }

  HDC mem = CreateCompatibleDC(screen);
  HGDIOBJ old = SelectObject(mem, a);
  ASSERT_NE(old, nullptr);
  EXPECT_TRUE(BitBlt(screen, 0, 0, 8, 4, mem, 0, 0, SRCCOPY));
  SelectObject(mem, b);
  EXPECT_TRUE(BitBlt(screen, 20, 10, 3, 2, mem, 0, 0, SRCCOPY));
  // Partly outside the window: clipped, not written past its pixels.
  EXPECT_TRUE(BitBlt(screen, 38, 28, 3, 2, mem, 0, 0, SRCCOPY));
  SelectObject(mem, old);
  RECT band{0, 29, 40, 30};
  HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
  FillRect(screen, &band, white);

  const std::string path = TempPath("window.png");
  ASSERT_TRUE(port::WriteWindowPng(hwnd, path.c_str()));
  Png png;
  ASSERT_TRUE(ReadPng(path, png));
  EXPECT_EQ(png.width, 40);
  EXPECT_EQ(png.height, 30);
  EXPECT_EQ(png.At(0, 0), 0xFF0000u);
  EXPECT_EQ(png.At(7, 3), 0x0000FFu);
  EXPECT_EQ(png.At(20, 10), 0xFF0000u);  // top row of the bottom-up DIB
  EXPECT_EQ(png.At(22, 11), 0x00FF00u);
  EXPECT_EQ(png.At(38, 28), 0xFF0000u);
  EXPECT_EQ(png.At(5, 29), 0xFFFFFFu);

  // The desktop shows the window at its screen position.
  const std::string desk = TempPath("desktop.png");
  ASSERT_TRUE(port::WriteDesktopPng(desk.c_str()));
  ASSERT_TRUE(ReadPng(desk, png));
  EXPECT_EQ(png.width, GetSystemMetrics(SM_CXSCREEN));
  EXPECT_EQ(png.At(100, 50), 0xFF0000u);
  EXPECT_EQ(png.At(120, 60), 0xFF0000u);

  DeleteObject(white);
  DeleteDC(mem);
  EXPECT_TRUE(DeleteObject(a));
  EXPECT_TRUE(DeleteObject(b));
  ReleaseDC(hwnd, screen);
  DestroyWindow(hwnd);
  EXPECT_FALSE(port::WriteWindowPng(hwnd, path.c_str()));
}

TEST(Gdi, DeviceBitmapRowsAreTopDownAndDibRowsBottomUpPadded) {
  HDC mem = CreateCompatibleDC(nullptr);
  HBITMAP bmp = CreateCompatibleBitmap(mem, 3, 2);
  BITMAP info{};
  ASSERT_EQ(GetObjectA(bmp, sizeof info, &info), static_cast<int>(sizeof info));
  EXPECT_EQ(info.bmWidth, 3);
  EXPECT_EQ(info.bmBitsPixel, 32);
  const uint32_t rows[6] = {0x000001, 0x000002, 0x000003, 0x000004, 0x000005, 0x000006};
  EXPECT_EQ(SetBitmapBits(bmp, sizeof rows, rows), static_cast<LONG>(sizeof rows));
  uint32_t back[6] = {};
  EXPECT_EQ(GetBitmapBits(bmp, sizeof back, back), static_cast<LONG>(sizeof back));
  EXPECT_EQ(std::memcmp(rows, back, sizeof rows), 0);

  BITMAPINFO bi = Header(3, 2, 24);
  uint8_t dib[2 * 12] = {};
  EXPECT_EQ(GetDIBits(mem, bmp, 0, 2, dib, &bi, DIB_RGB_COLORS), 2);
  EXPECT_EQ(dib[0], 4);        // first row in memory: the bottom row, blue byte first
  EXPECT_EQ(dib[12], 1);       // then the top row at the padded stride
  EXPECT_EQ(dib[9], 0);        // padding stays zero

  // A bitmap lives in one DC at a time and cannot be deleted while selected.
  HGDIOBJ previous = SelectObject(mem, bmp);
  HDC other = CreateCompatibleDC(nullptr);
  EXPECT_EQ(SelectObject(other, bmp), nullptr);
  EXPECT_FALSE(DeleteObject(bmp));
  SelectObject(mem, previous);
  EXPECT_TRUE(DeleteObject(bmp));
  DeleteDC(other);
  DeleteDC(mem);
}

TEST(Gdi, StretchBltScalesAndMirrorsByNearestPixel) {
  HDC src = CreateCompatibleDC(nullptr);
  HDC dst = CreateCompatibleDC(nullptr);
  HBITMAP s = CreateCompatibleBitmap(src, 2, 1);
  HBITMAP d = CreateCompatibleBitmap(dst, 4, 1);
  const uint32_t two[2] = {0x111111, 0x222222};
  SetBitmapBits(s, sizeof two, two);
  SelectObject(src, s);
  SelectObject(dst, d);
  ASSERT_TRUE(StretchBlt(dst, 0, 0, 4, 1, src, 0, 0, 2, 1, SRCCOPY));
  uint32_t out[4];
  GetBitmapBits(d, sizeof out, out);
  EXPECT_EQ(out[0] & 0xFFFFFF, 0x111111u);
  EXPECT_EQ(out[1] & 0xFFFFFF, 0x111111u);
  EXPECT_EQ(out[2] & 0xFFFFFF, 0x222222u);
  ASSERT_TRUE(StretchBlt(dst, 4, 0, -4, 1, src, 0, 0, 2, 1, SRCCOPY));
  GetBitmapBits(d, sizeof out, out);
  EXPECT_EQ(out[0] & 0xFFFFFF, 0x222222u);
  EXPECT_EQ(out[3] & 0xFFFFFF, 0x111111u);
  EXPECT_FALSE(BitBlt(dst, 0, 0, 1, 1, src, 0, 0, SRCINVERT));  // not drawn, and said so
  DeleteDC(src);
  DeleteDC(dst);
  DeleteObject(s);
  DeleteObject(d);
}

}  // namespace
