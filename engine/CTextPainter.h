// CTextPainter: lays out and draws texts in the engine's own tag language into 32-bit
// pixel buffers (bytes blue, green, red, alpha). Single-byte characters take half the
// font size in width and double-byte (GBK) characters the full size; lines wrap at the
// right margin when the style says so and mixed sizes sit on a common bottom line.
// Tags in angle brackets change colour, size, face, weight, underline, italic, gaps and
// margins ("<c=255>", "<size=16>", "</color>", "<break>" ...); "<script...>" tags are
// collected and "<//...>" tags are comments. Outside texts are passed through
// EscapeTextTags first. One painter is shared by the plane objects of an object module;
// callers bracket their use with Lock and Unlock (not re-entrant). UI thread.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/GlyphSource.h"
#include "engine/TextStyle.h"
#include "port/win32_types.h"

namespace Tarvex {

class CTextPainter {
 public:
  static constexpr int kMaxFontSize = 300;

  // A painter drawing its glyphs with GDI.
  CTextPainter();
  // A painter drawing with `source` (owned).
  explicit CTextPainter(std::unique_ptr<CGlyphSource> source);
  ~CTextPainter();
  CTextPainter(const CTextPainter&) = delete;
  CTextPainter& operator=(const CTextPainter&) = delete;

  // Zeroed style with colour 0xff7d327d, alpha 255, no gaps; the script list emptied.
  void Init();
  // Recreates the font only when a setting changed; sizes are limited to 300. A face
  // name longer than 31 bytes is cut at a whole character.
  void SetFont(int size, int weight, const char* face, bool italic, bool underline);
  void SetColor(COLORREF colour);
  void SetStyle(const TEXTSTYLE& style);
  void GetStyle(TEXTSTYLE* out) const;
  const TEXTSTYLE& Style() const { return m_style; }

  // Lays out `text` from (x, y) and draws it into `pixels` (rows of `width` pixels,
  // `heightLimit` rows). Nothing at a font size of 300 or more. The style at the end is
  // the style at the start.
  void DrawText(uint8_t* pixels, int width, int heightLimit, int x, int y, const char* text);
  // Width (largest x + right margin reached) and height (bottom of the last line) of the
  // text laid out from (x, y) without a width limit.
  void MeasureText(int x, int y, const char* text, int* width, int* height);
  // Height of the text wrapped at `width` from (0, 0).
  int MeasureHeight(int width, const char* text);

  void Lock();
  void Unlock();

  // The "<script...>" tags of the last text, as written between the brackets.
  const std::vector<std::string>& GetScripts() const { return m_scripts; }

 private:
  struct Layout;
  void RunLayout(Layout& l, const char* text);
  bool ApplyTag(Layout& l, std::string tag);
  bool ApplyPair(Layout& l, const std::string& name, const std::string& value);
  void DrawGlyph(Layout& l, const char* bytes, int count, int width, int top);
  void RestoreStyle(const TEXTSTYLE& style);

  std::unique_ptr<CGlyphSource> m_source;
  TEXTSTYLE m_style{};
  TEXTSTYLE m_startStyle{};
  int m_nHalfSize = 0;
  bool m_bFontMade = false;
  uint32_t m_dwSavedColor = 0;  // the colour before the last colour tag
  std::vector<std::string> m_scripts;
  HANDLE m_hSemaphore = nullptr;
};

// `text` with every '<' written so that the painter shows it instead of reading a tag.
std::string EscapeTextTags(const char* text);

}  // namespace Tarvex
