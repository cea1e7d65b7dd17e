// Reading .pps files. Every size is derived from the header's width, height, frame count
// and flags and checked against the lengths the file states, so a damaged file is
// refused and never read or written past its buffers.
#include <zlib.h>

#include <cstring>
#include <memory>

#include "engine/PpsFormat.h"
#include "engine/PpsRunLength.h"

namespace Tarvex {

// A frame of 10 x 10 takes 400 bytes in true colour, 100 as palette indices and 200 when each
// index is followed by an alpha byte.
uint64_t PpsFrameBytes(uint32_t width, uint32_t height, bool palette, uint32_t imageFlags) {
  const uint64_t pixels = uint64_t{width} * height;
  if (!palette) return pixels * 4;
  return (imageFlags & PPS_IMG_ALPHA) ? pixels * 2 : pixels;
}

namespace {

// zlib data that must inflate to exactly `outSize` bytes.
bool Inflate(const uint8_t* data, size_t size, uint8_t* out, size_t outSize) {
  // zlib reads this as the room in the buffer and writes back the length produced. Comparing the
  // two afterwards refuses data that ends early, which still returns Z_OK.
  uLongf produced = static_cast<uLongf>(outSize);
  // zlib wants a real buffer even for an empty result.
  uint8_t scratch = 0;
  const int rc = uncompress(outSize ? out : &scratch, &produced, data, static_cast<uLong>(size));
  return rc == Z_OK && produced == outSize;
}

// One part: raw (method 1), run-length or zlib.
enum class Coding { Raw, Rle, Zlib };

// Each coding must fill outSize exactly or the part is refused; `unit` matters only to the
// run-length decoder.
bool DecodePart(Coding coding, const uint8_t* data, size_t size, size_t unit, uint8_t* out, size_t outSize) {
  switch (coding) {
    case Coding::Raw:
      if (size != outSize) return false;
      if (size) std::memcpy(out, data, size);
      return true;
    case Coding::Rle: return RleDecode(data, size, unit, out, outSize);
    case Coding::Zlib: return Inflate(data, size, out, outSize);
  }
  return false;
}

// PPS_RLE_ZLIB means run-length colours with a zlib alpha part. Once KnownMethod has passed, the
// default case is PPS_PER_FRAME, where each frame's flag picks the coding.
Coding ColourCoding(uint8_t method, uint16_t frameFlags) {
  switch (method) {
    case PPS_RAW: return Coding::Raw;
    case PPS_RLE:
    case PPS_RLE_ZLIB: return Coding::Rle;
    case PPS_ZLIB: return Coding::Zlib;
    default: return (frameFlags & PPS_FRAME_ZLIB) ? Coding::Zlib : Coding::Rle;
  }
}

// A raw image does not get here, because PpsDecodeFrame handles it before it chooses codings.
Coding AlphaCoding(uint8_t method) { return method == PPS_RLE ? Coding::Rle : Coding::Zlib; }

bool KnownMethod(uint8_t m) {
  return m == PPS_RAW || m == PPS_RLE || m == PPS_RLE_ZLIB || m == PPS_ZLIB || m == PPS_PER_FRAME;
}

// Frees the buffers attached so far on every early return, unless `keep` is set. The record itself
// belongs to the caller.
struct ImageGuard {
  PICIMAGE* image;
  bool keep = false;
  ~ImageGuard() {
    if (!keep) FreeImage(image);
  }
};

}  // namespace

// Decodes one frame into `output`, which must hold frame.pixelBytes. That size must agree with the
// header's width, height and format, as PpsDecode checks beforehand, because the interleaving
// loops count pixels and not bytes. `previous` is the finished frame before this one, or null for
// the first.
bool PpsDecodeFrame(const uint8_t* data, size_t size, const uint8_t* previous, uint8_t* output,
                    const PPS_HEADER& header, const PPS_FRAME_HEADER& frame) {
  const uint64_t colorLen = frame.colorLength, alphaLen = frame.alphaLength;
  // Added in 64 bits so that two large lengths cannot wrap round to a small sum.
  if (colorLen + alphaLen > size) return false;
  const bool palette = (frame.flags & PPS_FRAME_PALETTE) != 0;
  const size_t pixels = size_t{header.width} * header.height;
  const size_t outSize = frame.pixelBytes;
  const uint8_t* colour = data;
  const uint8_t* alpha = data + colorLen;

  // Raw frames already have the output's layout, so they are copied whole and may carry no alpha
  // part.
  if (header.method == PPS_RAW) {
    if (alphaLen != 0 || !DecodePart(Coding::Raw, colour, colorLen, 1, output, outSize)) return false;
  } else {
    const Coding cc = ColourCoding(header.method, frame.flags);
    const bool hasAlpha = (frame.flags & PPS_FRAME_ALPHA) != 0;
    if (palette && !(header.flags & PPS_IMG_ALPHA)) {
      // Indices only: a single plane straight into the output.
      if (!DecodePart(cc, colour, colorLen, 1, output, outSize)) return false;
    } else {
      // Colours and alpha are coded as separate planes, so both are unpacked to temporary buffers
      // and then interleaved.
      std::unique_ptr<uint8_t[]> colourPlane(new uint8_t[pixels * (palette ? 1 : 3) + 1]);
      std::unique_ptr<uint8_t[]> alphaPlane(new uint8_t[pixels + 1]);
      if (!DecodePart(cc, colour, colorLen, palette ? 1 : 3, colourPlane.get(), pixels * (palette ? 1 : 3)))
        return false;
      if (hasAlpha) {
        if (!DecodePart(AlphaCoding(header.method), alpha, alphaLen, 1, alphaPlane.get(), pixels)) return false;
      } else {
        if (alphaLen != 0) return false;
        // A frame without an alpha part is fully opaque.
        std::memset(alphaPlane.get(), 255, pixels);
      }
      if (palette) {
        for (size_t i = 0; i < pixels; ++i) {
          output[i * 2] = colourPlane[i];
          output[i * 2 + 1] = alphaPlane[i];
        }
      } else {
        for (size_t i = 0; i < pixels; ++i) {
          std::memcpy(output + i * 4, colourPlane.get() + i * 3, 3);
          output[i * 4 + 3] = alphaPlane[i];
        }
      }
    }
  }
  // The frame holds a difference, so XOR with the previous frame restores it: 0x0F over 0x3F gives
  // 0x30. The filled-in alpha is not a difference, and 255 over 255 would give 0, hence the reset
  // to 255 below.
  if (previous && (frame.flags & PPS_FRAME_XOR)) {
    for (size_t i = 0; i < outSize; ++i) output[i] ^= previous[i];
    // Without an alpha part a 32-bit frame is opaque; the difference covers its colours only.
    if (!palette && header.method != PPS_RAW && !(frame.flags & PPS_FRAME_ALPHA))
      for (size_t i = 0; i < pixels; ++i) output[i * 4 + 3] = 255;
  }
  return true;
}

// Checks the header, then reads the optional palette or block, the frames and the optional offsets
// in file order, with `at` as the read position. Returns the pixel byte count, or 0 on failure; on
// success the caller owns the buffers in *out.
uint32_t PpsDecode(const uint8_t* data, size_t size, PICIMAGE* out) {
  if (!out) return 0;
  *out = PICIMAGE{};
  if (!data || size < sizeof(PPS_HEADER)) return 0;
  PPS_HEADER h;
  std::memcpy(&h, data, sizeof h);
  if (std::memcmp(h.magic, "pps", 3) != 0 || !KnownMethod(h.method)) return 0;
  // The lower bound matters as well: `at` starts just past the header, and size - at would wrap if
  // the stated length were shorter.
  if (h.fileLength > size || h.fileLength < sizeof h) return 0;
  size = h.fileLength;  // bytes past the stated length are not part of the file
  if (h.frameCount == 0 || h.width == 0 || h.height == 0) return 0;

  const bool paletteImage = (h.flags & (PPS_IMG_PALETTE | PPS_IMG_BLOCK)) != 0;
  const uint64_t frameBytes = PpsFrameBytes(h.width, h.height, paletteImage, h.flags);
  // Must equal the size the header states: 3 true-colour frames of 100 x 50 need 3 * 20000 = 60000
  // bytes. The limit is applied before anything is allocated.
  const uint64_t total = frameBytes * h.frameCount;
  if (total != h.pixelBytes || total > kPpsMaxPixelBytes) return 0;

  // From here on each failing return releases what has been allocated, so buffers go straight into
  // *out.
  ImageGuard guard{out};
  size_t at = sizeof h;
  out->dwFlags = h.flags;
  out->wFrameCount = h.frameCount;
  out->wCellWidth = h.width;
  out->wCellHeight = h.height;
  out->dwColorKey = h.colorKey;
  out->dwCellsPerRow = 1;
  if (h.flags & PPS_IMG_BLOCK) {
    if (size - at < kPpsBlockSize) return 0;
    out->pPalette = new uint8_t[kPpsBlockSize];
    std::memcpy(out->pPalette, data + at, kPpsBlockSize);
    out->dwFlags |= PIC_OWNS_PALETTE;
    out->dwPaletteCount = 0;  // the block is no palette
    // An index byte ends at 255, so a key of 256 matches no pixel.
    if (!(h.flags & PPS_IMG_KEYED)) out->dwColorKey = 256;
    at += kPpsBlockSize;
  } else if (h.flags & PPS_IMG_PALETTE) {
    if (h.paletteCount > 256) return 0;
    const size_t bytes = size_t{h.paletteCount} * 3;
    if (size - at < bytes) return 0;
    // An empty palette still gets one byte, so pPalette is non-null for it too.
    out->pPalette = new uint8_t[bytes ? bytes : 1];
    if (bytes) std::memcpy(out->pPalette, data + at, bytes);
    out->dwPaletteCount = h.paletteCount;
    at += bytes;
  }
  // Allocated only when the flag is set; otherwise the delays in the frame headers are dropped.
  if (h.flags & PPS_IMG_DELAYS) out->pDelays = new uint32_t[h.frameCount]();

  out->pPixels = new uint8_t[total];
  out->dwPixelSize = static_cast<uint32_t>(total);
  for (uint32_t f = 0; f < h.frameCount; ++f) {
    // `at` does not pass `size`, so the subtraction cannot wrap. Each read is checked against the
    // bytes left before `at` moves on.
    if (size - at < sizeof(PPS_FRAME_HEADER)) return 0;
    PPS_FRAME_HEADER fh;
    std::memcpy(&fh, data + at, sizeof fh);
    at += sizeof fh;
    // Every frame has the image's pixel format and size.
    if (((fh.flags & PPS_FRAME_PALETTE) != 0) != paletteImage || fh.pixelBytes != frameBytes) return 0;
    const uint64_t partBytes = uint64_t{fh.colorLength} + fh.alphaLength;
    if (partBytes > size - at) return 0;
    uint8_t* frameOut = out->pPixels + f * frameBytes;
    // Frames lie one after another in a single buffer, so they must be decoded in order: a
    // difference frame reads its finished predecessor.
    const uint8_t* previous = f > 0 ? frameOut - frameBytes : nullptr;
    if (!PpsDecodeFrame(data + at, partBytes, previous, frameOut, h, fh)) return 0;
    if (out->pDelays) out->pDelays[f] = fh.delay;
    at += partBytes;
  }
  if (h.flags & PPS_IMG_OFFSETS) {
    if (size - at < kPpsTrailerSize) return 0;
    int16_t y, x;
    // The trailer follows the last frame and stores y before x, both signed 16-bit.
    std::memcpy(&y, data + at, 2);
    std::memcpy(&x, data + at + 2, 2);
    out->sOffsetY = y;
    out->sOffsetX = x;
  }
  // Set only after the last check, so a file cut off in its trailer is refused as a whole.
  guard.keep = true;
  return out->dwPixelSize;
}

}  // namespace Tarvex
