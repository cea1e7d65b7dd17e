// The text operations of plane objects: style setters and drawing, measuring and fitting
// through the text painter that the object module lends.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/CTextPainter.h"
#include "engine/FitTextToBox.h"
#include "engine/PlaneObject.h"

namespace Tarvex {

namespace {

// The longest tag kept whole, brackets included.
constexpr size_t kMaxTagUnit = 255;

bool IsLead(unsigned char b) { return b >= 129; }

// The painter is shared by every plane of the module: it is held for the call and given
// back with the style it had.
class PainterUse {
 public:
  PainterUse(CTextPainter& painter, const TEXTSTYLE& style) : m_painter(painter) {
    m_painter.Lock();
    m_painter.GetStyle(&m_saved);
    m_painter.SetStyle(style);
  }
  ~PainterUse() {
    m_painter.SetStyle(m_saved);
    m_painter.Unlock();
  }
  PainterUse(const PainterUse&) = delete;
  PainterUse& operator=(const PainterUse&) = delete;
  CTextPainter* operator->() { return &m_painter; }
  CTextPainter& Painter() { return m_painter; }

 private:
  CTextPainter& m_painter;
  TEXTSTYLE m_saved{};
};

// One unit of a text for line breaking: a character (1 or 2 bytes), a tag the painter
// accepts, or a line feed.
struct TextUnit {
  size_t offset = 0;
  size_t length = 0;
  bool tag = false;
  bool dbcs = false;
  bool lineFeed = false;
};

// Splits a text into units; `painter` holds the style the text is drawn in.
std::vector<TextUnit> SplitUnits(CTextPainter& painter, const char* text, size_t length) {
  std::vector<TextUnit> units;
  for (size_t at = 0; at < length;) {
    TextUnit u;
    u.offset = at;
    const auto c = static_cast<unsigned char>(text[at]);
    if (c == '\n') {
      u.length = 1, u.lineFeed = true;
    } else if (c == '<') {
      const size_t room = std::min(kMaxTagUnit - 1, length - at - 1);
      const char* close = static_cast<const char*>(std::memchr(text + at + 1, '>', room));
      if (close && close > text + at + 1) {
        // A tag that the painter accepts draws nothing on its own; one it refuses is text.
        const std::string tag(text + at, close + 1);
        int w = 0, h = 0;
        painter.MeasureText(0, 0, tag.c_str(), &w, &h);
        if (w == 0) u.length = tag.size(), u.tag = true;
      }
    }
    if (!u.length) {
      u.dbcs = IsLead(c) && at + 1 < length;  // a lead byte that ends the text stands alone
      u.length = u.dbcs ? 2 : 1;
    }
    units.push_back(u);
    at += u.length;
  }
  return units;
}

}  // namespace

void PlaneObject::SetFont(int size, int weight, const char* face) {
  m_style.nSize = size;
  m_style.nCellSize = size;
  m_style.nWeight = weight;
  std::memset(m_style.szFace, 0, sizeof m_style.szFace);
  // Cut at a whole character so that the field never ends in half a GBK character.
  size_t n = 0;
  if (face)
    while (face[n] && n < sizeof m_style.szFace - 1) {
      const size_t step = IsLead(static_cast<unsigned char>(face[n])) ? 2 : 1;
      if (n + step > sizeof m_style.szFace - 1 || (step == 2 && !face[n + 1])) break;
      n += step;
    }
  std::memcpy(m_style.szFace, face, n);
}

void PlaneObject::SetTextGaps(int charGap, int lineGap) {
  if (charGap >= 0) m_style.nCharGap = charGap;
  if (lineGap >= 0) m_style.nLineGap = lineGap;
}

void PlaneObject::SetTextWord(DWORD italic) { m_style.dwItalic = italic; }

void PlaneObject::SetTextFlags(DWORD underline) { m_style.dwUnderline = underline; }

void PlaneObject::SetTextMargins(int left, int right) {
  m_style.nLeftMargin = left;
  m_style.nRightMargin = right;
}

void PlaneObject::SetTextStyle(const TEXTSTYLE& style) {
  m_style = style;
  m_style.szFace[sizeof m_style.szFace - 1] = 0;
}

void PlaneObject::PaintText(const TEXTSTYLE& style, int x, int y, const char* text) {
  if (!m_pPainter || !m_image || !text) return;
  {
    PainterUse painter(*m_pPainter, style);
    painter->DrawText(m_image->pPixels, m_nWidth, m_nHeight, x, y, text);
  }
  m_pic.MarkChanged();
}

void PlaneObject::DrawText(int x, int y, const char* text) { PaintText(m_style, x, y, text); }

void PlaneObject::DrawTextCentered(int x, int y, const char* text) {
  if (!text) return;
  const int size = m_style.nSize, gap = m_style.nCharGap;
  int width = 0;
  for (size_t i = 0; text[i]; ++i) {
    if (IsLead(static_cast<unsigned char>(text[i])) && text[i + 1]) {
      width += size + 2 * gap;
      ++i;
    } else {
      width += (size + 1) / 2 + gap;
    }
  }
  PaintText(m_style, x - width / 2, y - size / 2, text);
}

void PlaneObject::DrawTextWrapped(const char* text, int y) {
  if (!m_pPainter || !m_image || !text) return;
  const size_t length = std::strlen(text);
  std::vector<TextUnit> units;
  {
    PainterUse painter(*m_pPainter, m_style);
    units = SplitUnits(painter.Painter(), text, length);
  }

  // Lines are laid out as the painter lays them out: a character fits while pen + gap +
  // width stays within the limit, and the gap is added before all but a line's first.
  const int size = m_style.nSize, gap = m_style.nCharGap, half = (size + 1) / 2;
  const int start = std::max(m_style.nLeftMargin, 0);
  const int limit = m_nWidth - m_style.nRightMargin;
  struct Pen {
    int x;
    bool any = false;
    bool Step(int width, int g, int lim) {
      if (x + g + width > lim) return false;
      x += (any ? g : 0) + width;
      any = true;
      return true;
    }
  };
  auto step = [&](Pen& pen, const TextUnit& u) {
    return u.dbcs ? pen.Step(size, 2 * gap, limit) : pen.Step(half, gap, limit);
  };
  auto fitsWithDots = [&](size_t first, size_t end, int dots) {
    Pen pen{start};
    for (size_t k = first; k < end; ++k)
      if (!units[k].tag && !step(pen, units[k])) return false;
    for (int d = 0; d < dots; ++d)
      if (!pen.Step(half, gap, limit)) return false;
    return true;
  };
  auto visibleFrom = [&](size_t k) {
    for (; k < units.size(); ++k)
      if (!units[k].tag && !units[k].lineFeed) return true;
    return false;
  };
  auto offsetOf = [&](size_t k) { return k < units.size() ? units[k].offset : length; };
  auto bytesOf = [&](size_t first, size_t end) {
    return std::string(text + offsetOf(first), offsetOf(end) - offsetOf(first));
  };
  // Each line is drawn on its own, so the painter never wraps into the next one.
  TEXTSTYLE lineStyle = m_style;
  lineStyle.dwWrap = 0;

  size_t next = 0;
  while (visibleFrom(next) && y + size <= m_nHeight) {
    const size_t first = next;
    Pen pen{start};
    size_t end = first;
    while (end < units.size() && !units[end].lineFeed && (units[end].tag || step(pen, units[end]))) ++end;
    const bool feed = end < units.size() && units[end].lineFeed;
    // A character too wide for an empty line can never be drawn.
    if (!pen.any && !feed && end < units.size()) break;
    next = feed ? end + 1 : end;

    const bool lastRow = y + size + m_style.nLineGap + size > m_nHeight;
    if (lastRow && visibleFrom(next)) {
      // Text is left over: the line gives up characters at its end until the dots fit.
      int dots = 3;
      size_t cut = end;
      while (cut > first && !fitsWithDots(first, cut, dots)) --cut;
      if (!fitsWithDots(first, cut, dots)) dots = 2;
      PaintText(lineStyle, 0, y, (bytesOf(first, cut) + std::string(dots, '.')).c_str());
      return;
    }
    PaintText(lineStyle, 0, y, bytesOf(first, end).c_str());
    y += size + m_style.nLineGap;
  }
}

void PlaneObject::DrawRichText(const char* text, int forcedSize, int marginX, int marginY) {
  if (!text) return;
  std::string label = text;
  TEXTSTYLE style = m_style;
  const POINT at = FitTextToBox(m_nWidth, m_nHeight, label, style, marginX, marginY, forcedSize);
  if (label.empty()) return;
  PaintText(style, at.x, at.y, label.c_str());
}

int PlaneObject::MeasureText(const char* text, int width) {
  if (!m_pPainter) return 0;
  PainterUse painter(*m_pPainter, m_style);
  return painter->MeasureHeight(width, text ? text : "");
}

void PlaneObject::FitText(const char* text, int width) {
  if (!m_pPainter) return;
  int w = 0, h = 0;
  {
    PainterUse painter(*m_pPainter, m_style);
    painter->MeasureText(0, 0, text ? text : "", &w, &h);
    if (w > width) {
      w = width;
      h = painter->MeasureHeight(width, text ? text : "");
    }
  }
  ScaleCanvas(w, h);
}

}  // namespace Tarvex
