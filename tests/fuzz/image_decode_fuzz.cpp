// Picture files held in memory, in every type the picture library decodes; the first
// byte chooses the type.
#include <cstddef>
#include <cstdint>

#include "port/port_image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  static const DWORD kTypes[] = {CXIMAGE_FORMAT_BMP, CXIMAGE_FORMAT_GIF, CXIMAGE_FORMAT_JPG, CXIMAGE_FORMAT_PNG,
                                 CXIMAGE_FORMAT_TGA};
  CxImage image;
  if (image.Decode(data + 1, DWORD(size - 1), kTypes[data[0] % 5])) {
    // Every frame's pixels answer within the picture.
    for (int f = 0; f < image.GetNumFrames(); ++f) {
      image.SetFrame(f);
      volatile uint32_t sink = image.GetPixelIndex(0, 0) + image.GetPixelColor(long(image.GetWidth()) - 1, 0).rgbRed +
                               image.AlphaGet(0, long(image.GetHeight()) - 1);
      (void)sink;
    }
  }
  return 0;
}
