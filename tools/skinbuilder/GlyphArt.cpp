// Glyph sheets: one character per frame (digit displays map "0"-"9" to frames 0-9, word
// boards map the j-th character of their glyph string to frame j).
#include "tools/skinbuilder/Look.h"

namespace skin {
namespace {

void PaintGlyphs(Canvas& c, const ManifestEntry& e, int frame) {
  const std::vector<std::string> chars = Utf8Chars(e.Arg("chars", "0123456789"));
  if (chars.empty()) return;
  const double w = c.Width(), h = c.Height();
  const uint32_t ink = e.ColorArg("color", 0xFFE066);
  const bool outline = e.Arg("outline", "1") == "1";
  DrawText(c.cr(), chars[frame % chars.size()], w / 2, h / 2, h * e.RealArg("scale", 0.9), ink,
           w * 0.96, outline, e.ColorArg("edge", 0x3A2A10));
}

}  // namespace

void AddGlyphLooks(LookTable& t) { t.pictures["glyphs"] = PaintGlyphs; }

}  // namespace skin
