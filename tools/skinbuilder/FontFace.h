#pragma once
// The CJK font the skin's texts are drawn in. Each drawing thread has its own FreeType
// face, so pictures are drawn in parallel without sharing font state.
#include <cairo.h>

#include <string>

namespace skin {

// Sets the font file used by every thread; call before any drawing. Returns false with a
// reason when FreeType cannot open it.
bool SetFontFile(const std::string& path, std::string& error);

// The calling thread's face of the font (owned by the thread, valid until it ends).
cairo_font_face_t* CjkFontFace();

}  // namespace skin
