// Internal to port/: the FreeType side of GDI text. Faces are opened once per file, glyphs
// are rendered once per (file, size, style, code point) and kept in a process-wide cache.
// Every function takes the library's lock itself.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "port/gdi/gdi_objects.h"
#include "port/win32.h"

namespace port::text {

// The font object behind an HFONT.
struct FontObject : detail::GdiObject {
  LOGFONTA logFont{};
};

// A font resolved to a file and a pixel size.
struct FontSpec {
  std::string file;
  int emPixels = 12;  // character height
  bool bold = false;
  bool italic = false;
  bool underline = false;
};

struct Glyph {
  int left = 0;     // bitmap offset from the pen
  int top = 0;      // bitmap top above the baseline
  int width = 0;
  int rows = 0;
  int advance = 0;  // pixels
  std::vector<uint8_t> coverage;  // width x rows, 0-255
};

struct LineMetrics {
  int ascent = 0;
  int descent = 0;
  int underlinePos = 0;    // below the baseline
  int underlineThick = 1;
  bool loaded = false;     // the face file opened
};

// The description of the font selected in `dc` (12-pixel default face without one of ours).
FontSpec SpecOfDc(HDC dc);
FontSpec SpecOfFont(const LOGFONTA& lf);
LineMetrics MetricsOf(const FontSpec& spec);
// The rendered glyph (shared, never changed); an empty glyph with a plain advance when
// the face cannot be opened.
std::shared_ptr<const Glyph> GlyphOf(const FontSpec& spec, uint32_t codePoint);

// Code points of GBK bytes; a lead byte without its trail byte becomes '?'.
std::vector<uint32_t> DecodeAnsi(const char* text, int count);

}  // namespace port::text
