// The picture object: format dispatch and queries.
#include <algorithm>
#include <vector>

#include "port/image/decoders.h"

// The old picture goes first, so an unknown type or a failed decode leaves an empty picture rather
// than the previous one. `data` must therefore not point into this object's own frames.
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

void CxImage::Destroy() {
  m_width = m_height = 0;
  m_palette.clear();
  m_transIndex = -1;
  m_transparent = m_alphaValid = false;
  m_frames.clear();
  m_current = 0;
}

// Frames must each hold width x height pixels, of one byte with a palette and four without,
// because PixelAt computes offsets from these sizes alone. The current frame returns to 0 so that
// it cannot point past a shorter list.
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
  // With three frames, 7 selects frame 2 and -1 selects frame 0. The empty case has to leave
  // earlier, as the upper bound would be -1, below the lower one.
  m_current = std::clamp(n, 0, static_cast<int>(m_frames.size()) - 1);
}

DWORD CxImage::GetFrameDelay() const { return m_frames.empty() ? 0 : m_frames[m_current].delay; }

RGBQUAD CxImage::GetPaletteColor(BYTE index) const {
  return index < m_palette.size() ? m_palette[index] : RGBQUAD{0, 0, 0, 0};
}

RGBQUAD CxImage::GetTransColor() const {
  // The sign is tested before the cast, since -1 (no transparent index) would turn into entry 255.
  if (!m_palette.empty() && m_transIndex >= 0) return GetPaletteColor(static_cast<BYTE>(m_transIndex));
  return RGBQUAD{0, 0, 0, 0};
}

const BYTE* CxImage::PixelAt(long x, long y) const {
  if (m_frames.empty() || x < 0 || y < 0 || x >= long(m_width) || y >= long(m_height)) return nullptr;
  const size_t bpp = m_palette.empty() ? 4 : 1;
  // Callers count y from the bottom while frames are stored top row first: in a 10 x 4 true-colour
  // picture, (2, 1) is stored row 2, pixel 22, byte 88.
  const size_t row = m_height - 1 - static_cast<size_t>(y);  // bottom-up
  return m_frames[m_current].pixels.data() + (row * m_width + x) * bpp;
}

BYTE CxImage::GetPixelIndex(long x, long y) const {
  const BYTE* p = PixelAt(x, y);
  // Index 0 is also the answer outside the picture and for true-colour pictures, so it does not
  // prove that a pixel uses entry 0.
  return p && !m_palette.empty() ? p[0] : 0;
}

RGBQUAD CxImage::GetPixelColor(long x, long y) const {
  const BYTE* p = PixelAt(x, y);
  if (!p) return RGBQUAD{0, 0, 0, 0};
  if (!m_palette.empty()) {
    RGBQUAD c = GetPaletteColor(p[0]);
    // The reserved byte carries alpha here, taken from the transparent index and not from the
    // palette entry, to agree with AlphaGet.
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

