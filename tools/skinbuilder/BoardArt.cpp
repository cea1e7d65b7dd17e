// Boards and frames: rounded boards with a title, the nine-part dialog templates, striped
// row pictures and divider lines.
#include <sstream>

#include "tools/skinbuilder/Look.h"

namespace skin {
namespace {

std::vector<uint32_t> ColorList(const std::string& list, uint32_t fallback) {
  std::vector<uint32_t> out;
  std::stringstream in(list);
  std::string item;
  while (std::getline(in, item, ','))
    if (item.size() == 7 && item[0] == '#') out.push_back(std::stoul(item.substr(1), nullptr, 16));
  if (out.empty()) out.push_back(fallback);
  return out;
}

// A board: a rounded plate with a rim, an optional title band and a caption. Frames of a
// seat board are normal, banker (gilt rim) and hovered (lighter).
void PaintPanel(Canvas& c, const ManifestEntry& e, int frame) {
  cairo_t* cr = c.cr();
  const double w = c.Width(), h = c.Height();
  uint32_t base = e.ColorArg("color", 0x245C3D);
  uint32_t rim = e.ColorArg("rim", 0xC9A45C);
  if (e.Arg("states") == "seat") {
    if (frame == 1) rim = 0xFFD700;
    if (frame == 2) base = Lighter(base, 0.2);
  }
  const double r = e.RealArg("radius", std::min(12.0, std::min(w, h) / 4));
  const double alpha = e.RealArg("alpha", 0.94);
  Plate(cr, 1, 1, w - 2, h - 2, r, Lighter(base, 0.15), Darker(base, 0.15), rim, 2, alpha);
  const double band = e.RealArg("band", 0);
  if (band > 0) {
    cairo_save(cr);
    RoundedRect(cr, 1, 1, w - 2, h - 2, r);
    cairo_clip(cr);
    cairo_rectangle(cr, 0, 0, w, band);
    FillVertical(cr, 0, band, Lighter(rim, 0.2), Darker(rim, 0.2));
    cairo_restore(cr);
  }
  const std::string title = e.Arg("title");
  if (!title.empty())
    DrawText(cr, title, w / 2, band > 0 ? band / 2 : std::min(h / 2, 20.0),
             band > 0 ? band * 0.6 : std::min(h * 0.5, 18.0), e.ColorArg("ink", 0xFFF4D0), w - 8);
}

// A dialog template: frame 0 is the frame around a fully transparent client hole that
// crosses the middle column and row; frame 1 is the client background.
void PaintTemplate(Canvas& c, const ManifestEntry& e, int frame) {
  cairo_t* cr = c.cr();
  const double w = c.Width(), h = c.Height();
  const double top = e.IntArg("top", 26), side = e.IntArg("side", 6);
  const uint32_t base = e.ColorArg("color", 0x2F6B4A);
  if (frame == 1) {
    SetColor(cr, e.ColorArg("client", 0xF4F1E6));
    cairo_paint(cr);
    return;
  }
  Plate(cr, 0.5, 0.5, w - 1, h - 1, 6, Lighter(base, 0.25), Darker(base, 0.2), Darker(base, 0.5), 1);
  // The title band's sheen.
  cairo_rectangle(cr, 2, 2, w - 4, top * 0.45);
  SetColor(cr, 0xFFFFFF, 0.15);
  cairo_fill(cr);
  // The hole: cleared to alpha 0, so the dialog finds its client by transparency.
  cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
  cairo_rectangle(cr, side, top, w - 2 * side, h - top - side);
  cairo_fill(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
}

// Rows: one flat colour per frame ("colors" lists them), with a faint rule at the bottom.
void PaintRows(Canvas& c, const ManifestEntry& e, int frame) {
  cairo_t* cr = c.cr();
  const double w = c.Width(), h = c.Height();
  const std::vector<uint32_t> colors = ColorList(e.Arg("colors"), 0xEAF2E4);
  const uint32_t color = colors[frame % colors.size()];
  cairo_rectangle(cr, 0, 0, w, h);
  FillVertical(cr, 0, h, Lighter(color, 0.1), color, e.RealArg("alpha", 1.0));
  if (e.Arg("rule", "1") == "1" && h > 4) {
    cairo_rectangle(cr, 0, h - 1, w, 1);
    SetColor(cr, Darker(color, 0.2));
    cairo_fill(cr);
  }
}

// A divider: a line along the picture's long side with a highlight beside it.
void PaintLine(Canvas& c, const ManifestEntry& e, int) {
  cairo_t* cr = c.cr();
  const double w = c.Width(), h = c.Height();
  const uint32_t color = e.ColorArg("color", 0x8FAF8F);
  const bool vertical = h >= w;
  cairo_rectangle(cr, 0, 0, vertical ? std::max(1.0, w / 2) : w, vertical ? h : std::max(1.0, h / 2));
  SetColor(cr, color);
  cairo_fill(cr);
  if (vertical ? w >= 2 : h >= 2) {
    cairo_rectangle(cr, vertical ? w / 2 : 0, vertical ? 0 : h / 2, vertical ? w / 2 : w,
                    vertical ? h : h / 2);
    SetColor(cr, 0xFFFFFF, 0.6);
    cairo_fill(cr);
  }
}

}  // namespace

void AddBoardLooks(LookTable& t) {
  t.pictures["panel"] = PaintPanel;
  t.pictures["template"] = PaintTemplate;
  t.pictures["rows"] = PaintRows;
  t.pictures["line"] = PaintLine;
}

}  // namespace skin
