#pragma once
// File forms of drawn pictures: PNG for one frame, the engine's .pps for several frames
// (cells stacked vertically, a delay per frame, 8-bit alpha), 24-bit BMP for loose files.
#include <cstdint>
#include <vector>

#include "tools/skinbuilder/Canvas.h"

namespace skin {

std::vector<uint8_t> EncodePng(const Canvas& frame);

// frames all have the same size; delays are ms per frame (ignored for a single frame).
std::vector<uint8_t> EncodePps(const std::vector<Canvas>& frames, const std::vector<int>& delays);

// Bottom-up 24-bit BMP; transparent pixels are laid over the background colour.
std::vector<uint8_t> EncodeBmp24(const Canvas& frame, uint32_t backgroundRgb);

}  // namespace skin
