// The engine's own picture file (.pps): a PICIMAGE with its flags, size, colour key,
// palette, frame delays and offsets; each frame a colour part and an optional alpha part,
// raw, run-length coded or zlib-compressed, optionally as the XOR difference from the
// frame before. Numbers are little-endian. Skin packs carry pictures in this form, and
// pictures drawn at run time are saved in it.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/PicTypes.h"

namespace Tarvex {

static_assert(std::endian::native == std::endian::little, "the .pps records are read in place");

// Coding methods (PPS_HEADER::method).
enum : uint8_t {
  PPS_RAW = 1,        // each frame as its decoded bytes
  PPS_RLE = 3,        // run-length colour and alpha
  PPS_RLE_ZLIB = 4,   // run-length colour, zlib alpha
  PPS_ZLIB = 5,       // zlib colour and alpha
  PPS_PER_FRAME = 6,  // per frame the shorter of run-length and zlib colour; zlib alpha
};

// Image flags that the file layout depends on (PICIMAGE flags).
enum : uint32_t {
  PPS_IMG_KEYED = 0x1,        // colour key present
  PPS_IMG_BLOCK = 0x2,        // a 32-byte block follows the header instead of a palette
  PPS_IMG_PALETTE = 0x4,      // palette pixels; the palette follows the header
  PPS_IMG_ALPHA = 0x8,        // alpha parts present (palette pixels are index, alpha)
  PPS_IMG_DELAYS = 0x10,      // several frames with delays
  PPS_IMG_OFFSETS = 0x20,     // a 4-byte trailer with the picture offsets
};

// Frame flags (PPS_FRAME_HEADER::flags).
enum : uint16_t {
  PPS_FRAME_PALETTE = 0x1,  // palette pixels
  PPS_FRAME_ALPHA = 0x4,    // an alpha part follows the colour part
  PPS_FRAME_RLE = 0x10,     // method 6 chose run-length for the colour part
  PPS_FRAME_ZLIB = 0x20,    // method 6 chose zlib for the colour part
  PPS_FRAME_XOR = 0x40,     // XOR difference with the previous frame
};

struct PPS_HEADER {
  char magic[3];           // "pps"
  uint8_t method;
  uint32_t flags;          // image flags
  uint16_t frameCount;
  uint16_t width;          // cell width
  uint16_t height;         // cell height
  uint16_t zero1;
  uint32_t colorKey;       // COLORREF for 32-bit pixels, palette index for palette pixels
  uint32_t pixelBytes;     // decoded bytes of all frames
  uint32_t fileLength;     // the whole file
  uint16_t paletteCount;
  uint16_t zero2;
};
static_assert(sizeof(PPS_HEADER) == 32);
static_assert(offsetof(PPS_HEADER, method) == 3 && offsetof(PPS_HEADER, flags) == 4);
static_assert(offsetof(PPS_HEADER, frameCount) == 8 && offsetof(PPS_HEADER, width) == 10);
static_assert(offsetof(PPS_HEADER, height) == 12 && offsetof(PPS_HEADER, colorKey) == 16);
static_assert(offsetof(PPS_HEADER, pixelBytes) == 20 && offsetof(PPS_HEADER, fileLength) == 24);
static_assert(offsetof(PPS_HEADER, paletteCount) == 28);

struct PPS_FRAME_HEADER {
  uint16_t flags;         // PPS_FRAME_*
  uint16_t zero;
  uint32_t delay;         // ms; 0 when the image has one frame
  uint32_t colorLength;   // bytes of the colour part
  uint32_t alphaLength;   // bytes of the alpha part (0: none)
  uint32_t pixelBytes;    // decoded bytes of the frame
};
static_assert(sizeof(PPS_FRAME_HEADER) == 20);
static_assert(offsetof(PPS_FRAME_HEADER, delay) == 4 && offsetof(PPS_FRAME_HEADER, colorLength) == 8);
static_assert(offsetof(PPS_FRAME_HEADER, alphaLength) == 12 && offsetof(PPS_FRAME_HEADER, pixelBytes) == 16);

constexpr size_t kPpsBlockSize = 32;    // the block of image flag 0x2
constexpr size_t kPpsTrailerSize = 4;   // i16 offset y, i16 offset x
constexpr uint32_t kPpsMaxPixelBytes = 256u * 1024 * 1024;

// Decodes a .pps file of `size` bytes into `out` (which must own nothing). Returns the
// decoded pixel bytes; 0 (and `out` left empty) for a wrong magic, an unknown method, any
// length, count or size that does not agree with the picture, a zlib failure, or a frame
// whose parts do not decode to exactly its size. Every buffer of `out` is new[]'d: the
// pixels, the palette (flag 0x4) or the 32-byte block of flag 0x2 (both owned through
// PIC_OWNS_PALETTE), and the delay table (flag 0x10).
uint32_t PpsDecode(const uint8_t* data, size_t size, PICIMAGE* out);

// Decodes one frame's parts (`data`, `size` bytes: colour part then alpha part) into
// `output` (frame.pixelBytes bytes), XORing with `previous` (same size) when the frame
// says so and a previous frame exists. False when a part does not decode to its size.
bool PpsDecodeFrame(const uint8_t* data, size_t size, const uint8_t* previous, uint8_t* output,
                    const PPS_HEADER& header, const PPS_FRAME_HEADER& frame);

// The whole file for `image` in the given method; `block` is the 32-byte block written
// for image flag 0x2 (NULL: zeros). Empty for an unknown method or an image whose pixel
// buffer is smaller than its frames.
std::vector<uint8_t> PpsEncode(const PICIMAGE& image, const uint8_t* block, int method);

// Writes a buffer that starts with "pps" and holds at least the length in its header to
// `path`; 1 when every byte was written, 0 otherwise.
int PpsWriteFile(const uint8_t* buffer, size_t size, const char* path);

// Decoded bytes of one frame: w x h x 4 for 32-bit frames; palette frames w x h, doubled
// with image flag 0x8.
uint64_t PpsFrameBytes(uint32_t width, uint32_t height, bool palette, uint32_t imageFlags);

}  // namespace Tarvex
