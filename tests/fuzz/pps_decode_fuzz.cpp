// .pps files from anywhere: the decoder must refuse what it cannot read, never overrun.
#include <cstddef>
#include <cstdint>

#include "engine/PpsFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Tarvex::PICIMAGE image{};
  if (Tarvex::PpsDecode(data, size, &image)) {
    // A decoded picture holds exactly the bytes of its frames.
    volatile uint8_t last = image.pPixels[image.dwPixelSize - 1];
    (void)last;
  }
  Tarvex::FreeImage(&image);
  return 0;
}
