// Small picture records built in memory for picture and hit tests.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "engine/PicTypes.h"

namespace tarvex_test {

// A 32-bit sheet of `frames` cells of w x h; `perRow` cells per sheet row. Pixel
// (x, y) of frame f has colour RGB(f, x, y) and alpha `alpha(f, x, y)`.
struct Sheet {
  Sheet(int w, int h, int frames, int perRow, const std::function<int(int, int, int)>& alpha) {
    int rows = (frames + perRow - 1) / perRow;
    pixels.assign(size_t(w) * perRow * h * rows * 4, 0);
    for (int f = 0; f < frames; ++f)
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          int sx = (f % perRow) * w + x, sy = (f / perRow) * h + y;
          uint8_t* p = &pixels[(size_t(sy) * w * perRow + sx) * 4];
          p[0] = uint8_t(y), p[1] = uint8_t(x), p[2] = uint8_t(f), p[3] = uint8_t(alpha(f, x, y));
        }
    image.dwStamp = 7;
    image.wCellWidth = uint16_t(w);
    image.wCellHeight = uint16_t(h);
    image.pPixels = pixels.data();
    image.dwPixelSize = uint32_t(pixels.size());
    image.wFrameCount = uint16_t(frames);
    image.dwCellsPerRow = uint32_t(perRow);
    image.dwColorKey = Tarvex::kNoColorKey;
  }
  Tarvex::PICINFO Info(int frame = 0) {
    Tarvex::PICINFO info;
    info.dwStamp = image.dwStamp;
    info.pImage = &image;
    info.nWidth = image.wCellWidth;
    info.nHeight = image.wCellHeight;
    info.nFrame = frame;
    info.dwColorKey = Tarvex::kNoColorKey;
    return info;
  }
  Sheet(const Sheet&) = delete;  // the record points into `pixels`
  Sheet& operator=(const Sheet&) = delete;
  std::vector<uint8_t> pixels;
  Tarvex::PICIMAGE image;
};

inline Sheet MakeSheet(int w, int h, int frames, int perRow, const std::function<int(int, int, int)>& alpha) {
  return Sheet(w, h, frames, perRow, alpha);
}

}  // namespace tarvex_test
