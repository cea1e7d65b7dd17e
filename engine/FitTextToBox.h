// Fitting a short label into a box: chooses an even font size, the character gap, the
// line gap and the left margin (written into the style), shortens the text with ".."
// when it cannot fit at the smallest readable size, and answers where to draw it.
#pragma once

#include <string>

#include "engine/TextStyle.h"
#include "port/win32_types.h"

namespace Tarvex {

// Box W x H; margins mx, my and the forced size fs are automatic when 0. Returns the x and
// y offsets of the text inside the box. `text` may be shortened (never inside a
// double-byte character).
POINT FitTextToBox(int boxWidth, int boxHeight, std::string& text, TEXTSTYLE& style, int marginX, int marginY,
                   int forcedSize);

// The shortening step: more than 4 bytes lose about 4 bytes at a character boundary and
// get ".."; 4 bytes or fewer keep only their first character.
std::string ShortenLabel(const std::string& text);

}  // namespace Tarvex
