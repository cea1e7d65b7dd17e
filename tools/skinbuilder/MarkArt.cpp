// Marks and animations of the table: dice, the clock hand, badges, banners, bursts,
// particles, the sort sweep, bubbles, icons and character portraits.
#include <cmath>

#include "tools/skinbuilder/Look.h"

namespace skin {
namespace {

// Draws a die in the square of side s whose top left corner is (x, y). The origin moves to the
// middle of the square, so "turn" spins the die about its own centre and the pips can be placed
// symmetrically. The value must be 1 to 6.
void DieFace(cairo_t* cr, double x, double y, double s, int value, double turn) {
  cairo_save(cr);
  cairo_translate(cr, x + s / 2, y + s / 2);
  cairo_rotate(cr, turn);
  RoundedRect(cr, -s / 2 + 1, -s / 2 + 1, s - 2, s - 2, s * 0.2);
  FillVertical(cr, -s / 2, s, 0xFFFFFF, 0xE4E0D6);
  RoundedRect(cr, -s / 2 + 1, -s / 2 + 1, s - 2, s - 2, s * 0.2);
  SetColor(cr, 0x6B6B6B);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  // Indexed by the value itself, which is why row 0 is empty. Coordinates count steps from the
  // die's centre, with y pointing down.
  static const double kPips[7][6][2] = {
      {},
      {{0, 0}},
      {{-1, -1}, {1, 1}},
      {{-1, -1}, {0, 0}, {1, 1}},
      {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}},
      {{-1, -1}, {1, -1}, {0, 0}, {-1, 1}, {1, 1}},
      {{-1, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {1, 1}}};
  // The single pip of a one is drawn larger. For s = 50 the step is 13 and the pip's radius is 7
  // for a one, 4.5 for the others.
  const double step = s * 0.26, pip = s * (value == 1 ? 0.14 : 0.09);
  for (int i = 0; i < value; ++i) {
    cairo_arc(cr, kPips[value][i][0] * step, kPips[value][i][1] * step, pip, 0, 2 * M_PI);
    // Ones and fours have red pips, the other values black ones.
    SetColor(cr, value == 1 || value == 4 ? 0xC3262C : 0x1A1A1A);
    cairo_fill(cr);
  }
  cairo_restore(cr);
}

// A die tumbling: it spins and bounces and comes to rest on "value" in the last frame;
// variant 1 spins the other way.
void PaintDiceRoll(Canvas& c, const ManifestEntry& e, int frame) {
  const double w = c.Width(), h = c.Height();
  const int value = e.IntArg("value", 1), last = e.frames - 1;
  const int dir = e.IntArg("variant", 0) ? -1 : 1;
  // Runs from 0 to 1 over the animation. A single frame takes 1, which is the die at rest.
  const double t = last > 0 ? static_cast<double>(frame) / last : 1;
  // Before the last frame the faces only need to change: value 3, variant 0 and frame 2 show (3 +
  // 4 + 0) % 6 + 1 = 2. The last frame must show the real value.
  const int shown = frame == last ? value : (value + frame * 2 + e.IntArg("variant", 0)) % 6 + 1;
  // The die swells from 0.78 to 0.90 of the smaller side at mid-roll and shrinks back.
  const double s = std::min(w, h) * (0.78 + 0.12 * std::sin(t * M_PI));
  // Three bounces, each lower than the one before, as the factor 1 - t brings the lift down to
  // zero.
  const double lift = (1 - t) * std::abs(std::sin(t * 3 * M_PI)) * h * 0.12;
  // The turn unwinds from one and a quarter turns to zero, so the die ends upright.
  DieFace(c.cr(), (w - s) / 2, (h - s) / 2 - lift, s, shown, dir * (1 - t) * 2.5 * M_PI);
}

// The banker's die: frame k shows the value k + 1.
void PaintDieFaces(Canvas& c, const ManifestEntry&, int frame) {
  // Frames past the sixth begin again at 1.
  const double s = std::min(c.Width(), c.Height());
  DieFace(c.cr(), (c.Width() - s) / 2, (c.Height() - s) / 2, s, frame % 6 + 1, 0);
}

// The clock hand: frame k points at 45 x k degrees counted from the left, clockwise
// (0 left, 2 up, 4 right, 6 down).
void PaintClockHand(Canvas& c, const ManifestEntry&, int frame) {
  cairo_t* cr = c.cr();
  const double w = c.Width(), h = c.Height(), r = std::min(w, h) / 2;
  // The origin stays at the centre and is turned further below, with no restore, so anything added
  // at the end of this painter would be drawn in the hand's turned coordinates.
  cairo_translate(cr, w / 2, h / 2);
  cairo_arc(cr, 0, 0, r * 0.42, 0, 2 * M_PI);
  SetColor(cr, 0x1C3B2A, 0.85);
  cairo_fill_preserve(cr);
  SetColor(cr, 0xE8C26A);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  // The hand is drawn pointing right, so half a turn makes frame 0 point left. Positive angles run
  // clockwise because y points down: frame 2 adds a quarter turn and points up.
  cairo_rotate(cr, M_PI + frame * M_PI / 4);
  cairo_move_to(cr, r * 0.95, 0);
  cairo_line_to(cr, r * 0.5, -r * 0.2);
  cairo_line_to(cr, r * 0.58, 0);
  cairo_line_to(cr, r * 0.5, r * 0.2);
  cairo_close_path(cr);
  SetColor(cr, 0xF2B31B);
  cairo_fill_preserve(cr);
  SetColor(cr, 0x6B4A0A);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
}

// A small label: rounded plate with a word ("托管", "离线", grades ...). With "numbered"
// the frame number is appended, so each frame is its own grade.
void PaintBadge(Canvas& c, const ManifestEntry& e, int frame) {
  cairo_t* cr = c.cr();
  const double w = c.Width(), h = c.Height();
  uint32_t base = e.ColorArg("color", 0xC0392B);
  // Numbered badges shade from blue at frame 0 to gold at the last one; with five frames, frame 2
  // is at 2 / 4, halfway. The lower bound of 1 avoids dividing by zero for a single frame.
  if (e.Arg("numbered") == "1") base = Mix(0x3A7BD5, 0xD4A017, frame / std::max(1.0, e.frames - 1.0));
  Plate(cr, 0.5, 0.5, w - 1, h - 1, h * 0.4, Lighter(base, 0.3), base, Darker(base, 0.4), 1);
  std::string text = e.Arg("text");
  if (e.Arg("numbered") == "1") text += std::to_string(frame);
  DrawText(cr, text, w / 2, h / 2, h * 0.62, e.ColorArg("ink", 0xFFFFFF), w - 4);
}

// A banner with a caption; when animated a sheen sweeps across it, frame by frame.
void PaintBanner(Canvas& c, const ManifestEntry& e, int frame) {
  cairo_t* cr = c.cr();
  const double w = c.Width(), h = c.Height();
  const uint32_t base = e.ColorArg("color", 0x8E1B1B);
  Plate(cr, 1, 1, w - 2, h - 2, h * 0.25, Lighter(base, 0.25), Darker(base, 0.2),
        e.ColorArg("rim", 0xF0C75E), 2, 0.92);
  DrawText(cr, e.Arg("text"), w / 2, h / 2, h * e.RealArg("scale", 0.5), e.ColorArg("ink", 0xFFF1C1),
           w - 16, true, Darker(base, 0.5));
  if (e.frames > 1) {
    // The centre of the sheen travels from 0.3 widths left of the picture to 0.3 widths right of
    // it. The band reaches only 0.15 widths to each side, so it is out of sight in the first and
    // last frames. For w = 100 and five frames, x is -30, 10, 50, 90, 130.
    const double x = -w * 0.3 + (w * 1.6) * frame / (e.frames - 1);
    cairo_save(cr);
    // Clipping to the plate's outline keeps the sheen off the transparent corners; the restore
    // below lifts the clip.
    RoundedRect(cr, 1, 1, w - 2, h - 2, h * 0.25);
    cairo_clip(cr);
    cairo_pattern_t* p = cairo_pattern_create_linear(x - w * 0.15, 0, x + w * 0.15, 0);
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 0);
    cairo_pattern_add_color_stop_rgba(p, 0.5, 1, 1, 1, 0.3);
    cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 1, 0);
    cairo_set_source(cr, p);
    cairo_paint(cr);
    // The context holds its own reference to the pattern, so this gives up only ours.
    cairo_pattern_destroy(p);
    cairo_restore(cr);
  }
}

