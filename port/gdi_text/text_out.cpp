// Drawing and measuring text on DCs.
#include <algorithm>
#include <mutex>

#include "port/gdi_text/font_library.h"

using namespace port::detail;
using namespace port::text;

namespace {

// COLORREF keeps red in its lowest byte while the surface value keeps blue there, so the outer two
// swap: RGB(255, 128, 0) is 0x0080FF as a COLORREF and becomes 0xFF8000.
uint32_t RgbOf(COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }

// Mixes each 8-bit channel by coverage, 0 giving `under` and 255 giving `over`. Adding 127 before
// the division rounds to nearest: 0 under 255 at coverage 128 is (32640 + 127) / 255 = 128. The
// top byte of the result is zero.
uint32_t Blend(uint32_t under, uint32_t over, int coverage) {
  uint32_t out = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const uint32_t a = (under >> shift) & 255, b = (over >> shift) & 255;
    out |= ((a * (255 - coverage) + b * coverage + 127) / 255) << shift;
  }
  return out;
}

// Draws the code points with the DC's state; `clip` (device coordinates) limits it further.
BOOL DrawCodePoints(HDC dc, int x, int y, const std::vector<uint32_t>& text, const RECT* fillRect,
                    const RECT* clipRect, const INT* dx) {
  auto d = FindGdiAs<DcObject>(dc);
  DrawTarget t;
  if (!d || !ResolveTarget(dc, t)) return FALSE;
  const FontSpec spec = SpecOfDc(dc);
  const LineMetrics m = MetricsOf(spec);
  std::vector<std::shared_ptr<const Glyph>> glyphs;
  // All glyphs are fetched before the surface mutex is taken, so rendering a new glyph does not
  // hold up other users of the surface and the font library's lock is not nested inside this one.
  glyphs.reserve(text.size());
  for (uint32_t cp : text) glyphs.push_back(GlyphOf(spec, cp));
  {
    // Stays empty for a target without a surface. Otherwise it is held to the end of this block,
    // and the view is rebuilt and the clip cut to its size under the mutex, which keeps the pixel
    // writes below within the surface.
    std::unique_lock<std::mutex> lock;
    if (t.surface) {
      lock = std::unique_lock<std::mutex>(t.surface->mutex);
      t.view = SurfaceView(*t.surface);
      RECT bounds{0, 0, t.view.width, t.view.height};
      IntersectRect(&t.clip, &t.clip, &bounds);
    }
    if (!t.view.Valid()) return FALSE;
    auto toDevice = [&](const RECT& r) {
      return RECT{r.left + t.offset.x, r.top + t.offset.y, r.right + t.offset.x, r.bottom + t.offset.y};
    };
    RECT clip = t.clip;
    // The rectangle is painted once before any glyph, so it shows even when there is no text. It
    // also switches off the cell backgrounds in the loop, which would only repeat it.
    if (fillRect) {
      RECT fill, r = toDevice(*fillRect);
      if (IntersectRect(&fill, &r, &t.clip))
        for (int yy = fill.top; yy < fill.bottom; ++yy)
          for (int xx = fill.left; xx < fill.right; ++xx) t.view.Set(xx, yy, RgbOf(d->bkColor));
    }
    if (clipRect) {
      RECT r = toDevice(*clipRect);
      IntersectRect(&clip, &clip, &r);
    }
    const uint32_t ink = RgbOf(d->textColor);
    int pen = x + t.offset.x;
    const int top = y + t.offset.y, baseline = top + m.ascent;
    for (size_t i = 0; i < glyphs.size(); ++i) {
      const Glyph& g = *glyphs[i];
      // Caller-supplied advances replace the glyph's own, so `dx` must hold one entry per code
      // point, not one per byte.
      const int advance = dx ? dx[i] : g.advance;
      if (d->bkMode == OPAQUE && !fillRect) {
        RECT cell{pen, top, pen + advance, top + m.ascent + m.descent}, fill;
        if (IntersectRect(&fill, &cell, &clip))
          for (int yy = fill.top; yy < fill.bottom; ++yy)
            for (int xx = fill.left; xx < fill.right; ++xx) t.view.Set(xx, yy, RgbOf(d->bkColor));
      }
      for (int r = 0; r < g.rows; ++r) {
        // `g.top` counts upwards from the baseline while rows run downwards: with a baseline of 22
        // and a top of 9, row 0 lands on y = 13.
        const int py = baseline - g.top + r;
        if (py < clip.top || py >= clip.bottom) continue;
        for (int c = 0; c < g.width; ++c) {
          const int px = pen + g.left + c;
          const int cov = g.coverage[size_t(r) * g.width + c];
          if (!cov || px < clip.left || px >= clip.right) continue;
          // Full coverage writes the ink directly and saves reading the pixel back; partial
          // coverage mixes with whatever is there, including the background just painted.
          t.view.Set(px, py, cov == 255 ? ink : Blend(t.view.Get(px, py), ink, cov));
        }
      }
      // Each glyph underlines its whole advance rather than its bitmap width, so the pieces join
      // into one line and run beneath blanks too.
      if (spec.underline) {
        for (int k = 0; k < m.underlineThick; ++k) {
          const int py = baseline + m.underlinePos + k;
          if (py < clip.top || py >= clip.bottom) continue;
          for (int px = std::max<int>(pen, clip.left); px < std::min<int>(pen + advance, clip.right); ++px)
            t.view.Set(px, py, ink);
        }
      }
      pen += advance;
    }
  }
  MarkDrawn(t);
  return TRUE;
}

}  // namespace

