// Where the text painter gets its glyphs: one character at a time, drawn white on black
// at the top-left of a square 32-bit cell, so that a pixel's red byte is the glyph's
// coverage there. GdiGlyphSource draws them with GDI; tests give the painter their own.
#pragma once

#include <cstdint>

namespace Tarvex {

class CGlyphSource {
 public:
  virtual ~CGlyphSource() = default;
  // False when no cell could be made (the painter then draws nothing).
  virtual bool IsReady() const = 0;
  // Selects the font for the next glyphs; the face is a GBK name.
  virtual void SetFont(int size, int weight, const char* face, bool italic, bool underline) = 0;
  // Draws the 1 or 2 bytes of one character into the cell; the cell's pixels (rows of
  // GetCellSide() pixels, top first) or NULL.
  virtual const uint8_t* RenderGlyph(const char* bytes, int count) = 0;
  // Blackens the top-left w x h pixels of the cell again.
  virtual void ClearCell(int width, int height) = 0;
  virtual int GetCellSide() const = 0;
};

}  // namespace Tarvex