// Fills a five-pointed star with its first point straight up. Ten corners lie 36 degrees apart,
// the even ones at radius r and the odd ones at 0.42 r.
void Star(cairo_t* cr, double cx, double cy, double r, uint32_t color, double alpha) {
  cairo_move_to(cr, cx, cy - r);
  for (int i = 1; i < 10; ++i) {
    const double a = -M_PI / 2 + i * M_PI / 5, rr = i % 2 ? r * 0.42 : r;
    cairo_line_to(cr, cx + rr * std::cos(a), cy + rr * std::sin(a));
  }
  cairo_close_path(cr);
  SetColor(cr, color, alpha);
  cairo_fill(cr);
}

// Rays turning around a caption, growing and fading over the frames.
void PaintSparkle(Canvas& c, const ManifestEntry& e, int frame) {
  cairo_t* cr = c.cr();
  // Half the diagonal, so the fully grown rays of the last frame reach as far as the corners.
  const double w = c.Width(), h = c.Height(), r = std::hypot(w, h) / 2;
  const double t = e.frames > 1 ? static_cast<double>(frame) / (e.frames - 1) : 1;
  const uint32_t color = e.ColorArg("color", 0xFFD54A);
  cairo_save(cr);
  cairo_translate(cr, w / 2, h / 2);
  // The fan turns by 60 degrees in all, two of the 30 degree gaps between rays, while the rotation
  // inside the loop adds up from ray to ray.
  cairo_rotate(cr, t * M_PI / 3);
  for (int i = 0; i < 12; ++i) {
    cairo_rotate(cr, M_PI / 6);
    cairo_move_to(cr, 0, 0);
    cairo_line_to(cr, r * (0.5 + 0.5 * t), -r * 0.08);
    cairo_line_to(cr, r * (0.5 + 0.5 * t), r * 0.08);
    cairo_close_path(cr);
    // The opacity falls from 0.5 in the first frame to 0.2 in the last.
    SetColor(cr, color, 0.5 * (1 - t * 0.6));
    cairo_fill(cr);
  }
  cairo_restore(cr);
  DrawText(cr, e.Arg("text"), w / 2, h / 2, std::min(w, h) * (0.3 + 0.15 * t), 0xC3262C,
           w * 0.9, true, 0xFFF1A8);
}

