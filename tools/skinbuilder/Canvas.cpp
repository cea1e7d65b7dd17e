/*
 * Wraps a cairo image surface and supplies the colour, shape and text helpers that the painters
 * draw with. A Canvas owns its surface and context; painters draw through the context, and
 * StraightBgra then turns the result into plain bytes. Colours are 0xRRGGBB numbers with alpha
 * passed separately. RoundedRect only adds a path, which a later fill or stroke uses up, so a
 * shape needed twice must be built again or preserved.
 */
#include "tools/skinbuilder/Canvas.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "tools/skinbuilder/FontFace.h"

namespace skin {

// A size below 1 becomes 1, so there is always at least one pixel to draw on.
Canvas::Canvas(int width, int height)
    : m_width(std::max(width, 1)), m_height(std::max(height, 1)) {
  m_surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, m_width, m_height);
  m_cr = cairo_create(m_surface);
}

// The source is left with null pointers, which its destructor skips, so surface and context are
// released once.
Canvas::Canvas(Canvas&& other) noexcept
    : m_width(other.m_width), m_height(other.m_height),
      m_surface(std::exchange(other.m_surface, nullptr)), m_cr(std::exchange(other.m_cr, nullptr)) {}

Canvas::~Canvas() {
  if (m_cr) cairo_destroy(m_cr);
  if (m_surface) cairo_surface_destroy(m_surface);
}

std::vector<uint8_t> Canvas::StraightBgra() const {
  // Pending drawing must reach the memory before it is read directly.
  cairo_surface_flush(m_surface);
  const uint8_t* data = cairo_image_surface_get_data(m_surface);
  const int stride = cairo_image_surface_get_stride(m_surface);
  std::vector<uint8_t> out(static_cast<size_t>(m_width) * m_height * 4);
  for (int y = 0; y < m_height; ++y) {
    // Rows are stepped by the stride, since cairo may pad them beyond width * 4 bytes.
    const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
    for (int x = 0; x < m_width; ++x) {
      const uint32_t p = row[x];  // premultiplied ARGB in native order
      const uint32_t a = p >> 24;
      uint32_t r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
      // Undoes the premultiplication, rounding to nearest: alpha 128 with a stored red of 64 gives
      // (64 * 255 + 64) / 128 = 128. Alpha 255 needs no change, and alpha 0 would divide by zero.
      if (a != 0 && a != 255) {
        r = std::min<uint32_t>(255, (r * 255 + a / 2) / a);
        g = std::min<uint32_t>(255, (g * 255 + a / 2) / a);
        b = std::min<uint32_t>(255, (b * 255 + a / 2) / a);
      }
      uint8_t* o = &out[(static_cast<size_t>(y) * m_width + x) * 4];
      o[0] = static_cast<uint8_t>(b);
      o[1] = static_cast<uint8_t>(g);
      o[2] = static_cast<uint8_t>(r);
      o[3] = static_cast<uint8_t>(a);
    }
  }
  return out;
}

void SetColor(cairo_t* cr, uint32_t rgb, double alpha) {
  cairo_set_source_rgba(cr, ((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0,
                        (rgb & 0xff) / 255.0, alpha);
}

// Blends each channel by itself: t = 0 gives a, t = 1 gives b, and 0 towards 255 at 0.2 gives 51.
// Keep t between 0 and 1, or a channel leaves its eight bits and spills into its neighbour.
uint32_t Mix(uint32_t a, uint32_t b, double t) {
  auto ch = [&](int shift) {
    double va = (a >> shift) & 0xff, vb = (b >> shift) & 0xff;
    return static_cast<uint32_t>(std::lround(va + (vb - va) * t)) << shift;
  };
  return ch(16) | ch(8) | ch(0);
}

uint32_t Lighter(uint32_t rgb, double t) { return Mix(rgb, 0xffffff, t); }
uint32_t Darker(uint32_t rgb, double t) { return Mix(rgb, 0x000000, t); }

void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
  r = std::max(0.0, std::min(r, std::min(w, h) / 2));
  // Without a new sub-path, cairo would draw a line from the current point to the first corner.
  // The arcs then go clockwise from the top right, and cairo adds the straight edges between them.
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, x + r, y + r, r, M_PI, 1.5 * M_PI);
  cairo_close_path(cr);
}

