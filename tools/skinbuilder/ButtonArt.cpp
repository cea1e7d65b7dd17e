// Buttons: stand buttons with their four states (normal, hover, pressed, disabled), check
// boxes (unchecked, checked), and the faces they carry: a caption, an arrow or a glyph.
#include <cmath>

#include "tools/skinbuilder/Look.h"

namespace skin {
namespace {

// The values are the frame numbers of a button picture, so their order must not change.
enum State { kNormal = 0, kHover = 1, kPressed = 2, kDisabled = 3 };

uint32_t Grey(uint32_t rgb) {
  // The weights add up to 100, so white stays 255. Pure red gives 255 * 30 / 100 = 76, and the mix
  // then moves it 40 percent towards 176, to 116 in each channel.
  const uint32_t y = (((rgb >> 16) & 0xff) * 30 + ((rgb >> 8) & 0xff) * 59 + (rgb & 0xff) * 11) / 100;
  return Mix(y << 16 | y << 8 | y, 0xB0B0B0, 0.4);
}

// A glyph drawn in code rather than from the font: arrows, crosses and the like.
void DrawSymbol(cairo_t* cr, const std::string& symbol, double cx, double cy, double s, uint32_t ink) {
  // Colour, line width, caps and joins stay set on the context after the call. A name that matches
  // no branch below draws nothing.
  SetColor(cr, ink);
  cairo_set_line_width(cr, std::max(1.5, s * 0.16));
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  // All shapes are given in fractions of r, half the symbol's size, so they scale together.
  const double r = s / 2;
  if (symbol == "cross") {
    cairo_move_to(cr, cx - r * 0.6, cy - r * 0.6);
    cairo_line_to(cr, cx + r * 0.6, cy + r * 0.6);
    cairo_move_to(cr, cx + r * 0.6, cy - r * 0.6);
    cairo_line_to(cr, cx - r * 0.6, cy + r * 0.6);
    cairo_stroke(cr);
  } else if (symbol == "up" || symbol == "down" || symbol == "left" || symbol == "right") {
    // The arrow below is drawn pointing right and then turned. Cairo's y axis runs downwards, so a
    // negative quarter turn points up.
    const double a = symbol == "up" ? -M_PI / 2 : symbol == "down" ? M_PI / 2 : symbol == "left" ? M_PI : 0;
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, a);
    cairo_move_to(cr, r * 0.55, 0);
    cairo_line_to(cr, -r * 0.4, -r * 0.6);
    cairo_line_to(cr, -r * 0.4, r * 0.6);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_restore(cr);
  } else if (symbol == "min") {
    cairo_move_to(cr, cx - r * 0.6, cy + r * 0.4);
    cairo_line_to(cr, cx + r * 0.6, cy + r * 0.4);
    cairo_stroke(cr);
  } else if (symbol == "max") {
    cairo_rectangle(cr, cx - r * 0.6, cy - r * 0.5, r * 1.2, r * 1.0);
    cairo_stroke(cr);
  } else if (symbol == "restore") {
    cairo_rectangle(cr, cx - r * 0.6, cy - r * 0.2, r * 0.9, r * 0.75);
    // The rear window is an open line that starts on the front window's top edge and ends on its
    // right edge at 0.3 r, so the part hidden behind the front one is never drawn.
    cairo_move_to(cr, cx - r * 0.3, cy - r * 0.2);
    cairo_line_to(cr, cx - r * 0.3, cy - r * 0.55);
    cairo_line_to(cr, cx + r * 0.6, cy - r * 0.55);
    cairo_line_to(cr, cx + r * 0.6, cy + r * 0.25);
    cairo_line_to(cr, cx + r * 0.3, cy + r * 0.25);
    cairo_stroke(cr);
  } else if (symbol == "speaker" || symbol == "mute") {
    cairo_move_to(cr, cx - r * 0.7, cy - r * 0.25);
    cairo_line_to(cr, cx - r * 0.35, cy - r * 0.25);
    cairo_line_to(cr, cx + r * 0.05, cy - r * 0.65);
    cairo_line_to(cr, cx + r * 0.05, cy + r * 0.65);
    cairo_line_to(cr, cx - r * 0.35, cy + r * 0.25);
    cairo_line_to(cr, cx - r * 0.7, cy + r * 0.25);
    cairo_close_path(cr);
    cairo_fill(cr);
    if (symbol == "speaker") {
      // The fill above cleared the path, so this arc starts afresh instead of being joined to the
      // speaker by a line. Each wave is a quarter circle facing right.
      cairo_arc(cr, cx + r * 0.05, cy, r * 0.45, -M_PI / 4, M_PI / 4);
      cairo_stroke(cr);
      cairo_arc(cr, cx + r * 0.05, cy, r * 0.75, -M_PI / 4, M_PI / 4);
      cairo_stroke(cr);
    } else {
      cairo_move_to(cr, cx + r * 0.3, cy - r * 0.3);
      cairo_line_to(cr, cx + r * 0.8, cy + r * 0.3);
      cairo_move_to(cr, cx + r * 0.8, cy - r * 0.3);
      cairo_line_to(cr, cx + r * 0.3, cy + r * 0.3);
      cairo_stroke(cr);
    }
  } else if (symbol == "face") {
    cairo_arc(cr, cx, cy, r * 0.7, 0, 2 * M_PI);
    cairo_stroke(cr);
    // Angles grow clockwise on screen, so this arc runs through the bottom of its circle and makes
    // a smile.
    cairo_arc(cr, cx, cy + r * 0.05, r * 0.4, 0.15 * M_PI, 0.85 * M_PI);
    cairo_stroke(cr);
    cairo_arc(cr, cx - r * 0.25, cy - r * 0.2, r * 0.08, 0, 2 * M_PI);
    // Cairo links this eye to the first by a line, but closing the path runs back along the same
    // line, so the fill shows two separate dots.
    cairo_arc(cr, cx + r * 0.25, cy - r * 0.2, r * 0.08, 0, 2 * M_PI);
    cairo_fill(cr);
  } else if (symbol == "grip") {
    for (int i = -1; i <= 1; ++i) {
      cairo_move_to(cr, cx - r * 0.6, cy + i * r * 0.4);
      cairo_line_to(cr, cx + r * 0.6, cy + i * r * 0.4);
    }
    // The width counts when the stroke is made, not when the lines are added, so this replaces the
    // scaled width for all three.
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
  }
}

// Stand button: a rounded, raised plate. Hover lightens it, pressed sinks it, disabled
// greys it. Its caption is "text" (font) or "symbol" (drawn).
void PaintButton(Canvas& c, const ManifestEntry& e, int frame) {
  cairo_t* cr = c.cr();
  const double w = c.Width(), h = c.Height();
  // Frames beyond the fourth repeat the states: frame 5 is hover again.
  const State state = static_cast<State>(frame % 4);
  uint32_t base = e.ColorArg("color", 0xD9892B);
  uint32_t ink = e.ColorArg("ink", 0xFFFFFF);
  if (state == kHover) base = Lighter(base, 0.2);
  if (state == kPressed) base = Darker(base, 0.18);
  // Disabled replaces the ink as well, whatever the entry asked for.
  if (state == kDisabled) {
    base = Grey(base);
    ink = 0xE8E8E8;
  }
  const std::string shape = e.Arg("shape", "round");
  // The corner grows with the height up to 8: a button 20 high gets 6, one 40 high gets 8 rather
  // than 12.
  const double r = shape == "circle" ? std::min(w, h) / 2 : std::min(h * 0.3, 8.0);
  // Pressing moves the top of the rim down one pixel while its bottom stays put, because the
  // height below shrinks by the same amount. The plate and the caption move down whole.
  const double sink = state == kPressed ? 1 : 0;
  // Rim, then the plate with its light from above.
  RoundedRect(cr, 0.5, 0.5 + sink, w - 1, h - 1 - sink, r);
  SetColor(cr, Darker(base, 0.45));
  cairo_fill(cr);
  // The plate leaves one pixel of rim at the sides and 1.5 at the bottom, which reads as a shadow;
  // pressed, only 0.5 remains there. Its radius is one less so both curves run parallel.
  RoundedRect(cr, 1.5, 1.5 + sink, w - 3, h - 3.5, std::max(0.0, r - 1));
  FillVertical(cr, 1.5 + sink, h - 3.5, Lighter(base, state == kPressed ? 0.05 : 0.35), base);
  const std::string symbol = e.Arg("symbol");
  const double cy = h / 2 + sink - 0.5;
  // A symbol wins over a text when the entry has both.
  if (!symbol.empty())
    DrawSymbol(cr, symbol, w / 2, cy, std::min(w, h) * 0.7, ink);
  else
    DrawText(cr, e.Arg("text"), w / 2, cy, e.RealArg("size", h * 0.5), ink, w - 6, true,
             Darker(base, 0.5));
}

// Check box: frame 0 unchecked, frame 1 checked.
void PaintCheck(Canvas& c, const ManifestEntry& e, int frame) {
  cairo_t* cr = c.cr();
  // The box is a square on the shorter side, placed at the top left of the picture.
  const double s = std::min(c.Width(), c.Height());
  RoundedRect(cr, 1, 1, s - 2, s - 2, s * 0.18);
  SetColor(cr, 0xFFFFFF);
  // Keeps the path, so the border is stroked along the same outline.
  cairo_fill_preserve(cr);
  SetColor(cr, e.ColorArg("color", 0x3C6E47));
  cairo_set_line_width(cr, 1.2);
  cairo_stroke(cr);
  if (frame % 2 == 1) {
    cairo_move_to(cr, s * 0.22, s * 0.52);
    cairo_line_to(cr, s * 0.43, s * 0.74);
    cairo_line_to(cr, s * 0.8, s * 0.28);
    SetColor(cr, 0x1F8A3B);
    cairo_set_line_width(cr, std::max(1.5, s * 0.14));
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
  }
}

// Two-state arrow (normal, hovered) on a narrow plate: the splitter's arrows.
void PaintArrowTab(Canvas& c, const ManifestEntry& e, int frame) {
  cairo_t* cr = c.cr();
  const double w = c.Width(), h = c.Height();
  // RoundedRect limits the radius to half the shorter side, so a tall tab gets half-round ends.
  RoundedRect(cr, 0, 0, w, h, w / 2);
  SetColor(cr, frame ? 0x4FA36E : 0x2E6B47);
  cairo_fill(cr);
  DrawSymbol(cr, e.Arg("symbol", "right"), w / 2, h / 2, w * 0.9, 0xFFFFFF);
}

// The four states side by side in one picture, left to right: normal, pressed, focused,
// disabled (the web dialogs cut their close button's bitmap into four equal parts).
void PaintButtonStrip(Canvas& c, const ManifestEntry& e, int) {
  // Whole pixels only: a strip 50 wide has cells of 12, and the last two columns stay transparent.
  const int cell = c.Width() / 4;
  // The strip's order differs from that of State: pressed comes second, and the hover look serves
  // as focused.
  static const State kOrder[] = {kNormal, kPressed, kHover, kDisabled};
  for (int i = 0; i < 4; ++i) {
    // PaintButton fits itself to the whole canvas it is given, so each state needs a canvas of its
    // own.
    Canvas part(cell, c.Height());
    PaintButton(part, e, kOrder[i]);
    cairo_surface_flush(part.surface());
    // Outside its own area the source is transparent, so painting the whole strip leaves the other
    // cells as they are.
    cairo_set_source_surface(c.cr(), part.surface(), i * cell, 0);
    cairo_paint(c.cr());
  }
}

}  // namespace

void AddButtonLooks(LookTable& t) {
  t.pictures["button"] = PaintButton;
  t.pictures["check"] = PaintCheck;
  t.pictures["arrowtab"] = PaintArrowTab;
  // One picture holds all four states here, while "button" paints one state per frame.
  t.pictures["button.strip"] = PaintButtonStrip;
}

}  // namespace skin
