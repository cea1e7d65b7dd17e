// FreeType faces, the face-name setting and the glyph cache.
#include "port/gdi_text/font_library.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <tuple>

namespace port::text {

namespace {

constexpr const char* kDefaultFontFile = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
// On reaching this count GlyphOf empties the whole cache; there is no eviction of single glyphs.
constexpr size_t kMaxCachedGlyphs = 16384;

std::mutex g_lock;  // FreeType handles are not thread-safe; everything below is under it

struct Library {
  FT_Library ft = nullptr;
  std::map<std::string, FT_Face> faces;  // by file; nullptr for a file that failed
  std::map<std::string, std::string> faceMap;  // GBK face name (ASCII lower-cased) -> file
  std::string defaultFile = kDefaultFontFile;
  bool mapRead = false;
};

Library& Lib() {
  static Library lib;
  return lib;
}

using GlyphKey = std::tuple<std::string, int, bool, bool, uint32_t>;
// The key holds what shapes the image. Underline is left out because GlyphOf does not use it.
std::map<GlyphKey, std::shared_ptr<const Glyph>>& Cache() {
  static std::map<GlyphKey, std::shared_ptr<const Glyph>> cache;
  return cache;
}

// GBK trail bytes can fall in the range A to Z and are changed too. Lookups still match because
// the map's keys and the names looked up both pass through here.
std::string LowerAscii(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// Goes through UTF-16, asking for the length first at each step. Text that cannot be converted
// comes back unchanged.
std::string Utf8ToAnsi(const std::string& s) {
  int n = MultiByteToWideChar(CP_UTF8, 0, s.c_str(), static_cast<int>(s.size()), nullptr, 0);
  if (n <= 0) return s;
  std::u16string wide(n, u'\0');
  MultiByteToWideChar(CP_UTF8, 0, s.c_str(), static_cast<int>(s.size()), wide.data(), n);
  int m = WideCharToMultiByte(CP_ACP, 0, wide.data(), n, nullptr, 0, nullptr, nullptr);
  if (m <= 0) return s;
  std::string out(m, '\0');
  WideCharToMultiByte(CP_ACP, 0, wide.data(), n, out.data(), m, nullptr, nullptr);
  return out;
}

// PORT_FONT_MAP: "name=file;name=file", "*" naming the default file.
void ReadFaceMap(Library& lib) {
  if (lib.mapRead) return;
  // Set before the setting is looked up, so a missing variable is not searched for again and later
  // changes to it have no effect.
  lib.mapRead = true;
  const char* setting = std::getenv("PORT_FONT_MAP");
  if (!setting) return;
  std::string all = setting;
  size_t at = 0;
  // For "a=x;b=y", 7 bytes long, entries start at 0 and 4; then end is 7 and at becomes 8, which
  // stops the loop. An entry without a name, a file or an equals sign is skipped.
  while (at <= all.size()) {
    size_t end = all.find(';', at);
    if (end == std::string::npos) end = all.size();
    const std::string entry = all.substr(at, end - at);
    const size_t eq = entry.find('=');
    if (eq != std::string::npos && eq > 0 && eq + 1 < entry.size()) {
      const std::string name = entry.substr(0, eq), file = entry.substr(eq + 1);
      if (name == "*")
        lib.defaultFile = file;
      else
        lib.faceMap[LowerAscii(Utf8ToAnsi(name))] = file;
    }
    at = end + 1;
  }
}

// Needs g_lock held. The reference points into Lib(), either at a map entry or at the default
// file.
const std::string& FileOf(const char* face) {
  Library& lib = Lib();
  ReadFaceMap(lib);
  auto it = lib.faceMap.find(LowerAscii(face ? face : ""));
  return it == lib.faceMap.end() ? lib.defaultFile : it->second;
}

FT_Face FaceOf(const std::string& file) {
  Library& lib = Lib();
  auto it = lib.faces.find(file);
  if (it != lib.faces.end()) return it->second;
  FT_Face face = nullptr;
  if (!lib.ft && FT_Init_FreeType(&lib.ft) != 0) lib.ft = nullptr;
  if (lib.ft && FT_New_Face(lib.ft, file.c_str(), 0, &face) != 0) face = nullptr;
  // Failures are stored as well, so a missing or broken file is tried once and not again for each
  // glyph. Index 0 above picks the first face of a collection.
  lib.faces[file] = face;
  return face;
}

// Accepts a null face, so callers handle a missing font and a failed size in one test.
bool SizeFace(FT_Face face, int em) { return face && FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(em)) == 0; }

}  // namespace

FontSpec SpecOfFont(const LOGFONTA& lf) {
  FontSpec spec;
  char face[LF_FACESIZE];
  // A face name may fill the whole array without a terminator, so it is copied and cut at the last
  // byte.
  std::memcpy(face, lf.lfFaceName, LF_FACESIZE);
  face[LF_FACESIZE - 1] = '\0';
  {
    std::lock_guard<std::mutex> lock(g_lock);
    spec.file = FileOf(face);
  }
  int em = lf.lfHeight < 0 ? -lf.lfHeight : lf.lfHeight;
  if (lf.lfHeight > 0) em = em * 5 / 6;  // a cell height holds about 6/5 of the character height
  // Height -12 gives 12 pixels and a cell height of 18 gives 15. Height 0, or a cell height of 1
  // that rounds down to 0, falls back to 12.
  spec.emPixels = em > 0 ? std::min(em, 2048) : 12;
  spec.bold = lf.lfWeight >= FW_SEMIBOLD;
  spec.italic = lf.lfItalic != 0;
  spec.underline = lf.lfUnderline != 0;
  return spec;
}

FontSpec SpecOfDc(HDC dc) {
  auto d = detail::FindGdiAs<detail::DcObject>(dc);
  // An unknown DC and a DC holding a stock font both fall through to the default below.
  if (d)
    if (auto font = detail::FindGdiAs<FontObject>(d->font)) return SpecOfFont(font->logFont);
  LOGFONTA lf{};
  lf.lfHeight = -12;
  lf.lfWeight = FW_NORMAL;
  std::strcpy(lf.lfFaceName, "\xCB\xCE\xCC\xE5");  // the default face, "宋体" in GBK
  return SpecOfFont(lf);
}

LineMetrics MetricsOf(const FontSpec& spec) {
  std::lock_guard<std::mutex> lock(g_lock);
  LineMetrics m;
  FT_Face face = FaceOf(spec.file);
  if (!SizeFace(face, spec.emPixels)) {
    m.ascent = spec.emPixels;
    m.descent = 0;
    m.underlinePos = 1;
    return m;
  }
  m.loaded = true;
  // FreeType metrics are in 1/64 pixel; adding 63 rounds up, so 705 (just over 11) becomes 12. The
  // descender is negative below the baseline, hence the sign change.
  m.ascent = static_cast<int>((face->size->metrics.ascender + 63) >> 6);
  m.descent = static_cast<int>((-face->size->metrics.descender + 63) >> 6);
  const long upem = face->units_per_EM ? face->units_per_EM : 1;
  // Font units scaled to pixels: position -200 at 20 pixels with 1000 units per em gives 4. The
  // minimum of 1 keeps the line visible and off the baseline at small sizes.
  m.underlinePos = std::max(1, static_cast<int>(-face->underline_position * spec.emPixels / upem));
  m.underlineThick = std::max(1, static_cast<int>(face->underline_thickness * spec.emPixels / upem));
  return m;
}

std::shared_ptr<const Glyph> GlyphOf(const FontSpec& spec, uint32_t codePoint) {
  std::lock_guard<std::mutex> lock(g_lock);
  const GlyphKey key{spec.file, spec.emPixels, spec.bold, spec.italic, codePoint};
  auto& cache = Cache();
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  // Glyphs already handed out survive this, since their holders share ownership.
  if (cache.size() >= kMaxCachedGlyphs) cache.clear();

  auto glyph = std::make_shared<Glyph>();
  // Without a face, characters advance as the engine lays them out: half the size for a
  // single-byte character, the full size for others.
  glyph->advance = codePoint < 0x80 ? (spec.emPixels + 1) / 2 : spec.emPixels;
  FT_Face face = FaceOf(spec.file);
  if (SizeFace(face, spec.emPixels)) {
    // 16.16 fixed point: 0x10000 is 1 and 0x3800 is 0.21875, so a point 32 pixels above the
    // baseline leans 7 pixels to the right.
    FT_Matrix shear{0x10000, spec.italic ? 0x3800 : 0, 0, 0x10000};
    FT_Set_Transform(face, &shear, nullptr);
    // Embedded bitmaps are skipped because they could be neither sheared nor thickened as outlines
    // are.
    if (FT_Load_Char(face, codePoint, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) == 0) {
      // The strength is a twentieth of the size in 1/64 pixel, at least one pixel: size 40 gives
      // 128, or two pixels, while size 12 computes 38 and is raised to 64.
      if (spec.bold && face->glyph->format == FT_GLYPH_FORMAT_OUTLINE)
        FT_Outline_Embolden(&face->glyph->outline, std::max<FT_Pos>(64, spec.emPixels * 64 / 20));
      if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) == 0) {
        const FT_Bitmap& bm = face->glyph->bitmap;
        glyph->left = face->glyph->bitmap_left;
        glyph->top = face->glyph->bitmap_top;
        glyph->width = static_cast<int>(bm.width);
        glyph->rows = static_cast<int>(bm.rows);
        // Rounds to the nearest pixel: 416 (6.5) becomes 7, and bold makes it 8 to leave room for
        // the thicker strokes.
        glyph->advance = static_cast<int>((face->glyph->advance.x + 32) >> 6) + (spec.bold ? 1 : 0);
        glyph->coverage.resize(size_t(glyph->width) * glyph->rows);
        // Copied row by row because FreeType's pitch may exceed the width, while coverage is
        // packed without padding.
        for (int r = 0; r < glyph->rows; ++r)
          if (bm.buffer) std::memcpy(&glyph->coverage[size_t(r) * glyph->width], bm.buffer + r * bm.pitch, glyph->width);
      }
    }
    // Regular and italic text share this face, so the shear must not stay on it.
    FT_Set_Transform(face, nullptr, nullptr);
  }
  // A glyph that failed to load is cached too, with its fallback advance and no coverage.
  cache.emplace(key, glyph);
  return glyph;
}