void FillVertical(cairo_t* cr, double y, double h, uint32_t top, uint32_t bottom, double alpha) {
  // The gradient spans y to y + h whatever the path's own extent; beyond those ends the end
  // colours continue.
  cairo_pattern_t* p = cairo_pattern_create_linear(0, y, 0, y + h);
  auto stop = [&](double at, uint32_t c) {
    cairo_pattern_add_color_stop_rgba(p, at, ((c >> 16) & 0xff) / 255.0, ((c >> 8) & 0xff) / 255.0,
                                      (c & 0xff) / 255.0, alpha);
  };
  stop(0, top);
  stop(1, bottom);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  // The context holds its own reference to the pattern, so only ours is dropped here.
  cairo_pattern_destroy(p);
}

void Plate(cairo_t* cr, double x, double y, double w, double h, double r, uint32_t top,
           uint32_t bottom, uint32_t rim, double rimWidth, double alpha) {
  RoundedRect(cr, x, y, w, h, r);
  FillVertical(cr, y, h, top, bottom, alpha);
  // The fill used up the path. The rim is stroked opaque whatever alpha is, and half its width
  // falls outside the rectangle.
  RoundedRect(cr, x, y, w, h, r);
  SetColor(cr, rim);
  cairo_set_line_width(cr, rimWidth);
  cairo_stroke(cr);
}

double TextWidth(cairo_t* cr, const std::string& utf8, double size) {
  cairo_save(cr);
  cairo_set_font_face(cr, CjkFontFace());
  cairo_set_font_size(cr, size);
  cairo_text_extents_t ext;
  cairo_text_extents(cr, utf8.c_str(), &ext);
  cairo_restore(cr);
  // This is the advance, including the space around the glyphs, whereas DrawText fits and centres
  // by the ink.
  return ext.x_advance;
}

void DrawText(cairo_t* cr, const std::string& utf8, double cx, double cy, double size,
              uint32_t rgb, double maxWidth, bool outline, uint32_t outlineRgb) {
  if (utf8.empty()) return;
  cairo_save(cr);
  cairo_set_font_face(cr, CjkFontFace());
  cairo_set_font_size(cr, size);
  cairo_text_extents_t ext;
  cairo_text_extents(cr, utf8.c_str(), &ext);
  // Text too wide is shrunk in proportion: 120 wide at size 20 with a limit of 60 becomes size 10.
  // It is measured again because the bearings change too. A limit of 0 or less means none.
  if (maxWidth > 0 && ext.width > maxWidth) {
    size *= maxWidth / ext.width;
    cairo_set_font_size(cr, size);
    cairo_text_extents(cr, utf8.c_str(), &ext);
  }
  // Centred on the ink, so a lone glyph sits in the middle whatever its bearings.
  const double x = cx - ext.width / 2 - ext.x_bearing;
  // The bearing is negative for ink above the baseline: cy 20, height 10 and bearing -10 put the
  // baseline at 25.
  const double y = cy - ext.height / 2 - ext.y_bearing;
  cairo_move_to(cr, x, y);
  cairo_text_path(cr, utf8.c_str());
  // The outline goes first, so the fill covers its inner half and the strokes keep their weight.
  if (outline) {
    SetColor(cr, outlineRgb);
    cairo_set_line_width(cr, std::max(1.0, size / 8));
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke_preserve(cr);
  }
  SetColor(cr, rgb);
  cairo_fill(cr);
  cairo_restore(cr);
}

std::vector<std::string> Utf8Chars(const std::string& utf8) {
  std::vector<std::string> out;
  for (size_t i = 0; i < utf8.size();) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    // The lead byte tells the character's length, so the text must be valid UTF-8: "a麻" splits
    // into pieces of one and three bytes.
    size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    out.push_back(utf8.substr(i, n));
    i += n;
  }
  return out;
}

}  // namespace skin
