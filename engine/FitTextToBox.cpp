/*
 * Works out font size, gaps and drawing offset for a label by treating each byte as half a font
 * size wide, so a double-byte character is one full square. FitTextToBox computes a one-line
 * layout, tries two lines for purely double-byte text, and starts again with a shorter text while
 * the size stays below the readable minimum. A forced size skips both the two-line try and the
 * restart, and shortens the text up front instead.
 */
#include "engine/FitTextToBox.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Tarvex {

namespace {

// Byte offsets where characters start, and the end.
std::vector<size_t> Boundaries(const std::string& text) {
  std::vector<size_t> b;
  size_t i = 0;
  while (i < text.size()) {
    b.push_back(i);
    // A high byte at the very end has no partner and counts as a single, so no boundary lies past
    // the end of the text.
    const bool lead = static_cast<unsigned char>(text[i]) >= 0x80 && i + 1 < text.size();
    i += lead ? 2 : 1;
  }
  b.push_back(text.size());
  return b;
}

struct Counts {
  int singles = 0;
  int doubles = 0;
  int gapUnits = 0;  // one per single-byte and two per double-byte character after the first
};

Counts CountChars(const std::string& text) {
  Counts c;
  const std::vector<size_t> b = Boundaries(text);
  for (size_t k = 0; k + 1 < b.size(); ++k) {
    const bool dbcs = b[k + 1] - b[k] == 2;
    (dbcs ? c.doubles : c.singles)++;
    if (k > 0) c.gapUnits += dbcs ? 2 : 1;
  }
  return c;
}

}  // namespace

std::string ShortenLabel(const std::string& text) {
  const std::vector<size_t> b = Boundaries(text);
  // An empty text has the single boundary 0 and stays empty.
  if (text.size() <= 4) return text.substr(0, b.size() > 1 ? b[1] : 0);
  // The first boundary at or after L - 4, so that no character is split.
  const size_t cut = *std::lower_bound(b.begin(), b.end(), text.size() - 4);
  // For 8 single bytes the cut is at 4, giving 4 bytes plus "..". Even when the cut moves up by
  // one byte to spare a character, the result is at least one byte shorter, which is what ends the
  // loops in FitTextToBox.
  return text.substr(0, cut) + "..";
}

POINT FitTextToBox(int W, int H, std::string& text, TEXTSTYLE& style, int mx, int my, int fs) {
  POINT offset{0, 0};
  bool shortened = false;
  for (;;) {
    const int L = static_cast<int>(text.size());
    // An empty label leaves the style untouched, and the divisions by L below need L above 0.
    if (L == 0) return offset;
    const int s1 = mx ? (W - 2 * mx) * 2 / L : W * 2 / (L + 2);
    const int s2 = my ? H - 2 * my : static_cast<int>(std::floor(H / 1.5));
    const int s = std::min(s1, s2);
    // Rounding down to an even size keeps the half-size width of a byte exact; the lower bound of
    // 0 covers margins wider than the box.
    int size = std::max(0, fs ? fs : s) & ~1;
    int xm = mx ? mx : s / 2;
    const int ym = my ? my : s / 4;

    if (fs) {
      while (static_cast<int>(text.size()) >= 3 && W - 2 * xm < size * static_cast<int>(text.size()) / 2) {
        text = ShortenLabel(text);
        shortened = true;
      }
      // One or two bytes are left and still too wide, so nothing is drawn and the style is not
      // written.
      if (text.size() < 3 && W - 2 * xm < size * static_cast<int>(text.size()) / 2) {
        text.clear();
        return offset;
      }
    }
    const int len = static_cast<int>(text.size());
    const Counts c = CountChars(text);
    const int B = len * size / 2;
    // The free width is shared among the gap units and the two sides. Four single bytes in a 100 x
    // 30 box: size 20, B 40, three units, D = 60 / 5 = 12, gap = 36 / 3 = 12, x offset 12.
    const int D = std::max((W - B) / (c.gapUnits + 2), xm);
    int gap = 0;
    if ((len > 2 || (len > 1 && c.singles > 0)) && c.gapUnits > 0) gap = (W - 2 * D - B) / c.gapUnits;
    offset.x = (W - c.gapUnits * gap - B) / 2;
    offset.y = (H - size) / 2;
    int lineGap = 0;

    // Two lines for an even number of double-byte characters and nothing else.
    if (c.singles == 0 && c.doubles > 0 && len % 4 == 0 && !shortened && !fs) {
      const int N = c.doubles;
      const int F = mx ? (W - 2 * xm) * 4 / len : W * 2 / (len / 2 + 2);
      const int G = my ? (H - 2 * ym) / 2 : H / 3;
      const int m2 = std::min(F, G);
      if (!mx) xm = m2 / 2;
      const int ym2 = my ? my : m2 / 2;
      if (m2 >= size) {
        size = 2 * (m2 / 2);
        const int I = size * len / 4;
        // Each line holds N / 2 characters, so N / 2 - 1 gaps of two units each, which makes N - 2
        // units.
        const int u2 = N - 2;
        const int J = std::max((W - I) / N, xm);
        offset.y = std::max((H - 2 * size) / 3, ym2);
        gap = (len > 4 && u2 > 0) ? (W - 2 * J - I) / u2 : 0;
        lineGap = H - (size + offset.y) * 2;
        offset.x = (W - u2 * gap - I) / 2;
      }
    }
    style.nSize = size;
    style.nCellSize = size;
    style.nCharGap = gap;
    style.nLineGap = lineGap;
    style.nLeftMargin = offset.x;

    const int minimum = std::max(static_cast<int>(std::floor(std::min(W, H) * 0.4)) / 2, 12);
    if (size < minimum && len > 4 && !fs) {
      text = ShortenLabel(text);
      shortened = true;
      continue;
    }
    return offset;
  }
}

}  // namespace Tarvex