std::vector<uint32_t> DecodeAnsi(const char* text, int count) {
  std::vector<uint32_t> out;
  if (!text || count <= 0) return out;
  int i = 0;
  while (i < count) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (b < 0x80) {
      out.push_back(b);
      ++i;
      continue;
    }
    if (i + 1 >= count) {  // a lead byte cut from its trail byte
      out.push_back('?');
      break;
    }
    WCHAR w[2] = {0, 0};
    const int n = MultiByteToWideChar(CP_ACP, 0, text + i, 2, w, 2);
    // A pair that does not convert becomes one question mark and still uses up both bytes. Under a
    // GBK code page, the bytes CB CE give the single code point U+5B8B.
    out.push_back(n >= 1 ? static_cast<uint32_t>(w[0]) : '?');
    i += 2;
  }
  return out;
}

}  // namespace port::text

namespace port {

void ClearGlyphCache() {
  std::lock_guard<std::mutex> lock(text::g_lock);
  // Only rendered glyphs go; open faces and the face map stay.
  text::Cache().clear();
}

const char* FontFileForFace(const char* face) {
  std::lock_guard<std::mutex> lock(text::g_lock);
  // The pointer outlives the lock because these strings change only during the first ReadFaceMap,
  // which FileOf has already run.
  return text::FileOf(face).c_str();
}

}  // namespace port
