#include "tools/skinbuilder/FontFace.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

namespace skin {
namespace {

std::string g_fontPath;

struct ThreadFont {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  cairo_font_face_t* cairoFace = nullptr;

  ThreadFont() {
    if (FT_Init_FreeType(&library) != 0) return;
    if (FT_New_Face(library, g_fontPath.c_str(), 0, &face) != 0) return;
    cairoFace = cairo_ft_font_face_create_for_ft_face(face, 0);
  }
  // Kept to the end of the process: Cairo's font caches may still refer to the face
  // after the thread is gone, and the builder is short-lived.
};

}  // namespace

bool SetFontFile(const std::string& path, std::string& error) {
  FT_Library lib = nullptr;
  FT_Face face = nullptr;
  bool ok = FT_Init_FreeType(&lib) == 0 && FT_New_Face(lib, path.c_str(), 0, &face) == 0;
  if (lib) FT_Done_FreeType(lib);
  if (!ok) {
    error = "cannot open the font " + path + " (install fonts-wqy-microhei: scripts/setup)";
    return false;
  }
  g_fontPath = path;
  return true;
}

cairo_font_face_t* CjkFontFace() {
  thread_local ThreadFont font;
  return font.cairoFace;
}

}  // namespace skin
