/*
 * Encodes drawn canvases in memory as PNG, .pps or 24-bit BMP. PNG is left to Cairo, which hands
 * its output to a callback piece by piece. The other two start from StraightBgra() and write their
 * headers field by field at fixed offsets. A .pps file is one file header followed, for each
 * frame, by a frame header, a compressed colour block and a compressed alpha block.
 */
#include "tools/skinbuilder/ImageCodec.h"

#include <zlib.h>

#include <cstring>

namespace skin {
namespace {

// Writes the low byte first whatever the host's byte order. The buffer must already reach past the
// field, since nothing is grown here.
void PutU16(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}
void PutU32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

cairo_status_t AppendPng(void* closure, const unsigned char* data, unsigned int length) {
  auto* out = static_cast<std::vector<uint8_t>*>(closure);
  out->insert(out->end(), data, data + length);
  return CAIRO_STATUS_SUCCESS;
}

// compressBound gives the worst-case size, so the output fits; compress2 then replaces size with
// the real length and the buffer is cut to it. A zlib failure gives an empty vector.
std::vector<uint8_t> Deflate(const std::vector<uint8_t>& in) {
  uLongf size = compressBound(static_cast<uLong>(in.size()));
  std::vector<uint8_t> out(size);
  if (compress2(out.data(), &size, in.data(), static_cast<uLong>(in.size()), 9) != Z_OK) return {};
  out.resize(size);
  return out;
}

// .pps layout constants.
constexpr size_t kPpsHeader = 32;
constexpr size_t kPpsFrameHeader = 20;
constexpr uint8_t kMethodZlib = 5;
constexpr uint32_t kFlagAlpha = 0x8;
constexpr uint32_t kFlagDelays = 0x10;
constexpr uint32_t kFrameHasAlpha = 0x4;
constexpr uint32_t kColourKey = 0xFF00FF;

}  // namespace

std::vector<uint8_t> EncodePng(const Canvas& frame) {
  std::vector<uint8_t> out;
  // Cairo may hold back drawing, so it is flushed before the pixels are read.
  cairo_surface_flush(frame.surface());
  cairo_surface_write_to_png_stream(frame.surface(), AppendPng, &out);
  return out;
}

// Needs at least one frame, because the first one sets the width and height used for all of them.
std::vector<uint8_t> EncodePps(const std::vector<Canvas>& frames, const std::vector<int>& delays) {
  const uint32_t w = static_cast<uint32_t>(frames.front().Width());
  const uint32_t h = static_cast<uint32_t>(frames.front().Height());
  const uint32_t pixelBytes = w * h * 4;
  const bool animated = frames.size() > 1;

  std::vector<uint8_t> file(kPpsHeader, 0);
  std::memcpy(file.data(), "pps", 3);
  file[3] = kMethodZlib;
  PutU32(file, 4, kFlagAlpha | (animated ? kFlagDelays : 0));
  PutU16(file, 8, static_cast<uint32_t>(frames.size()));
  PutU16(file, 10, w);
  PutU16(file, 12, h);
  PutU32(file, 16, kColourKey);
  PutU32(file, 20, pixelBytes * static_cast<uint32_t>(frames.size()));

  for (size_t f = 0; f < frames.size(); ++f) {
    const std::vector<uint8_t> bgra = frames[f].StraightBgra();
    // Colour and alpha are split into separate planes, as each is compressed on its own.
    std::vector<uint8_t> colour(w * h * 3), alpha(w * h);
    for (size_t i = 0; i < static_cast<size_t>(w) * h; ++i) {
      std::memcpy(&colour[i * 3], &bgra[i * 4], 3);
      alpha[i] = bgra[i * 4 + 3];
    }
    const std::vector<uint8_t> colourPart = Deflate(colour), alphaPart = Deflate(alpha);
    std::vector<uint8_t> head(kPpsFrameHeader, 0);
    PutU16(head, 0, kFrameHasAlpha);
    // A delay list shorter than the frames starts over: {100, 200} over five frames gives 100,
    // 200, 100, 200, 100.
    const int delay = animated && !delays.empty() ? delays[f % delays.size()] : 0;
    PutU32(head, 4, static_cast<uint32_t>(delay));
    PutU32(head, 8, static_cast<uint32_t>(colourPart.size()));
    PutU32(head, 12, static_cast<uint32_t>(alphaPart.size()));
    PutU32(head, 16, pixelBytes);
    file.insert(file.end(), head.begin(), head.end());
    file.insert(file.end(), colourPart.begin(), colourPart.end());
    file.insert(file.end(), alphaPart.begin(), alphaPart.end());
  }
  // The total length is known only once all the frames are appended, so this header field is
  // filled in last.
  PutU32(file, 24, static_cast<uint32_t>(file.size()));
  return file;
}

std::vector<uint8_t> EncodeBmp24(const Canvas& frame, uint32_t bg) {
  const int w = frame.Width(), h = frame.Height();
  // BMP rows are padded to a multiple of four bytes: a width of 5 needs 15 bytes and takes 16.
  const size_t rowBytes = (static_cast<size_t>(w) * 3 + 3) & ~size_t(3);
  const size_t dataSize = rowBytes * h;
  std::vector<uint8_t> out(54 + dataSize, 0);
  out[0] = 'B';
  out[1] = 'M';
  PutU32(out, 2, static_cast<uint32_t>(out.size()));
  // Pixels start after the 14-byte file header and the 40-byte info header.
  PutU32(out, 10, 54);
  PutU32(out, 14, 40);
  PutU32(out, 18, static_cast<uint32_t>(w));
  PutU32(out, 22, static_cast<uint32_t>(h));
  PutU16(out, 26, 1);
  PutU16(out, 28, 24);
  PutU32(out, 34, static_cast<uint32_t>(dataSize));
  PutU32(out, 38, 2835);  // 72 dpi
  PutU32(out, 42, 2835);
  const std::vector<uint8_t> bgra = frame.StraightBgra();
  const uint8_t bgc[3] = {static_cast<uint8_t>(bg), static_cast<uint8_t>(bg >> 8),
                          static_cast<uint8_t>(bg >> 16)};
  for (int y = 0; y < h; ++y) {
    // BMP stores the bottom row first, so picture row 0 goes to the end of the data.
    uint8_t* row = &out[54 + rowBytes * (h - 1 - y)];
    for (int x = 0; x < w; ++x) {
      const uint8_t* p = &bgra[(static_cast<size_t>(y) * w + x) * 4];
      // Blends by alpha, with 127 added to round to nearest; alpha 255 keeps the pixel and alpha 0
      // gives the background.
      for (int c = 0; c < 3; ++c)
        row[x * 3 + c] = static_cast<uint8_t>((p[c] * p[3] + bgc[c] * (255 - p[3]) + 127) / 255);
    }
  }
  return out;
}

}  // namespace skin
