// LoadImage of bitmap files: a BMP of 24 or 32 bits becomes a 32-bit device bitmap. The
// file comes from outside (a skin), so every header field is checked against the bytes
// that are really there before a pixel is read.
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "port/gdi/gdi_objects.h"
#include "port/kernel/path_map.h"

using namespace port::detail;

namespace {

constexpr int kMaxSide = 32768;             // as for bitmaps made in memory
constexpr size_t kMaxFileBytes = 256u << 20;  // no skin picture comes near this
constexpr WORD kBmpMagic = 0x4D42;          // "BM"

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  if (size <= 0 || static_cast<unsigned long long>(size) > kMaxFileBytes) return false;
  in.seekg(0, std::ios::beg);
  out.resize(static_cast<size_t>(size));
  return static_cast<bool>(in.read(reinterpret_cast<char*>(out.data()), size));
}

// The pixel rows of a BMP file held in `file`, or false when the file is not one we read.
bool BmpPixels(const std::vector<uint8_t>& file, PixelView& out) {
  BITMAPFILEHEADER fh;
  BITMAPINFOHEADER ih;
  if (file.size() < sizeof fh + sizeof ih) return false;
  std::memcpy(&fh, file.data(), sizeof fh);
  std::memcpy(&ih, file.data() + sizeof fh, sizeof ih);
  // Later headers (sizes 108, 124) start with the same 40 bytes.
  if (fh.bfType != kBmpMagic || ih.biSize < sizeof ih || ih.biSize > file.size() - sizeof fh) return false;
  if (ih.biPlanes != 1 || ih.biCompression != BI_RGB || (ih.biBitCount != 24 && ih.biBitCount != 32)) return false;
  if (ih.biWidth <= 0 || ih.biWidth > kMaxSide || ih.biHeight == 0 || ih.biHeight > kMaxSide ||
      ih.biHeight < -kMaxSide)
    return false;
  const int height = ih.biHeight < 0 ? -ih.biHeight : ih.biHeight;
  const size_t stride = ((static_cast<size_t>(ih.biWidth) * ih.biBitCount + 31) / 32) * 4;
  const size_t pixelBytes = stride * static_cast<size_t>(height);
  if (fh.bfOffBits < sizeof fh + ih.biSize || fh.bfOffBits > file.size() || file.size() - fh.bfOffBits < pixelBytes)
    return false;
  auto* base = const_cast<uint8_t*>(file.data()) + fh.bfOffBits;
  out.width = ih.biWidth;
  out.height = height;
  out.format = ih.biBitCount == 32 ? PixelFormat::Bgrx32 : PixelFormat::Bgr24;
  const bool bottomUp = ih.biHeight > 0;
  out.row0 = bottomUp ? base + stride * (height - 1) : base;
  out.step = bottomUp ? -static_cast<ptrdiff_t>(stride) : static_cast<ptrdiff_t>(stride);
  return true;
}

}  // namespace

HANDLE WINAPI LoadImageA(HINSTANCE, LPCSTR name, UINT type, int, int, UINT flags) {
  if (type != IMAGE_BITMAP || !(flags & LR_LOADFROMFILE) || !name) return nullptr;
  std::vector<uint8_t> file;
  PixelView pixels;
  if (!ReadWholeFile(NativePath(name), file) || !BmpPixels(file, pixels)) return nullptr;
  HBITMAP bitmap = CreateCompatibleBitmap(nullptr, pixels.width, pixels.height);
  auto object = FindGdiAs<BitmapObject>(bitmap);
  if (!object) return nullptr;
  CopyPixels(object->View(), 0, 0, pixels, 0, 0, pixels.width, pixels.height);
  return bitmap;
}
