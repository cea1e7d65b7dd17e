// The table and the window around it: cloth, light pool, corner ornaments, chrome bands.
#include <cmath>

#include "tools/skinbuilder/Look.h"

namespace skin {
namespace {

// The table cloth: a felt tile whose weave repeats seamlessly at its own size.
void PaintCloth(Canvas& c, const ManifestEntry& e, int) {
  cairo_t* cr = c.cr();
  const int w = c.Width(), h = c.Height();
  const uint32_t base = e.ColorArg("color", 0x1E6B45);
  SetColor(cr, base);
  cairo_paint(cr);
  // A fixed pseudo-random speckle: the same every build, periodic by construction.
  uint32_t seed = 12345;
  for (int i = 0; i < w * h / 6; ++i) {
    seed = seed * 1103515245 + 12345;
    const int x = (seed >> 8) % w;
    seed = seed * 1103515245 + 12345;
    const int y = (seed >> 8) % h;
    const bool light = (seed >> 20) & 1;
    SetColor(cr, light ? Lighter(base, 0.12) : Darker(base, 0.12), 0.6);
    cairo_rectangle(cr, x, y, 1, 1);
    cairo_fill(cr);
  }
}

// A soft pool of light, brightest in the middle and fully transparent at the rim.
void PaintHalo(Canvas& c, const ManifestEntry& e, int) {
  cairo_t* cr = c.cr();
  const double w = c.Width(), h = c.Height();
  const uint32_t color = e.ColorArg("color", 0x9BE3B0);
  cairo_pattern_t* p = cairo_pattern_create_radial(w / 2, h / 2, 0, w / 2, h / 2, std::min(w, h) / 2);
  const double r = ((color >> 16) & 0xff) / 255.0, g = ((color >> 8) & 0xff) / 255.0,
               b = (color & 0xff) / 255.0;
  cairo_pattern_add_color_stop_rgba(p, 0, r, g, b, 0.35);
  cairo_pattern_add_color_stop_rgba(p, 0.6, r, g, b, 0.12);
  cairo_pattern_add_color_stop_rgba(p, 1, r, g, b, 0);
  cairo_set_source(cr, p);
  cairo_paint(cr);
  cairo_pattern_destroy(p);
}

// A corner ornament: two gilt strokes along the edges meeting in a knot. corner = LT,
// RT, LB or RB says which corner of the view it sits in.
void PaintCorner(Canvas& c, const ManifestEntry& e, int) {
  cairo_t* cr = c.cr();
  const double w = c.Width(), h = c.Height();
  const std::string corner = e.Arg("corner", "LT");
  cairo_save(cr);
  if (corner[0] == 'R') {
    cairo_translate(cr, w, 0);
    cairo_scale(cr, -1, 1);
  }
  if (corner[1] == 'B') {
    cairo_translate(cr, 0, h);
    cairo_scale(cr, 1, -1);
  }
  const uint32_t gold = e.ColorArg("color", 0xD8B45A);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  for (int i = 0; i < 2; ++i) {
    const double d = 4 + i * 7;
    cairo_move_to(cr, d, h * 0.95);
    cairo_line_to(cr, d, d);
    cairo_line_to(cr, w * 0.95, d);
    SetColor(cr, gold, i ? 0.55 : 0.9);
    cairo_set_line_width(cr, i ? 1.5 : 3);
    cairo_stroke(cr);
  }
  cairo_arc(cr, 18, 18, 6, 0, 2 * M_PI);
  SetColor(cr, gold);
  cairo_fill(cr);
  cairo_arc(cr, 18, 18, 3, 0, 2 * M_PI);
  SetColor(cr, 0x7A1E1E);
  cairo_fill(cr);
  cairo_restore(cr);
}

// A band of the window chrome: a vertical or horizontal gradient between two colours.
void PaintBand(Canvas& c, const ManifestEntry& e, int) {
  cairo_t* cr = c.cr();
  const double w = c.Width(), h = c.Height();
  const uint32_t from = e.ColorArg("color", 0x2E7D4F), to = e.ColorArg("color2", Darker(from, 0.3));
  const bool across = e.Arg("dir") == "across";
  cairo_pattern_t* p = across ? cairo_pattern_create_linear(0, 0, w, 0)
                              : cairo_pattern_create_linear(0, 0, 0, h);
  auto stop = [&](double at, uint32_t col) {
    cairo_pattern_add_color_stop_rgb(p, at, ((col >> 16) & 0xff) / 255.0,
                                     ((col >> 8) & 0xff) / 255.0, (col & 0xff) / 255.0);
  };
  stop(0, from);
  stop(1, to);
  cairo_rectangle(cr, 0, 0, w, h);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
  if (!e.Arg("text").empty())
    DrawText(cr, e.Arg("text"), w / 2, h / 2, h * 0.55, e.ColorArg("ink", 0xFFFFFF), w * 0.9);
}

}  // namespace

void AddTableLooks(LookTable& t) {
  t.pictures["table.cloth"] = PaintCloth;
  t.pictures["table.halo"] = PaintHalo;
  t.pictures["table.corner"] = PaintCorner;
  t.pictures["band"] = PaintBand;
}

}  // namespace skin
