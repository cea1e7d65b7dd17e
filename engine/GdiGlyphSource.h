// Glyphs drawn with GDI: a memory DC with a top-down 32-bit DIB section of 300 x 300
// pixels, background 0, text colour white, and the font made by CreateFontA.
#pragma once

#include "engine/GlyphSource.h"
#include "port/win32_types.h"

namespace Tarvex {

class GdiGlyphSource : public CGlyphSource {
 public:
  static constexpr int kCellSide = 300;

  // Makes the DC and the DIB; a failure is logged and shown in an error box.
  GdiGlyphSource();
  ~GdiGlyphSource() override;
  GdiGlyphSource(const GdiGlyphSource&) = delete;
  GdiGlyphSource& operator=(const GdiGlyphSource&) = delete;

  bool IsReady() const override { return m_pCell != nullptr; }
  void SetFont(int size, int weight, const char* face, bool italic, bool underline) override;
  const uint8_t* RenderGlyph(const char* bytes, int count) override;
  void ClearCell(int width, int height) override;
  int GetCellSide() const override { return kCellSide; }

 private:
  void Release();

  HDC m_hDC = nullptr;
  HBITMAP m_hDib = nullptr;
  HGDIOBJ m_hOldBitmap = nullptr;
  HFONT m_hFont = nullptr;
  HGDIOBJ m_hOldFont = nullptr;
  uint8_t* m_pCell = nullptr;
};

}  // namespace Tarvex