// Five particle cells, each 20 px wide, side by side.
void PaintParticles(Canvas& c, const ManifestEntry&, int) {
  static const uint32_t kColors[] = {0xFFD54A, 0xFF7043, 0x66BB6A, 0x42A5F5, 0xFFFFFF};
  // The cell width follows from the canvas, 20 px at a width of 100. A star's radius is at most
  // 0.45 of its cell, so it does not spill into the next one.
  const double cell = c.Width() / 5.0, h = c.Height();
  for (int i = 0; i < 5; ++i) Star(c.cr(), cell * i + cell / 2, h / 2, std::min(cell, h) * 0.45, kColors[i], 1);
}

// The win burst: a big character in a ring of light.
void PaintBurst(Canvas& c, const ManifestEntry& e, int) {
  cairo_t* cr = c.cr();
  const double w = c.Width(), h = c.Height();
  // The glow fades to nothing at half the smaller side, and Cairo carries that transparent last
  // stop outwards, so painting the whole canvas leaves the corners clear.
  cairo_pattern_t* p = cairo_pattern_create_radial(w / 2, h / 2, 0, w / 2, h / 2, std::min(w, h) / 2);
  cairo_pattern_add_color_stop_rgba(p, 0, 1, 0.9, 0.4, 0.85);
  cairo_pattern_add_color_stop_rgba(p, 1, 1, 0.6, 0.1, 0);
  cairo_set_source(cr, p);
  cairo_paint(cr);
  cairo_pattern_destroy(p);
  DrawText(cr, e.Arg("text"), w / 2, h / 2, h * 0.75, 0xD32F2F, w * 0.9, true, 0xFFF3C4);
}

// A band of light across the picture, brightest in the middle: the sort sweep.
void PaintSweep(Canvas& c, const ManifestEntry&, int) {
  cairo_t* cr = c.cr();
  const double w = c.Width();
  cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, w, 0);
  cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 0.85, 0);
  cairo_pattern_add_color_stop_rgba(p, 0.5, 1, 1, 0.85, 0.55);
  cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 0.85, 0);
  cairo_set_source(cr, p);
  cairo_paint(cr);
  cairo_pattern_destroy(p);
}

