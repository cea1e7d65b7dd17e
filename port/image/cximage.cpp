// The picture object: format dispatch, queries and drawing onto a DC.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "port/image/decoders.h"
#include "port/kernel/path_map.h"
#include "port/win32_gdi.h"

bool CxImage::Decode(const BYTE* data, DWORD size, DWORD type) {
  Destroy();
  switch (type) {
    case CXIMAGE_FORMAT_BMP:
    case CXIMAGE_FORMAT_JPG:
    case CXIMAGE_FORMAT_PNG:
    case CXIMAGE_FORMAT_TGA: return port::image::DecodeStb(data, size, *this);
    case CXIMAGE_FORMAT_GIF: return port::image::DecodeGif(data, size, *this);
    default: return false;
  }
}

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
    if (bytes.size() > port::image::kMaxPixelBytes) break;
  }
  std::fclose(f);
  return !bytes.empty() && bytes.size() <= port::image::kMaxPixelBytes &&
         Decode(bytes.data(), static_cast<DWORD>(bytes.size()), type);
}

void CxImage::Destroy() {
  m_width = m_height = 0;
  m_palette.clear();
  m_transIndex = -1;
  m_transparent = m_alphaValid = false;
  m_frames.clear();
  m_current = 0;
}

void CxImage::Assign(DWORD width, DWORD height, std::vector<RGBQUAD> palette, int transIndex, bool alphaValid,
                     bool transparent, std::vector<Frame> frames) {
  m_width = width;
  m_height = height;
  m_palette = std::move(palette);
  m_transIndex = transIndex;
  m_alphaValid = alphaValid;
  m_transparent = transparent;
  m_frames = std::move(frames);
  m_current = 0;
}

void CxImage::SetFrame(int n) {
  if (m_frames.empty()) return;
  m_current = std::clamp(n, 0, static_cast<int>(m_frames.size()) - 1);
}

DWORD CxImage::GetFrameDelay() const { return m_frames.empty() ? 0 : m_frames[m_current].delay; }

RGBQUAD CxImage::GetPaletteColor(BYTE index) const {
  return index < m_palette.size() ? m_palette[index] : RGBQUAD{0, 0, 0, 0};
}

RGBQUAD CxImage::GetTransColor() const {
  if (!m_palette.empty() && m_transIndex >= 0) return GetPaletteColor(static_cast<BYTE>(m_transIndex));
  return RGBQUAD{0, 0, 0, 0};
}

const BYTE* CxImage::PixelAt(long x, long y) const {
  if (m_frames.empty() || x < 0 || y < 0 || x >= long(m_width) || y >= long(m_height)) return nullptr;
  const size_t bpp = m_palette.empty() ? 4 : 1;
  const size_t row = m_height - 1 - static_cast<size_t>(y);  // bottom-up
  return m_frames[m_current].pixels.data() + (row * m_width + x) * bpp;
}

BYTE CxImage::GetPixelIndex(long x, long y) const {
  const BYTE* p = PixelAt(x, y);
  return p && !m_palette.empty() ? p[0] : 0;
}

RGBQUAD CxImage::GetPixelColor(long x, long y) const {
  const BYTE* p = PixelAt(x, y);
  if (!p) return RGBQUAD{0, 0, 0, 0};
  if (!m_palette.empty()) {
    RGBQUAD c = GetPaletteColor(p[0]);
    c.rgbReserved = (m_transIndex >= 0 && p[0] == m_transIndex) ? 0 : 255;
    return c;
  }
  return RGBQUAD{p[0], p[1], p[2], p[3]};
}

BYTE CxImage::AlphaGet(long x, long y) const {
  const BYTE* p = PixelAt(x, y);
  if (!p) return 0;
  if (!m_palette.empty()) return (m_transIndex >= 0 && p[0] == m_transIndex) ? 0 : 255;
  return p[3];
}

bool CxImage::Draw(HDC dc, long x, long y, long cx, long cy) const {
  if (m_frames.empty() || !dc) return false;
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
      bgra[i * 4 + 3] = 255;
    }
  }
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = static_cast<LONG>(m_width);
  info.bmiHeader.biHeight = -static_cast<LONG>(m_height);
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  return StretchDIBits(dc, x, y, cx, cy, 0, 0, static_cast<int>(m_width), static_cast<int>(m_height), bgra.data(),
                       &info, DIB_RGB_COLORS, SRCCOPY) != 0;
}
