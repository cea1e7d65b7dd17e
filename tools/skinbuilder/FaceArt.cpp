// Emoticons: simple round faces. "mood" (the face's index) picks the colour, eyes, mouth
// and an extra; animated faces bob and blink over their frames.
#include <cmath>

#include "tools/skinbuilder/Look.h"

namespace skin {
namespace {

// PaintFace casts mood % 6 straight to this type, so the order is part of the faces' look: moving
// or inserting a value changes the eyes of faces already listed in a manifest.
enum Eyes { kDots, kArcs, kClosed, kWide, kCrosses, kHearts };
// Chosen by (mood / 6) % 7, so the mouth changes once the six kinds of eyes have been used; eyes
// and mouth together repeat after 42 moods.
enum Mouth { kSmile, kGrin, kFrown, kOpen, kFlat, kTongue, kWavy };

// Draws one eye centred on (x, y), with r as its rough half-width. A blink overrides the kind and
// gives the same flat line as kClosed. Each branch ends in a stroke or fill that clears the path,
// so the next shape starts fresh.
void Eye(cairo_t* cr, Eyes kind, double x, double y, double r, bool blink) {
  SetColor(cr, 0x3A2410);
  cairo_set_line_width(cr, std::max(1.0, r * 0.5));
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  if (blink || kind == kClosed) {
    cairo_move_to(cr, x - r, y);
    cairo_line_to(cr, x + r, y);
    cairo_stroke(cr);
  } else if (kind == kArcs) {
    // Cairo's y axis points down, so the angles between pi and 2 pi run over the top of the circle
    // and give an arch, a smiling eye.
    cairo_arc(cr, x, y + r * 0.5, r, M_PI * 1.1, M_PI * 1.9);
    cairo_stroke(cr);
  } else if (kind == kWide) {
    cairo_arc(cr, x, y, r * 1.1, 0, 2 * M_PI);
    SetColor(cr, 0xFFFFFF);
    // The path is preserved so that the same circle can be stroked as a rim after the white fill.
    cairo_fill_preserve(cr);
    SetColor(cr, 0x3A2410);
    cairo_set_line_width(cr, std::max(0.8, r * 0.25));
    cairo_stroke(cr);
    cairo_arc(cr, x, y, r * 0.5, 0, 2 * M_PI);
    cairo_fill(cr);
  } else if (kind == kCrosses) {
    cairo_move_to(cr, x - r, y - r);
    cairo_line_to(cr, x + r, y + r);
    cairo_move_to(cr, x + r, y - r);
    cairo_line_to(cr, x - r, y + r);
    cairo_stroke(cr);
  } else if (kind == kHearts) {
    // The heart starts at its lower tip, climbs the left lobe to the notch and comes back down the
    // right lobe.
    cairo_move_to(cr, x, y + r);
    cairo_curve_to(cr, x - r * 1.6, y - r * 0.2, x - r * 0.6, y - r * 1.4, x, y - r * 0.4);
    cairo_curve_to(cr, x + r * 0.6, y - r * 1.4, x + r * 1.6, y - r * 0.2, x, y + r);
    SetColor(cr, 0xE53935);
    cairo_fill(cr);
  } else {
    cairo_arc(cr, x, y, r * 0.7, 0, 2 * M_PI);
    cairo_fill(cr);
  }
}

// Here r is the radius of the whole face, and (cx, cy) is the middle of the mouth.
void MouthShape(cairo_t* cr, Mouth kind, double cx, double cy, double r) {
  SetColor(cr, 0x3A2410);
  cairo_set_line_width(cr, std::max(1.0, r * 0.14));
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  switch (kind) {
    case kSmile:
      // The circle's centre lies above the mouth and only its lower part is drawn, so the ends
      // turn up; kFrown does the reverse with a centre below and an upper arc.
      cairo_arc(cr, cx, cy - r * 0.35, r * 0.5, 0.2 * M_PI, 0.8 * M_PI);
      cairo_stroke(cr);
      break;
    case kGrin:
      cairo_arc(cr, cx, cy - r * 0.15, r * 0.5, 0, M_PI);
      cairo_close_path(cr);
      SetColor(cr, 0x8B1A1A);
      cairo_fill(cr);
      break;
    case kFrown:
      cairo_arc(cr, cx, cy + r * 0.45, r * 0.45, 1.2 * M_PI, 1.8 * M_PI);
      cairo_stroke(cr);
      break;
    case kOpen:
      cairo_arc(cr, cx, cy + r * 0.05, r * 0.22, 0, 2 * M_PI);
      SetColor(cr, 0x8B1A1A);
      cairo_fill(cr);
      break;
    case kFlat:
      cairo_move_to(cr, cx - r * 0.35, cy);
      cairo_line_to(cr, cx + r * 0.35, cy);
      cairo_stroke(cr);
      break;
    case kTongue:
      cairo_arc(cr, cx, cy - r * 0.2, r * 0.4, 0.15 * M_PI, 0.85 * M_PI);
      cairo_stroke(cr);
      cairo_arc(cr, cx + r * 0.1, cy + r * 0.2, r * 0.16, 0, M_PI);
      SetColor(cr, 0xE57373);
      cairo_fill(cr);
      break;
    case kWavy:
      cairo_move_to(cr, cx - r * 0.4, cy);
      cairo_curve_to(cr, cx - r * 0.2, cy - r * 0.15, cx - r * 0.1, cy + r * 0.15, cx, cy);
      cairo_curve_to(cr, cx + r * 0.1, cy - r * 0.15, cx + r * 0.2, cy + r * 0.15, cx + r * 0.4, cy);
      cairo_stroke(cr);
      break;
  }
}

void PaintFace(Canvas& c, const ManifestEntry& e, int frame) {
  static const uint32_t kSkins[] = {0xFFD54F, 0xFFCA28, 0xFFB74D, 0xFFE082, 0xF8BBD0, 0xAED581,
                                    0x90CAF9, 0xFF8A65};
  cairo_t* cr = c.cr();
  const double w = c.Width(), h = c.Height();
  // One number selects every feature through separate remainders. Mood 9 gives eyes 3 (kWide),
  // mouth 1 (kGrin), colour 1, cheeks since 9 % 3 is 0, and a sweat drop since 9 % 5 is 4.
  const int mood = e.IntArg("mood", 0);
  const Eyes eyes = static_cast<Eyes>(mood % 6);
  const Mouth mouth = static_cast<Mouth>((mood / 6) % 7);
  // The frames share one full sine cycle, and the step after the last frame would land on frame 0
  // again, so the loop closes without a jump.
  const double phase = e.frames > 1 ? frame * 2 * M_PI / e.frames : 0;
  const double bob = std::sin(phase) * h * 0.04;
  const bool blink = e.frames > 1 && frame == e.frames - 1;
  const double r = std::min(w, h) * 0.44, cx = w / 2, cy = h / 2 + bob;

  cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
  FillVertical(cr, cy - r, 2 * r, Lighter(kSkins[mood % 8], 0.35), kSkins[mood % 8]);
  // The circle is traced again for the rim, so the outline does not depend on the path outliving
  // the gradient fill.
  cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
  SetColor(cr, 0xB07A1A);
  cairo_set_line_width(cr, std::max(1.0, r * 0.06));
  cairo_stroke(cr);
  Eye(cr, eyes, cx - r * 0.36, cy - r * 0.18, r * 0.13, blink);
  Eye(cr, eyes, cx + r * 0.36, cy - r * 0.18, r * 0.13, blink);
  MouthShape(cr, mouth, cx, cy + r * 0.45, r);
  // Cheeks on every third face, a sweat drop on every fifth: more faces told apart.
  if (mood % 3 == 0) {
    for (int s : {-1, 1}) {
      cairo_arc(cr, cx + s * r * 0.58, cy + r * 0.18, r * 0.13, 0, 2 * M_PI);
      SetColor(cr, 0xF06292, 0.45);
      cairo_fill(cr);
    }
  }
  if (mood % 5 == 4) {
    cairo_move_to(cr, cx + r * 0.7, cy - r * 0.7);
    cairo_curve_to(cr, cx + r * 0.55, cy - r * 0.4, cx + r * 0.6, cy - r * 0.3, cx + r * 0.7, cy - r * 0.3);
    cairo_curve_to(cr, cx + r * 0.8, cy - r * 0.3, cx + r * 0.85, cy - r * 0.4, cx + r * 0.7, cy - r * 0.7);
    SetColor(cr, 0x4FC3F7);
    cairo_fill(cr);
  }
}

}  // namespace

// "face" is the look name that a manifest line must use to reach this painter.
void AddFaceLooks(LookTable& t) { t.pictures["face"] = PaintFace; }

}  // namespace skin
