/*
 * Walks a tagged text byte by byte, moving a pen, switching the current style at tags and blending
 * glyph cells from the glyph source into the pixel buffer. DrawText, MeasureText and MeasureHeight
 * each fill a Layout and share RunLayout. When drawing, a line is first measured to learn its
 * height, then replayed from its saved start and drawn; measuring runs make one pass. Tags go
 * through ApplyTag to ApplyPair, which edits the shared m_style, so RunLayout saves the style at
 * entry and restores it at the end.
 */
#include "engine/CTextPainter.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/GdiGlyphSource.h"
#include "engine/TextUtils.h"
#include "port/win32.h"

namespace Tarvex {

namespace {

constexpr int kMaxTagLength = 256;
constexpr uint32_t kInitColor = 0xff7d327d;

bool IsLead(unsigned char b) { return b >= 129; }

// Copies a face name into the style's field, cut at a whole character.
void CopyFace(char (&dst)[32], const char* face) {
  size_t n = 0;
  if (face)
    while (face[n] && n < sizeof dst - 1) {
      const bool lead = static_cast<unsigned char>(face[n]) >= 0x80;
      // With 31 usable bytes, a two-byte character after 30 single bytes would need 32, so the
      // name ends at 30.
      if (lead && (n + 2 > sizeof dst - 1 || !face[n + 1])) break;
      n += lead ? 2 : 1;
    }
  // The whole field is zeroed because SetFont compares all 32 bytes with memcmp.
  std::memset(dst, 0, sizeof dst);
  if (n) std::memcpy(dst, face, n);
}

}  // namespace

// The state of one layout: pen, current line and the two passes of each line.
struct CTextPainter::Layout {
  uint8_t* pixels = nullptr;
  int width = 0;
  int heightLimit = 0;
  bool measureOnly = true;
  bool drawingPass = false;  // the second pass over the current line
  int penX = 0;
  int lineTop = 0;
  int lineHeight = 1;
  int lineBottom = 1;
  // What the second pass needs to start the line again; a value that tags change and that is
  // missing here would leak from the measuring pass into the drawing pass.
  size_t lineStartPos = 0;
  int lineStartPen = 0;
  TEXTSTYLE lineStartStyle{};
  uint32_t lineStartSavedColor = 0;
  size_t pos = 0;
  bool stopped = false;
  int measuredWidth = 0;
  int Limit(const TEXTSTYLE& s) const { return width - s.nRightMargin; }
};

CTextPainter::CTextPainter() : CTextPainter(std::make_unique<GdiGlyphSource>()) {}

CTextPainter::CTextPainter(std::unique_ptr<CGlyphSource> source) : m_source(std::move(source)) {
  // A semaphore has no owning thread, so a second Lock without an Unlock waits forever even on the
  // same thread.
  m_hSemaphore = ::CreateSemaphore(nullptr, 1, 1, nullptr);
  Init();
}

CTextPainter::~CTextPainter() {
  if (m_hSemaphore) ::CloseHandle(m_hSemaphore);
}

void CTextPainter::Init() {
  m_style = TEXTSTYLE{};
  m_startStyle = TEXTSTYLE{};
  // Makes the next SetFont reach the glyph source even if its settings equal the zeroed style.
  m_bFontMade = false;
  SetColor(kInitColor);
  // Without an alpha the painter's text would be invisible until a style is set.
  m_style.dwAlpha = 255;
  m_style.nCharGap = 0;
  m_style.nLineGap = 0;
  m_scripts.clear();
}

void CTextPainter::SetFont(int size, int weight, const char* face, bool italic, bool underline) {
  size = std::min(size, kMaxFontSize);
  char name[32];
  // The tags pass m_style.szFace itself as the face, so it is copied out before the style is
  // written.
  CopyFace(name, face);
  if (m_bFontMade && size == m_style.nSize && weight == m_style.nWeight && italic == (m_style.dwItalic != 0) &&
      underline == (m_style.dwUnderline != 0) && std::memcmp(name, m_style.szFace, sizeof name) == 0)
    return;
  m_style.nSize = size;
  m_style.nCellSize = size;
  m_style.nWeight = weight;
  m_style.dwItalic = italic;
  m_style.dwUnderline = underline;
  std::memcpy(m_style.szFace, name, sizeof name);
  if (m_source) m_source->SetFont(size, weight, name, italic, underline);
  m_bFontMade = true;
  // Rounded up: size 15 gives single-byte characters 8 pixels.
  m_nHalfSize = (size + 1) / 2;
}

void CTextPainter::SetColor(COLORREF colour) { m_style.dwColor = colour; }

void CTextPainter::SetStyle(const TEXTSTYLE& style) {
  SetFont(style.nSize, style.nWeight, style.szFace, style.dwItalic != 0, style.dwUnderline != 0);
  SetColor(style.dwColor);
  const TEXTSTYLE font = m_style;
  m_style = style;
  // The font fields follow what SetFont made of them (the size limit, the cut face).
  m_style.nSize = font.nSize;
  m_style.nCellSize = font.nCellSize;
  std::memcpy(m_style.szFace, font.szFace, sizeof font.szFace);
}

void CTextPainter::GetStyle(TEXTSTYLE* out) const {
  if (out) *out = m_style;
}

void CTextPainter::RestoreStyle(const TEXTSTYLE& style) {
  const TEXTSTYLE s = style;
  // The font is compared with the current style, so it is set before the style returns.
  SetFont(s.nSize, s.nWeight, s.szFace, s.dwItalic != 0, s.dwUnderline != 0);
  m_style = s;
}

void CTextPainter::Lock() {
  if (m_hSemaphore) ::WaitForSingleObject(m_hSemaphore, INFINITE);
}

void CTextPainter::Unlock() {
  if (m_hSemaphore) ::ReleaseSemaphore(m_hSemaphore, 1, nullptr);
}

void CTextPainter::DrawText(uint8_t* pixels, int width, int heightLimit, int x, int y, const char* text) {
  if (m_style.nSize >= kMaxFontSize || !text) return;
  Layout l;
  l.pixels = pixels;
  l.width = width;
  l.heightLimit = heightLimit;
  l.measureOnly = false;
  l.penX = x;
  l.lineTop = y;
  RunLayout(l, text);
}

void CTextPainter::MeasureText(int x, int y, const char* text, int* width, int* height) {
  Layout l;
  l.width = 9999999;
  l.heightLimit = 999999;
  l.penX = x;
  l.lineTop = y;
  RunLayout(l, text ? text : "");
  if (width) *width = l.measuredWidth;
  // The bottom includes the starting y: one line of size 16 laid out from y 10 gives 26.
  if (height) *height = l.lineBottom;
}

int CTextPainter::MeasureHeight(int width, const char* text) {
  Layout l;
  l.width = width;
  l.heightLimit = 999999;
  RunLayout(l, text ? text : "");
  return l.lineBottom;
}

void CTextPainter::RunLayout(Layout& l, const char* text) {
  m_startStyle = m_style;
  m_dwSavedColor = m_style.dwColor;
  m_scripts.clear();
  // The margin can only push the first line right: with a margin of 20, x 5 starts at 20 and x 30
  // stays; later lines start at the margin itself.
  if (m_style.nLeftMargin > 0) l.penX = std::max(l.penX, m_style.nLeftMargin);
  l.lineHeight = 1;
  l.lineBottom = l.lineTop + 1;
  l.lineStartPos = 0;
  l.lineStartPen = l.penX;
  l.lineStartStyle = m_style;
  l.lineStartSavedColor = m_dwSavedColor;
  l.drawingPass = false;
  const size_t length = std::strlen(text);

  // A drawing layout measures each line first, then goes back to its start and draws it.
  auto startReplay = [&] {
    l.drawingPass = true;
    l.pos = l.lineStartPos;
    l.penX = l.lineStartPen;
    RestoreStyle(l.lineStartStyle);
    m_dwSavedColor = l.lineStartSavedColor;
    l.lineBottom = l.lineTop + l.lineHeight;
  };
  // Moves to the next line (after its drawing pass); false when it would pass the limit.
  auto advanceLine = [&](bool checkHeight) {
    // Room is needed for another line in the current size: top 0, height 16, gap 2 and size 16
    // need 34 rows, so a limit of 33 ends the text.
    if (checkHeight && !l.measureOnly &&
        l.heightLimit < m_style.nLineGap + l.lineHeight + l.lineTop + m_style.nSize)
      return false;
    l.penX = m_style.nLeftMargin;
    l.lineTop += m_style.nLineGap + l.lineHeight;
    l.lineHeight = l.measureOnly ? 1 : m_style.nSize;
    l.lineBottom = l.lineTop + l.lineHeight;
    l.drawingPass = false;
    // l.pos must already stand on the new line's first byte, since it becomes the replay point.
    l.lineStartPos = l.pos;
    l.lineStartPen = l.penX;
    l.lineStartStyle = m_style;
    l.lineStartSavedColor = m_dwSavedColor;
    return true;
  };
  const bool twoPass = !l.measureOnly;

  l.pos = 0;
  for (;;) {
    if (l.pos >= length) {
      if (twoPass && !l.drawingPass) {
        startReplay();
        continue;
      }
      break;
    }
    const size_t at = l.pos;
    const auto c = static_cast<unsigned char>(text[at]);
    if (c == '\n') {
      // The newline is met twice when drawing: first it starts the replay, then it ends the line.
      if (twoPass && !l.drawingPass) {
        startReplay();
        continue;
      }
      l.pos = at + 1;
      advanceLine(false);
      continue;
    }
    if (c == '<') {
      const size_t room = std::min<size_t>(kMaxTagLength, length - at - 1);
      const char* close = static_cast<const char*>(std::memchr(text + at + 1, '>', room));
      // An unclosed, empty or unknown tag falls through and its opening bracket is treated as an
      // ordinary character.
      if (close && close > text + at + 1 && ApplyTag(l, std::string(text + at + 1, close))) {
        l.pos = static_cast<size_t>(close - text) + 1;
        // A break tag puts the pen on the limit, which ends the line here; at the end of the text
        // it opens no further line.
        if (l.penX >= l.Limit(m_style) && l.pos < length) {
          if (twoPass && !l.drawingPass) {
            startReplay();
            continue;
          }
          if (!advanceLine(true)) break;
        }
        continue;
      }
    }
    // One character: a lead byte with the byte after it, else a single byte (a lead byte
    // that ends the text stands alone).
    const bool dbcs = IsLead(c) && at + 1 < length;
    const int count = dbcs ? 2 : 1;
    const int charWidth = dbcs ? m_style.nCellSize : m_nHalfSize;
    // A double-byte character counts as two single ones: at size 16 and gap 1 it takes 16 pixels
    // after a gap of 2, a single byte 8 after a gap of 1.
    const int gap = dbcs ? 2 * m_style.nCharGap : m_style.nCharGap;
    // A character too wide even for an empty line must not wrap again, as that would repeat
    // forever; the first character of a line also gets no gap.
    const bool atLineStart = l.penX == l.lineStartPen && at == l.lineStartPos;
    if (l.penX + gap + charWidth > l.Limit(m_style)) {
      if (m_style.dwWrap && !atLineStart) {
        if (twoPass && !l.drawingPass) {
          startReplay();
          continue;
        }
        if (advanceLine(true)) continue;  // the character is tried again on the new line
      }
      break;  // stop; a line still being measured is not drawn
    }
    if (!atLineStart) l.penX += gap;
    if (!l.drawingPass) {
      l.lineHeight = std::max(l.lineHeight, m_style.nSize);
      l.lineBottom = l.lineTop + l.lineHeight;
    } else {
      DrawGlyph(l, text + at, count, charWidth, l.lineBottom - m_style.nSize);
    }
    l.penX += charWidth;
    // Only characters widen the result, so the pen jump of a break tag does not count.
    l.measuredWidth = std::max(l.measuredWidth, l.penX + m_style.nRightMargin);
    l.pos = at + count;
  }
  RestoreStyle(m_startStyle);
}

void CTextPainter::DrawGlyph(Layout& l, const char* bytes, int count, int width, int top) {
  if (!l.pixels || !m_source) return;
  if (count == 1 && bytes[0] == ' ' && !m_style.dwUnderline) return;
  const uint8_t* cell = m_source->RenderGlyph(bytes, count);
  if (!cell) return;
  const int side = m_source->GetCellSide();
  const int rows = std::min(m_style.nSize, side), cols = std::min(width, side);
  const uint32_t colour = m_style.dwColor;
  const uint32_t cb = (colour >> 16) & 255, cg = (colour >> 8) & 255, cr = colour & 255;
  const uint32_t alpha = std::min<uint32_t>(m_style.dwAlpha, 255);
  for (int row = 0; row < rows; ++row) {
    const int ty = top + row;
    if (ty < 0 || ty >= l.heightLimit) continue;
    for (int col = 0; col < cols; ++col) {
      const int tx = l.penX + col;
      if (tx < 0 || tx >= l.width) continue;
      // Byte 2 of each four-byte cell pixel serves as coverage, scaled next by the style's alpha:
      // 255 at alpha 128 becomes 127.
      uint32_t m = cell[(size_t(row) * side + col) * 4 + 2];
      if (!m) continue;
      if (alpha != 255) m = alpha * m >> 8;
      uint8_t* t = l.pixels + (size_t(ty) * l.width + tx) * 4;
      // Over existing pixels the colour is mixed by coverage and the larger alpha kept; an empty
      // pixel takes the pure colour, as mixing with its unused colour bytes would tint the edges.
      if (t[3]) {
        t[0] = static_cast<uint8_t>((cb * m + t[0] * (255 - m)) >> 8);
        t[1] = static_cast<uint8_t>((cg * m + t[1] * (255 - m)) >> 8);
        t[2] = static_cast<uint8_t>((cr * m + t[2] * (255 - m)) >> 8);
        t[3] = static_cast<uint8_t>(std::max<uint32_t>(m, t[3]));
      } else {
        t[0] = static_cast<uint8_t>(cb);
        t[1] = static_cast<uint8_t>(cg);
        t[2] = static_cast<uint8_t>(cr);
        t[3] = static_cast<uint8_t>(m);
      }
    }
  }
  // Overhangs (italics, descenders) are cleared with the cell.
  m_source->ClearCell(width + m_style.nSize, m_style.nSize * 2);
}

bool CTextPainter::ApplyTag(Layout& l, std::string tag) {
  for (char& ch : tag)
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  // Accepted without effect, so the comment vanishes from the text; EscapeTextTags relies on this.
  if (tag.rfind("//", 0) == 0) return true;
  const std::string first = tag.substr(0, tag.find(':'));
  if (first == "script") {
    // Collected while measuring only, or a drawn text would list each script twice.
    if (!l.drawingPass) m_scripts.push_back(tag);
    return true;
  }
  size_t at = 0;
  // Pairs are split at semicolons and lose leading spaces: "c=255; size=16" applies c and then
  // size.
  while (at < tag.size()) {
    size_t end = tag.find(';', at);
    if (end == std::string::npos) end = tag.size();
    std::string pair = tag.substr(at, end - at);
    pair.erase(0, pair.find_first_not_of(' '));
    const size_t eq = pair.find('=');
    const std::string name = pair.substr(0, eq);
    const std::string value = eq == std::string::npos ? std::string() : pair.substr(eq + 1);
    if (!ApplyPair(l, name, value)) return false;
    at = end + 1;
  }
  return true;
}

bool CTextPainter::ApplyPair(Layout& l, const std::string& name, const std::string& value) {
  TEXTSTYLE& s = m_style;
  const int number = std::atoi(value.c_str());
  auto font = [&](int size, int weight, const char* face, bool italic, bool underline) {
    SetFont(size, weight, face, italic, underline);
  };
  if (name == "color" || name == "c") {
    // One level only: after colours 1 and 2, /color returns to 1, and a second /color stays there.
    m_dwSavedColor = s.dwColor;
    SetColor(static_cast<COLORREF>(std::strtoul(value.c_str(), nullptr, 10)));
  } else if (name == "rgb") {
    int r, g, b;
    char tail;
    // The extra %c catches trailing text: "1,2,3x" converts four fields and is refused.
    if (std::sscanf(value.c_str(), "%d,%d,%d%c", &r, &g, &b, &tail) != 3) return false;
    m_dwSavedColor = s.dwColor;
    SetColor(static_cast<COLORREF>(r + g * 256 + b * 65536));
  } else if (name == "/color") {
    SetColor(m_dwSavedColor);
  } else if (name == "size") {
    // Changing size, face or weight switches italic and underline off, so those tags must follow.
    font(number, s.nWeight, s.szFace, false, false);
  } else if (name == "/size") {
    font(m_startStyle.nSize, s.nWeight, s.szFace, false, false);
  } else if (name == "fontname") {
    const std::string face = StripQuotes(value.c_str());
    font(s.nSize, s.nWeight, face.c_str(), false, false);
  } else if (name == "/fontname") {
    const std::string face = m_startStyle.szFace;
    font(s.nSize, s.nWeight, face.c_str(), false, false);
  } else if (name == "bold") {
    font(s.nSize, value.empty() ? 700 : number, s.szFace, false, false);
  } else if (name == "/bold") {
    font(s.nSize, m_startStyle.nWeight, s.szFace, false, false);
  } else if (name == "underline" || name == "/underline") {
    font(s.nSize, s.nWeight, s.szFace, s.dwItalic != 0, name == "underline");
  } else if (name == "italic" || name == "/italic") {
    font(s.nSize, s.nWeight, s.szFace, name == "italic", s.dwUnderline != 0);
  } else if (name == "rowspace") {
    s.nLineGap = number;
  } else if (name == "/rowspace") {
    s.nLineGap = m_startStyle.nLineGap;
  } else if (name == "pitch") {
    s.nCharGap = number;
  } else if (name == "/pitch") {
    s.nCharGap = m_startStyle.nCharGap;
  } else if (name == "rightmargin") {
    s.nRightMargin = number;
  } else if (name == "/rightmargin") {
    s.nRightMargin = m_startStyle.nRightMargin;
  } else if (name == "leftmargin") {
    s.nLeftMargin = number;
    // The current line's start moves too, so its drawing pass begins at the new margin; the pen of
    // this pass stays.
    l.lineStartPen = std::max(l.lineStartPen, number);
  } else if (name == "/leftmargin") {
    s.nLeftMargin = m_startStyle.nLeftMargin;
  } else if (name == "break") {
    l.penX = l.Limit(s);
  } else {
    return false;
  }
  return true;
}

std::string EscapeTextTags(const char* text) {
  std::string out;
  if (!text) return out;
  for (const char* p = text; *p; ++p) {
    // The first bracket reads up to the added '>' as an unknown tag and is drawn; the rest,
    // "<//>", is a comment and vanishes.
    if (*p == '<')
      out += "<<//>";
    else
      out += *p;
  }
  return out;
}

}  // namespace Tarvex
