// Small 32-bit pictures and targets for the rasteriser and paint module tests.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/PicTypes.h"
#include "engine/RasterTypes.h"

namespace draw_test {

// A w x h target filled with one pixel value (0xAARRGGBB).
struct Target {
  int w, h;
  std::vector<uint32_t> px;
  Target(int w_, int h_, uint32_t fill) : w(w_), h(h_), px(size_t(w_) * h_, fill) {}
  Tarvex::SURFACE Surface() { return {reinterpret_cast<uint8_t*>(px.data()), w, h, 4, 0xff00ff}; }
  uint32_t At(int x, int y) const { return px[size_t(y) * w + x]; }
};

// A single-frame 32-bit picture of w x h with the given pixels (row by row).
struct Picture {
  std::vector<uint32_t> px;
  Tarvex::PICIMAGE image{};
  Picture(int w, int h, std::vector<uint32_t> pixels, uint32_t flags) : px(std::move(pixels)) {
    image.wCellWidth = uint16_t(w);
    image.wCellHeight = uint16_t(h);
    image.wFrameCount = 1;
    image.dwCellsPerRow = 1;
    image.dwFlags = flags;
    image.pPixels = reinterpret_cast<uint8_t*>(px.data());
    image.dwPixelSize = uint32_t(px.size() * 4);
    image.dwColorKey = 0xff00ff;
  }
};

// A placement of a w x h picture centred so that its top-left lands on (x, y).
inline Tarvex::DRAW_XFORM At(int x, int y, int w, int h, double rotation = 0, uint32_t flags = 0) {
  Tarvex::DRAW_XFORM t;
  t.rotation = rotation;
  t.nCenterX = x + (w + 1) / 2;
  t.nCenterY = y + (h + 1) / 2;
  t.nObjectX = t.nCenterX;
  t.nObjectY = t.nCenterY;
  t.dwFlags = flags;
  t.nWidth = w;
  t.nHeight = h;
  t.nRadius = Tarvex::DrawRadius(w, h);
  return t;
}

}  // namespace draw_test