BOOL WINAPI TextOutA(HDC dc, int x, int y, LPCSTR text, int count) {
  if (!text || count < 0) return FALSE;
  return DrawCodePoints(dc, x, y, DecodeAnsi(text, count), nullptr, nullptr, nullptr);
}

BOOL WINAPI ExtTextOutA(HDC dc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT count,
                        const INT* dx) {
  const std::vector<uint32_t> cps = DecodeAnsi(text, static_cast<int>(count));
  const bool clipped = rect && (options & ETO_CLIPPED);
  const bool opaque = rect && (options & ETO_OPAQUE);
  // The advances given are per byte; a double-byte character takes the first of its two.
  std::vector<INT> perChar;
  if (dx && text) {
    for (UINT i = 0; i < count;) {
      // A high byte at the very end has no partner and counts as a character by itself, in step
      // with DecodeAnsi turning it into a single '?'.
      const bool lead = static_cast<unsigned char>(text[i]) >= 0x80 && i + 1 < count;
      // Both entries of a double-byte character are added: advances {6, 6, 7} for one such
      // character and a letter become {12, 7}.
      perChar.push_back(dx[i] + (lead ? dx[i + 1] : 0));
      i += lead ? 2 : 1;
    }
  }
  // The advances are passed on only if they match the code points one to one, since DrawCodePoints
  // indexes them by glyph without a check; otherwise the glyphs' own advances apply.
  return DrawCodePoints(dc, x, y, cps, opaque ? rect : nullptr, clipped ? rect : nullptr,
                        perChar.size() == cps.size() && !perChar.empty() ? perChar.data() : nullptr);
}

BOOL WINAPI GetTextExtentPoint32A(HDC dc, LPCSTR text, int count, LPSIZE size) {
  if (!size || count < 0 || !FindGdiAs<DcObject>(dc)) return FALSE;
  const FontSpec spec = SpecOfDc(dc);
  const LineMetrics m = MetricsOf(spec);
  LONG width = 0;
  // Sums the same advances DrawCodePoints steps by when it has no `dx`, so the measured width is
  // where the pen ends up.
  for (uint32_t cp : DecodeAnsi(text, count)) width += GlyphOf(spec, cp)->advance;
  size->cx = width;
  size->cy = m.ascent + m.descent;
  return TRUE;
}

BOOL WINAPI GetTextMetricsA(HDC dc, TEXTMETRICA* tm) {
  if (!tm || !FindGdiAs<DcObject>(dc)) return FALSE;
  const FontSpec spec = SpecOfDc(dc);
  const LineMetrics m = MetricsOf(spec);
  *tm = TEXTMETRICA{};
  tm->tmAscent = m.ascent;
  tm->tmDescent = m.descent;
  tm->tmHeight = m.ascent + m.descent;
  // The part of the line height beyond the character height: ascent 13 and descent 3 with 12-pixel
  // characters give 4. It is held at zero for a face whose line is shorter than that.
  tm->tmInternalLeading = std::max(0, tm->tmHeight - spec.emPixels);
  tm->tmAveCharWidth = GlyphOf(spec, 'x')->advance;
  // A wide Latin capital and a full-width Chinese character stand in for a search through the
  // whole face.
  tm->tmMaxCharWidth = std::max(GlyphOf(spec, 'W')->advance, GlyphOf(spec, 0x4E2D)->advance);
  tm->tmWeight = spec.bold ? FW_BOLD : FW_NORMAL;
  tm->tmItalic = spec.italic;
  tm->tmUnderlined = spec.underline;
  tm->tmFirstChar = 0x20;
  tm->tmLastChar = 0xFF;
  tm->tmDefaultChar = '?';
  tm->tmBreakChar = ' ';
  tm->tmCharSet = GB2312_CHARSET;
  tm->tmPitchAndFamily = VARIABLE_PITCH;
  tm->tmDigitizedAspectX = tm->tmDigitizedAspectY = 96;
  return TRUE;
}
