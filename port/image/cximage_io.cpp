// The picture object's files and drawing: loading from disk, drawing onto a DC.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "port/image/decoders.h"
#include "port/kernel/path_map.h"
#include "port/win32_gdi.h"

// Any failure, from a null path to undecodable data, leaves the picture empty, because the old one
// is dropped before the file is opened.
bool CxImage::Load(const char* path, DWORD type) {
  Destroy();
  if (!path) return false;
  FILE* f = std::fopen(port::detail::NativePath(path).c_str(), "rb");
  if (!f) return false;
  std::vector<BYTE> bytes;
  BYTE chunk[65536];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) {
    bytes.insert(bytes.end(), chunk, chunk + n);
    // Reading stops once the limit is passed, so an oversized file costs at most one chunk beyond
    // it. The same test after the loop then rejects what was read, and also keeps the size within
    // a DWORD.
    if (bytes.size() > port::image::kMaxPixelBytes) break;
  }
  std::fclose(f);
  return !bytes.empty() && bytes.size() <= port::image::kMaxPixelBytes &&
         Decode(bytes.data(), static_cast<DWORD>(bytes.size()), type);
}

bool CxImage::Draw(HDC dc, long x, long y, long cx, long cy) const {
  if (m_frames.empty() || !dc) return false;
  // A negative width or height asks for the picture's own size, each side separately; zero is
  // passed on as it is.
  if (cx < 0) cx = static_cast<long>(m_width);
  if (cy < 0) cy = static_cast<long>(m_height);
  // One top-down 32-bit block of the current frame, palette resolved.
  std::vector<BYTE> bgra(size_t(m_width) * m_height * 4);
  const Frame& f = m_frames[m_current];
  for (size_t i = 0, n = size_t(m_width) * m_height; i < n; ++i) {
    if (m_palette.empty()) {
      std::copy_n(&f.pixels[i * 4], 4, &bgra[i * 4]);
    } else {
      const RGBQUAD c = GetPaletteColor(f.pixels[i]);
      bgra[i * 4] = c.rgbBlue;
      bgra[i * 4 + 1] = c.rgbGreen;
      bgra[i * 4 + 2] = c.rgbRed;
      // Set explicitly because the palette entries built by the GIF decoder have 0 in their
      // reserved byte.
      bgra[i * 4 + 3] = 255;
    }
  }
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = static_cast<LONG>(m_width);
  // A negative height marks the rows as top-down, which is how frames are stored; a positive one
  // would draw the picture upside down.
  info.bmiHeader.biHeight = -static_cast<LONG>(m_height);
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  return StretchDIBits(dc, x, y, cx, cy, 0, 0, static_cast<int>(m_width), static_cast<int>(m_height), bgra.data(),
                       &info, DIB_RGB_COLORS, SRCCOPY) != 0;
}