// An arrow pointing down that bobs over its frames.
void PaintArrowBob(Canvas& c, const ManifestEntry& e, int frame) {
  cairo_t* cr = c.cr();
  const double w = c.Width(), h = c.Height();
  // One full cycle over the frames, so the loop closes smoothly. The swing of 0.12 h is as much as
  // fits: the top edge at 0.12 h just touches the border and the tip stays at or above 0.97 h.
  const double dy = e.frames > 1 ? std::sin(frame * 2 * M_PI / e.frames) * h * 0.12 : 0;
  cairo_move_to(cr, w * 0.5, h * 0.85 + dy);
  cairo_line_to(cr, w * 0.1, h * 0.45 + dy);
  cairo_line_to(cr, w * 0.35, h * 0.45 + dy);
  cairo_line_to(cr, w * 0.35, h * 0.12 + dy);
  cairo_line_to(cr, w * 0.65, h * 0.12 + dy);
  cairo_line_to(cr, w * 0.65, h * 0.45 + dy);
  cairo_line_to(cr, w * 0.9, h * 0.45 + dy);
  cairo_close_path(cr);
  SetColor(cr, e.ColorArg("color", 0xFFC107));
  cairo_fill_preserve(cr);
  SetColor(cr, 0x7A4B00);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
}

// A speech bubble. Its tail side per frame comes from "tails" (b, t, l, r for bottom,
// top, left, right), so one sheet serves every seat.
void PaintBubble(Canvas& c, const ManifestEntry& e, int frame) {
  cairo_t* cr = c.cr();
  const double w = c.Width(), h = c.Height(), tail = std::min(w, h) * 0.14;
  const std::string tails = e.Arg("tails", "b");
  // One letter per frame, starting over when the frames outnumber the letters: "btlr" gives frame
  // 4 a bottom tail again.
  const char side = tails[frame % tails.size()];
  // The body gives up room on the tail's side and keeps a one pixel margin elsewhere. On a 100 x
  // 100 canvas with a bottom tail, the tail takes 14 and the body is 98 x 84 from (1, 1).
  const double l = side == 'l' ? tail : 1, t = side == 't' ? tail : 1;
  const double rw = w - 1 - l - (side == 'r' ? tail : 0), rh = h - 1 - t - (side == 'b' ? tail : 0);
  RoundedRect(cr, l, t, rw, rh, std::min(rw, rh) * 0.25);
  if (side == 'b') {
    // The tail's base sits one pixel inside the body's edge, so the two shapes meet without a gap.
    cairo_move_to(cr, w * 0.3, t + rh - 1);
    cairo_line_to(cr, w * 0.22, h - 1);
    cairo_line_to(cr, w * 0.45, t + rh - 1);
  } else if (side == 't') {
    cairo_move_to(cr, w * 0.3, t + 1);
    cairo_line_to(cr, w * 0.22, 1);
    cairo_line_to(cr, w * 0.45, t + 1);
  } else if (side == 'l') {
    cairo_move_to(cr, l + 1, h * 0.35);
    cairo_line_to(cr, 1, h * 0.5);
    cairo_line_to(cr, l + 1, h * 0.6);
  } else {
    cairo_move_to(cr, l + rw - 1, h * 0.35);
    cairo_line_to(cr, w - 1, h * 0.5);
    cairo_line_to(cr, l + rw - 1, h * 0.6);
  }
  cairo_close_path(cr);
  SetColor(cr, e.ColorArg("color", 0xFFFDF2), 0.95);
  cairo_fill_preserve(cr);
  SetColor(cr, 0x8A7A55);
  cairo_set_line_width(cr, 1.2);
  cairo_stroke(cr);
  // The caption is centred on the body, not on the canvas, so it shifts away from the tail.
  DrawText(cr, e.Arg("text"), l + rw / 2, t + rh / 2, rh * 0.4, 0x5A3A10, rw - 8);
}

