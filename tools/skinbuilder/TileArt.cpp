// Mahjong tiles: the face sheets (hand tiles standing, flat tiles in four facings), backs,
// the other seats' standing tiles seen edge-on, and the marks laid over tiles.
#include <cmath>

#include "tools/skinbuilder/Look.h"

namespace skin {
namespace {

constexpr uint32_t kIvory = 0xFBF7EA;
constexpr uint32_t kIvoryShade = 0xE6DCC2;
// This green also makes the lower edge of a face-up tile and the body of the side tiles, so
// changing it recolours those views together with the backs.
constexpr uint32_t kBack = 0x1F7A4D;
constexpr uint32_t kBackDark = 0x125236;
constexpr uint32_t kInk = 0x1B2B6B;
constexpr uint32_t kRed = 0xC3262C;
constexpr uint32_t kGreen = 0x23813A;
constexpr uint32_t kBlue = 0x2155A6;

// Frame layout of a face sheet.
constexpr int kFirstWind = 27;
// Frames 0 to 8 are characters, 9 to 17 dots, 18 to 26 bamboo and 27 to 30 winds; dragons take 31
// to 33 and flowers 34 to 41. DrawFaceContent tests the ranges in rising order, so moving one
// start shifts its neighbours too.
constexpr int kFirstDragon = 31;
constexpr int kFirstFlower = 34;
constexpr int kJokerFrame = 42;
// DrawFaceContent has no branch for frames 43 to 46, so a tile with one of them keeps a blank
// face.
constexpr int kBackFrame = 47;
constexpr int kReadyBackFrame = 48;

// A centre as fractions of the box, measured from its left and top; the callers scale it by w and
// h.
struct Pt {
  double x, y;
};

// Three discs painted one over another leave a ring around a filled centre. The largest has to
// come first or it would cover the others.
void Circle(cairo_t* cr, double x, double y, double r, uint32_t color) {
  cairo_arc(cr, x, y, r, 0, 2 * M_PI);
  SetColor(cr, color);
  cairo_fill(cr);
  cairo_arc(cr, x, y, r * 0.72, 0, 2 * M_PI);
  SetColor(cr, kIvory);
  cairo_fill(cr);
  cairo_arc(cr, x, y, r * 0.45, 0, 2 * M_PI);
  SetColor(cr, color);
  cairo_fill(cr);
}

// cx and cy are the middle of the cane, and a corner radius of half the width rounds its ends.
void Stick(cairo_t* cr, double cx, double cy, double w, double h, uint32_t color) {
  RoundedRect(cr, cx - w / 2, cy - h / 2, w, h, w / 2);
  SetColor(cr, color);
  cairo_fill(cr);
  // The joints of the cane.
  SetColor(cr, Darker(color, 0.35));
  // The floor of 0.8 keeps the joints visible on narrow canes: at w = 4 the factor alone would
  // give 0.72.
  cairo_set_line_width(cr, std::max(0.8, w * 0.18));
  for (double t : {0.33, 0.66}) {
    cairo_move_to(cr, cx - w / 2, cy - h / 2 + h * t);
    cairo_line_to(cr, cx + w / 2, cy - h / 2 + h * t);
  }
  cairo_stroke(cr);
}

// The order of the points matters because DrawDots picks colours by position in the list: the
// centre of 5 must stay at index 2 and the diagonal of 7 at 0 to 2. The nine layout is the default
// case.
std::vector<Pt> DotLayout(int n) {
  switch (n) {
    case 1: return {{0.5, 0.5}};
    case 2: return {{0.5, 0.27}, {0.5, 0.73}};
    case 3: return {{0.24, 0.2}, {0.5, 0.5}, {0.76, 0.8}};
    case 4: return {{0.28, 0.26}, {0.72, 0.26}, {0.28, 0.74}, {0.72, 0.74}};
    case 5: return {{0.26, 0.22}, {0.74, 0.22}, {0.5, 0.5}, {0.26, 0.78}, {0.74, 0.78}};
    case 6: return {{0.3, 0.2}, {0.7, 0.2}, {0.3, 0.5}, {0.7, 0.5}, {0.3, 0.8}, {0.7, 0.8}};
    case 7:
      return {{0.2, 0.13}, {0.5, 0.25}, {0.8, 0.37}, {0.3, 0.62},
              {0.7, 0.62}, {0.3, 0.86}, {0.7, 0.86}};
    case 8:
      return {{0.3, 0.14}, {0.7, 0.14}, {0.3, 0.38}, {0.7, 0.38},
              {0.3, 0.62}, {0.7, 0.62}, {0.3, 0.86}, {0.7, 0.86}};
    default:
      return {{0.2, 0.18}, {0.5, 0.18}, {0.8, 0.18}, {0.2, 0.5}, {0.5, 0.5},
              {0.8, 0.5}, {0.2, 0.82}, {0.5, 0.82}, {0.8, 0.82}};
  }
}

void DrawDots(cairo_t* cr, double w, double h, int n) {
  // Indexed by n, so the leading 0 only fills the unused slot; n must lie in 1 to 9.
  static const double kRadius[] = {0, 0.36, 0.22, 0.17, 0.19, 0.17, 0.15, 0.13, 0.12, 0.13};
  // In a 40 x 60 box the scale is min(40, 45) = 40, so the nine gets r = 5.2. Its columns are 12
  // apart, which leaves a gap between dots 10.4 wide.
  const double r = kRadius[n] * std::min(w, h * 0.75);
  int i = 0;
  for (Pt p : DotLayout(n)) {
    uint32_t c = kBlue;
    // Red is chosen only for odd counts and green only for even ones, so the two tests cannot both
    // match; dots that neither picks stay blue. For 9, i / 3 == 1 is the middle row, indices 3 to
    // 5.
    if (n == 1 || (n == 5 && i == 2) || (n == 7 && i < 3) || (n == 9 && i / 3 == 1)) c = kRed;
    if ((n == 2 && i == 0) || (n == 4 && (i == 0 || i == 3)) || (n == 6 && i < 2) ||
        (n == 8 && i % 3 == 0))
      c = kGreen;
    Circle(cr, p.x * w, p.y * h, r, c);
    ++i;
  }
}

// There is no case for 1, since DrawBamboo draws that tile itself and returns before asking for a
// layout. As with the dots, the order of the points decides the colours.
std::vector<Pt> BambooLayout(int n) {
  switch (n) {
    case 2: return {{0.5, 0.27}, {0.5, 0.73}};
    case 3: return {{0.5, 0.27}, {0.3, 0.73}, {0.7, 0.73}};
    case 4: return {{0.3, 0.27}, {0.7, 0.27}, {0.3, 0.73}, {0.7, 0.73}};
    case 5: return {{0.25, 0.27}, {0.75, 0.27}, {0.5, 0.5}, {0.25, 0.73}, {0.75, 0.73}};
    case 6: return {{0.2, 0.27}, {0.5, 0.27}, {0.8, 0.27}, {0.2, 0.73}, {0.5, 0.73}, {0.8, 0.73}};
    case 7:
      return {{0.5, 0.18}, {0.2, 0.5}, {0.5, 0.5}, {0.8, 0.5}, {0.2, 0.82}, {0.5, 0.82}, {0.8, 0.82}};
    case 8:
      return {{0.16, 0.27}, {0.39, 0.27}, {0.61, 0.27}, {0.84, 0.27},
              {0.16, 0.73}, {0.39, 0.73}, {0.61, 0.73}, {0.84, 0.73}};
    default:
      return {{0.2, 0.18}, {0.5, 0.18}, {0.8, 0.18}, {0.2, 0.5}, {0.5, 0.5},
              {0.8, 0.5}, {0.2, 0.82}, {0.5, 0.82}, {0.8, 0.82}};
  }
}

void DrawBamboo(cairo_t* cr, double w, double h, int n) {
  if (n == 1) {
    // The one of bamboo: a single tall cane with a red crown.
    Stick(cr, w / 2, h * 0.55, w * 0.22, h * 0.7, kGreen);
    cairo_arc(cr, w / 2, h * 0.16, w * 0.14, 0, 2 * M_PI);
    SetColor(cr, kRed);
    cairo_fill(cr);
    return;
  }
  const double rows = n >= 7 ? 3 : 2;
  const double cols = n == 8 ? 4 : n >= 5 ? 3 : 2;
  // The cane is at most half a column wide and 0.35 of its own height, so it stays slender in a
  // wide box. For n = 9 in 40 x 60, sh is 15.6 and sw is min(6.67, 5.46) = 5.46; rows 19.2 apart
  // then do not touch.
  const double sh = h * (rows == 3 ? 0.26 : 0.38), sw = std::min(w / cols * 0.5, sh * 0.35);
  int i = 0;
  for (Pt p : BambooLayout(n)) {
    uint32_t c = kGreen;
    // For 9 the points run row by row, so i % 3 == 1 is the middle column, not the middle row as
    // on the dots.
    if ((n == 5 && i == 2) || (n == 7 && i == 0) || (n == 9 && i % 3 == 1)) c = kRed;
    if (n == 8 && (i == 1 || i == 6)) c = kBlue;
    Stick(cr, p.x * w, p.y * h, sw, sh, c);
    ++i;
  }
}

const char8_t* kNumerals[] = {u8"一", u8"二", u8"三", u8"四", u8"五",
                              u8"六", u8"七", u8"八", u8"九"};
const char8_t* kWinds[] = {u8"东", u8"南", u8"西", u8"北"};
const char8_t* kFlowers[] = {u8"春", u8"夏", u8"秋", u8"冬", u8"梅", u8"兰", u8"竹", u8"菊"};
// Runs parallel to kFlowers: entry k colours character k, so both arrays must keep the same order
// and length.
const uint32_t kFlowerColors[] = {kGreen, kRed, 0xC77A12, kBlue, 0xB0306A, 0x6A3BA8, kGreen, 0xC79A12};

// Draws face frame f into a box of w x h whose top is up.
void DrawFaceContent(cairo_t* cr, double w, double h, int f) {
  if (f < 9) {
    DrawText(cr, U8(kNumerals[f]), w / 2, h * 0.29, h * 0.4, kInk, w * 0.9);
    DrawText(cr, U8(u8"萬"), w / 2, h * 0.71, h * 0.42, kRed, w * 0.9);
  } else if (f < 18) {
    // The offset turns the frame into a count from 1 to 9: frame 9 is one dot, frame 17 is nine.
    // Bamboo does the same with 17.
    DrawDots(cr, w, h, f - 8);
  } else if (f < kFirstWind) {
    DrawBamboo(cr, w, h, f - 17);
  } else if (f < kFirstDragon) {
    DrawText(cr, U8(kWinds[f - kFirstWind]), w / 2, h / 2, h * 0.62, kInk, w * 0.92);
  } else if (f == kFirstDragon) {
    DrawText(cr, U8(u8"中"), w / 2, h / 2, h * 0.66, kRed, w * 0.92);
  } else if (f == kFirstDragon + 1) {
    DrawText(cr, U8(u8"发"), w / 2, h / 2, h * 0.66, kGreen, w * 0.92);
  } else if (f == kFirstDragon + 2) {
    // The third dragon is an empty blue frame instead of a character.
    RoundedRect(cr, w * 0.2, h * 0.18, w * 0.6, h * 0.64, w * 0.06);
    SetColor(cr, kBlue);
    cairo_set_line_width(cr, std::max(1.2, w * 0.07));
    cairo_stroke(cr);
  } else if (f < kJokerFrame) {
    // The eight flowers form two groups numbered 1 to 4: frame 38 gives k = 4, the fifth
    // character, with the number 1.
    const int k = f - kFirstFlower;
    DrawText(cr, U8(kFlowers[k]), w / 2, h * 0.55, h * 0.5, kFlowerColors[k], w * 0.85);
    DrawText(cr, std::to_string(k % 4 + 1), w * 0.2, h * 0.14, h * 0.2, kInk);
  } else if (f == kJokerFrame) {
    DrawText(cr, U8(u8"财"), w / 2, h * 0.42, h * 0.5, 0xC9901A, w * 0.9, true, kRed);
    DrawText(cr, U8(u8"神"), w / 2, h * 0.8, h * 0.24, kRed, w * 0.9);
  }
}

// The face of a tile, its thickness towards the bottom. quarterTurns turns the face's
// content clockwise (1: it reads from the left seat, 2: from the top, 3: from the right).
void DrawFlatTile(Canvas& c, int frame, int quarterTurns, bool faceDown) {
  cairo_t* cr = c.cr();
  const double w = c.Width(), h = c.Height();
  // The thickness is taken from the face's height. At h = 60 depth is 7, so the face is 52 high
  // and the strip below it shows the layers.
  const double depth = std::max(2.0, std::round(h * 0.12));
  const double r = std::max(2.0, std::min(w, h) * 0.12);
  // Body and thickness.
  RoundedRect(cr, 0.5, 0.5, w - 1, h - 1, r);
  SetColor(cr, faceDown ? kBackDark : kBack);
  cairo_fill(cr);
  // Slightly shorter than the body under it, so a line of the body's colour remains at the bottom,
  // with this layer showing between that line and the face.
  RoundedRect(cr, 0.5, 0.5, w - 1, h - depth * 0.45, r);
  SetColor(cr, faceDown ? kBack : kIvoryShade);
  cairo_fill(cr);
  // Face.
  const double fw = w - 2, fh = h - depth - 1;
  RoundedRect(cr, 1, 1, fw, fh, r * 0.85);
  if (faceDown)
    FillVertical(cr, 1, fh, Lighter(kBack, 0.25), kBack);
  else
    FillVertical(cr, 1, fh, 0xFFFEF8, kIvory);
  // A back looks the same for each frame and turn, so both arguments are ignored here and callers
  // may pass 0.
  if (faceDown) {
    RoundedRect(cr, fw * 0.18 + 1, fh * 0.18 + 1, fw * 0.64, fh * 0.64, r * 0.5);
    SetColor(cr, Lighter(kBack, 0.4), 0.5);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    return;
  }
  cairo_save(cr);
  // Turning about the middle of the face keeps the content centred; the second translate then
  // moves the origin to the top-left corner of the turned box, where DrawFaceContent expects it.
  cairo_translate(cr, 1 + fw / 2, 1 + fh / 2);
  cairo_rotate(cr, quarterTurns * M_PI / 2);
  const bool across = quarterTurns % 2 == 1;
  // An odd turn swaps the sides: a face of 38 x 52 becomes a content box 52 wide and 38 high.
  // quarterTurns must not be negative, as -1 % 2 is -1 in C++ and the swap would be missed.
  const double cw = across ? fh : fw, ch = across ? fw : fh;
  const double pad = std::max(1.0, std::min(cw, ch) * 0.06);
  cairo_translate(cr, -cw / 2 + pad, -ch / 2 + pad);
  DrawFaceContent(cr, cw - 2 * pad, ch - 2 * pad, frame);
  cairo_restore(cr);
}

// Own standing tiles and the thrown tile: face up, or the back and the ready back.
void PaintLargeCard(Canvas& c, const ManifestEntry&, int frame) {
  const bool back = frame == kBackFrame || frame == kReadyBackFrame;
  DrawFlatTile(c, frame, 0, back);
  // The mark goes on after the back, which would otherwise paint over it.
  if (frame == kReadyBackFrame) {
    const double w = c.Width(), h = c.Height();
    DrawText(c.cr(), U8(u8"听"), w / 2, h * 0.44, h * 0.36, 0xFFE38A, w * 0.8, true, kBackDark);
  }
}

// Face up for each frame, so the back frames 47 and 48 would come out as blank faces here; backs
// have their own painter below.
void PaintMiddle(Canvas& c, const ManifestEntry& e, int frame) {
  DrawFlatTile(c, frame, e.IntArg("turn", 0), false);
}

void PaintBack(Canvas& c, const ManifestEntry&, int) { DrawFlatTile(c, 0, 0, true); }

// The other seats' standing tiles: side 0 and 2 seen edge-on, side 1 from behind.
void PaintSide(Canvas& c, const ManifestEntry& e, int) {
  cairo_t* cr = c.cr();
  const double w = c.Width(), h = c.Height();
  const int seat = e.IntArg("seat", 1);
  const double r = std::max(2.0, std::min(w, h) * 0.18);
  RoundedRect(cr, 0.5, 0.5, w - 1, h - 1, r);
  SetColor(cr, kBack);
  cairo_fill(cr);
  if (seat == 1) {
    // The back, with the ivory edge of the face showing at the bottom.
    RoundedRect(cr, 0.5, h * 0.78, w - 1, h * 0.22 - 0.5, r * 0.6);
    SetColor(cr, kIvoryShade);
    cairo_fill(cr);
    // At h = 50 this panel ends at 38.5 and the ivory starts at 39, so a thin line of the body
    // parts them. On small tiles they overlap and the panel, drawn last, wins.
    RoundedRect(cr, 1.5, 1.5, w - 3, h * 0.74, r * 0.8);
    FillVertical(cr, 1.5, h * 0.74, Lighter(kBack, 0.3), kBack);
    return;
  }
  // Edge-on: the face's ivory towards the seat, the green back towards the table.
  const double faceW = w * 0.45;
  // Seat 0 has the ivory on the left; a seat other than 0 and 1 has it on the right.
  const double x = seat == 0 ? 0.5 : w - faceW - 0.5;
  RoundedRect(cr, x, 0.5, faceW, h - 1, r * 0.6);
  SetColor(cr, kIvoryShade);
  cairo_fill(cr);
  // A translucent light strip across both colours marks the top end of the tile.
  cairo_rectangle(cr, 0.5, 0.5, w - 1, std::max(2.0, h * 0.08));
  SetColor(cr, 0xFFFFFF, 0.35);
  cairo_fill(cr);
}

void PaintShadow(Canvas& c, const ManifestEntry&, int) {
  cairo_t* cr = c.cr();
  const double w = c.Width(), h = c.Height();
  cairo_save(cr);
  cairo_translate(cr, w / 2, h / 2);
  // Scaling the unit circle to half the canvas makes the shadow an ellipse that touches the four
  // sides. The source must be set under this scale too, because cairo fixes a pattern to the
  // matrix in force at cairo_set_source.
  cairo_scale(cr, w / 2, h / 2);
  cairo_pattern_t* p = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
  cairo_pattern_add_color_stop_rgba(p, 0, 0, 0, 0, 0.45);
  cairo_pattern_add_color_stop_rgba(p, 1, 0, 0, 0, 0);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
  cairo_restore(cr);
}

// The glow behind the tile just thrown: a warm frame fading outwards.
void PaintGlow(Canvas& c, const ManifestEntry& e, int) {
  cairo_t* cr = c.cr();
  const double w = c.Width(), h = c.Height();
  const uint32_t color = e.ColorArg("color", 0xFFD24A);
  // The layers overlap, so opacity builds up inwards: 5% in the outer ring, about 13% in the next
  // and about 88% where all ten lie on each other. The last inset is 12.6, so the canvas must be
  // larger than 25.2 each way.
  for (int i = 0; i < 10; ++i) {
    const double inset = i * 1.4;
    RoundedRect(cr, inset, inset, w - 2 * inset, h - 2 * inset, 12);
    SetColor(cr, color, 0.05 + i * 0.03);
    cairo_fill(cr);
  }
}

// A full-cell overlay that is transparent but for a badge in the top-right corner.
void PaintCornerBadge(Canvas& c, const ManifestEntry& e, int) {
  cairo_t* cr = c.cr();
  const double w = c.Width(), h = c.Height();
  const double r = std::max(5.0, std::min(w, h) * 0.2);
  const uint32_t color = e.ColorArg("color", 0xF08A1C);
  // The extra 1 leaves room for the white outline. In a 40 x 56 cell r is 8 and the centre (31,
  // 9), so the disc ends one unit short of the edge.
  cairo_arc(cr, w - r - 1, r + 1, r, 0, 2 * M_PI);
  SetColor(cr, color);
  cairo_fill_preserve(cr);
  SetColor(cr, 0xFFFFFF);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  DrawText(cr, e.Arg("text", "!"), w - r - 1, r + 1, r * 1.3, 0xFFFFFF, r * 1.6);
}

// A translucent tint laid over a whole face, with its frame.
void PaintTint(Canvas& c, const ManifestEntry& e, int) {
  cairo_t* cr = c.cr();
  const double w = c.Width(), h = c.Height();
  const uint32_t color = e.ColorArg("color", 0xF5C518);
  // The inset of 1 is half the line width below, so the outer edge of the frame falls on the
  // canvas edge and is not cut off.
  RoundedRect(cr, 1, 1, w - 2, h - 2, std::min(w, h) * 0.12);
  SetColor(cr, color, 0.28);
  cairo_fill_preserve(cr);
  SetColor(cr, color, 0.9);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
}

}  // namespace

// The painters share one signature so that the table can hold them alike; those that need no entry
// or frame leave that parameter unnamed.
void AddTileLooks(LookTable& t) {
  t.pictures["tile.large"] = PaintLargeCard;
  t.pictures["tile.middle"] = PaintMiddle;
  t.pictures["tile.back"] = PaintBack;
  t.pictures["tile.side"] = PaintSide;
  t.pictures["tile.shadow"] = PaintShadow;
  t.pictures["tile.glow"] = PaintGlow;
  t.pictures["tile.corner"] = PaintCornerBadge;
  t.pictures["tile.tint"] = PaintTint;
}

}  // namespace skin
