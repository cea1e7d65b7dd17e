/*
 * Renders single characters through GDI into a bitmap whose pixels the caller reads directly. The
 * constructor ties bitmap and DC together, SetFont swaps the font in that DC, and RenderGlyph
 * returns the same cell each time. A caller therefore uses the pixels before the next glyph and
 * blackens them with ClearCell in between.
 */
#include "engine/GdiGlyphSource.h"

#include <algorithm>
#include <cstring>

#include "engine/EngineLog.h"
#include "engine/WindowHelpers.h"
#include "port/win32.h"

namespace Tarvex {

GdiGlyphSource::GdiGlyphSource() {
  m_hDC = ::CreateCompatibleDC(nullptr);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = kCellSide;
  info.bmiHeader.biHeight = -kCellSide;  // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  m_hDib = ::CreateDIBSection(m_hDC, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  // On this path m_pCell stays null, so IsReady answers false and the drawing calls do nothing.
  if (!m_hDib || !bits) {
    WriteDailyLog("字体创建错误，m_hBitmap==NULL||m_data==NULL");
    ShowLastErrorBox("字体创建");
    return;
  }
  m_pCell = static_cast<uint8_t*>(bits);
  m_hOldBitmap = ::SelectObject(m_hDC, m_hDib);
  ::SetBkColor(m_hDC, 0);
  ::SetTextColor(m_hDC, 0xffffff);
}

GdiGlyphSource::~GdiGlyphSource() { Release(); }

void GdiGlyphSource::Release() {
  if (m_hDC) {
    // GDI objects should not be deleted while selected into a DC, so the original ones go back in
    // first.
    if (m_hOldFont) ::SelectObject(m_hDC, m_hOldFont);
    if (m_hOldBitmap) ::SelectObject(m_hDC, m_hOldBitmap);
  }
  if (m_hFont) ::DeleteObject(m_hFont);
  if (m_hDib) ::DeleteObject(m_hDib);
  if (m_hDC) ::DeleteDC(m_hDC);
  m_hFont = nullptr;
  m_hDib = nullptr;
  m_hDC = nullptr;
  m_pCell = nullptr;
  m_hOldFont = m_hOldBitmap = nullptr;
}

void GdiGlyphSource::SetFont(int size, int weight, const char* face, bool italic, bool underline) {
  if (!m_hDC) return;
  // A negative height asks GDI for the character height without internal leading.
  HFONT font = ::CreateFontA(-size, 0, 0, 0, weight, italic, underline, 0, GB2312_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, PROOF_QUALITY, VARIABLE_PITCH, face);
  // When creation fails, the font selected before stays in use.
  if (!font) return;
  HGDIOBJ previous = ::SelectObject(m_hDC, font);
  // Only the first replaced font is the DC's own; later ones are ours and are deleted below, once
  // the new font has taken their place.
  if (!m_hOldFont) m_hOldFont = previous;
  if (m_hFont) ::DeleteObject(m_hFont);
  m_hFont = font;
}

const uint8_t* GdiGlyphSource::RenderGlyph(const char* bytes, int count) {
  if (!m_pCell) return nullptr;
  ::TextOutA(m_hDC, 0, 0, bytes, count);
  return m_pCell;
}

void GdiGlyphSource::ClearCell(int width, int height) {
  if (!m_pCell) return;
  const int w = std::clamp(width, 0, kCellSide), h = std::clamp(height, 0, kCellSide);
  // A row of the cell is 300 * 4 = 1200 bytes, whatever width is cleared.
  for (int y = 0; y < h; ++y) std::memset(m_pCell + size_t(y) * kCellSide * 4, 0, size_t(w) * 4);
}

}  // namespace Tarvex