// A round icon with a character or word; animated icons pulse in size.
void PaintIcon(Canvas& c, const ManifestEntry& e, int frame) {
  cairo_t* cr = c.cr();
  const double w = c.Width(), h = c.Height();
  // The size swings between 0.84 and 1.0, so a pulsing icon never grows past its still form and
  // stays inside the canvas.
  const double pulse = e.frames > 1 ? 0.92 + 0.08 * std::sin(frame * 2 * M_PI / e.frames) : 1;
  const uint32_t base = e.ColorArg("color", 0x2E86C1);
  const std::string shape = e.Arg("shape", "circle");
  cairo_save(cr);
  // With the origin in the middle, the scaling below shrinks the icon towards its centre. A shape
  // other than "circle" or "diamond" gives a rounded rectangle.
  cairo_translate(cr, w / 2, h / 2);
  cairo_scale(cr, pulse, pulse);
  if (shape == "circle")
    cairo_arc(cr, 0, 0, std::min(w, h) / 2 - 1, 0, 2 * M_PI);
  else if (shape == "diamond") {
    const double r = std::min(w, h) / 2 - 1;
    cairo_move_to(cr, 0, -r);
    cairo_line_to(cr, r, 0);
    cairo_line_to(cr, 0, r);
    cairo_line_to(cr, -r, 0);
    cairo_close_path(cr);
  } else
    RoundedRect(cr, -w / 2 + 1, -h / 2 + 1, w - 2, h - 2, std::min(w, h) * 0.22);
  // A copy of the outline lets the same shape be stroked after the fill, whichever branch drew it.
  // The copy belongs to this function and must be destroyed here.
  cairo_path_t* path = cairo_copy_path(cr);
  FillVertical(cr, -h / 2, h, Lighter(base, 0.35), Darker(base, 0.1));
  cairo_append_path(cr, path);
  cairo_path_destroy(path);
  SetColor(cr, Darker(base, 0.45));
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  // The pulse ends here, so the caption keeps its size and place while the plate behind it
  // changes.
  cairo_restore(cr);
  DrawText(cr, e.Arg("text"), w / 2, h / 2, std::min(w, h) * e.RealArg("scale", 0.55),
           e.ColorArg("ink", 0xFFFFFF), w * 0.86);
}

// A character portrait: head and shoulders on a tinted ground.
void PaintPortrait(Canvas& c, const ManifestEntry& e, int) {
  cairo_t* cr = c.cr();
  const double w = c.Width(), h = c.Height();
  const uint32_t ground = e.ColorArg("color", 0x7FB3D5), cloth = e.ColorArg("cloth", 0x2E4053);
  cairo_rectangle(cr, 0, 0, w, h);
  FillVertical(cr, 0, h, Lighter(ground, 0.3), ground);
  const double s = std::min(w, h * 0.5);
  // Tall pictures place the head higher, leaving more room for the body: at 100 x 200 the head is
  // centred at 60, with a radius of 30.
  const double headY = h > w * 1.5 ? h * 0.3 : h * 0.4;
  cairo_save(cr);
  cairo_translate(cr, w / 2, h);
  // The upper half of a unit circle is stretched into the shoulders, resting on the bottom edge.
  // Cairo keeps the path through the restore, so it is filled in its stretched form afterwards.
  cairo_scale(cr, w * 0.42, (h - headY) * 0.75);
  cairo_arc(cr, 0, 0, 1, M_PI, 2 * M_PI);
  cairo_restore(cr);
  SetColor(cr, cloth);
  cairo_fill(cr);
  cairo_arc(cr, w / 2, headY, s * 0.3, 0, 2 * M_PI);
  SetColor(cr, 0xF5CBA7);
  cairo_fill(cr);
  // Filling this open arc closes it with a straight line, which makes a cap of hair. It comes
  // after the head because it has to cover its top.
  cairo_arc(cr, w / 2, headY - s * 0.06, s * 0.31, M_PI * 1.05, M_PI * 1.95);
  SetColor(cr, 0x3B2A20);
  cairo_fill(cr);
}

}  // namespace

// The keys are the look names that manifest lines use, so renaming one cuts off the entries that
// ask for it.
void AddMarkLooks(LookTable& t) {
  t.pictures["dice.roll"] = PaintDiceRoll;
  t.pictures["dice.faces"] = PaintDieFaces;
  t.pictures["clockhand"] = PaintClockHand;
  t.pictures["badge"] = PaintBadge;
  t.pictures["banner"] = PaintBanner;
  t.pictures["mark.sparkle"] = PaintSparkle;
  t.pictures["particles"] = PaintParticles;
  t.pictures["burst"] = PaintBurst;
  t.pictures["sweep"] = PaintSweep;
  t.pictures["arrowbob"] = PaintArrowBob;
  t.pictures["bubble"] = PaintBubble;
  t.pictures["icon"] = PaintIcon;
  t.pictures["portrait"] = PaintPortrait;
}

}  // namespace skin
