// Internal to port/: the 32-bit pixels of a top-level window (bytes B, G, R, X per pixel,
// top row first), written by the owner thread's GDI calls and read by the display.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

namespace port::detail {

struct Surface {
  std::mutex mutex;  // guards the fields below
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;
  uint64_t version = 0;  // moves on each change, so the display presents only news

  // Resizes, keeping the pixels that remain inside; new pixels are black. Takes the mutex.
  void Resize(int w, int h) {
    std::lock_guard<std::mutex> lock(mutex);
    if (w < 0) w = 0;
    if (h < 0) h = 0;
    if (w == width && h == height) return;
    std::vector<uint32_t> next(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
    for (int y = 0; y < h && y < height; ++y)
      for (int x = 0; x < w && x < width; ++x) next[static_cast<size_t>(y) * w + x] = pixels[static_cast<size_t>(y) * width + x];
    pixels.swap(next);
    width = w;
    height = h;
    ++version;
  }
};

}  // namespace port::detail
