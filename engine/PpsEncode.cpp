// Writing .pps files: each frame is coded plainly and as the XOR difference from the
// frame before, and the shorter coding is kept.
#include <zlib.h>

#include <cstdio>
#include <cstring>

#include "engine/EngineFile.h"
#include "engine/PpsFormat.h"
#include "engine/PpsRunLength.h"

namespace Tarvex {

namespace {

// zlib of a whole plane; compressBound sizes the output, so an empty plane ends at once.
bool Deflate(const uint8_t* data, size_t size, std::vector<uint8_t>& out) {
  uLongf length = compressBound(static_cast<uLong>(size));
  out.resize(length);
  // An empty vector's data() may be null, so compress gets the address of a real byte with size 0.
  // The result is still a short zlib stream, not zero bytes.
  const uint8_t empty = 0;
  if (compress(out.data(), &length, size ? data : &empty, static_cast<uLong>(size)) != Z_OK) return false;
  // compress has replaced length with the number of bytes it wrote, so this cuts off the unused
  // part of the worst-case buffer.
  out.resize(length);
  return true;
}

// One candidate coding of a frame. Length leaves out the frame header, which is the same size for
// the plain and XOR forms and so cannot change which is shorter.
struct CodedFrame {
  uint16_t flags = 0;
  std::vector<uint8_t> colour;
  std::vector<uint8_t> alpha;
  size_t Length() const { return colour.size() + alpha.size(); }
};

// Codes one frame, plain or already XORed; the caller says which through flags. out must start
// empty, because RleEncode appends to it. False means an unknown method or a zlib failure with no
// run-length form to fall back on.
bool EncodeFrame(const uint8_t* frame, size_t frameBytes, size_t pixels, bool palette, bool alpha, int method,
                 uint16_t flags, CodedFrame& out) {
  out.flags = flags | (palette ? PPS_FRAME_PALETTE : 0);
  // Raw frames keep their bytes interleaved, so alpha stays inside the colour part, the alpha part
  // is empty and PPS_FRAME_ALPHA is not set.
  if (method == PPS_RAW) {
    out.colour.assign(frame, frame + frameBytes);
    return true;
  }
  // Split into a colour plane (triplets or indices) and an alpha plane.
  const size_t unit = palette ? 1 : 3;
  std::vector<uint8_t> colour(pixels * unit), alphaPlane;
  const bool split = alpha || !palette;
  if (!split) {
    std::memcpy(colour.data(), frame, pixels);
  } else {
    // Alpha is the last byte of a pixel: byte 3 of 4, or byte 1 of an index and alpha pair.
    // Without the alpha flag, 32-bit pixels still step by 4 and their fourth byte is dropped.
    const size_t stride = palette ? 2 : 4;
    if (alpha) alphaPlane.resize(pixels);
    for (size_t i = 0; i < pixels; ++i) {
      std::memcpy(&colour[i * unit], frame + i * stride, unit);
      if (alpha) alphaPlane[i] = frame[i * stride + stride - 1];
    }
  }
  if (alpha) out.flags |= PPS_FRAME_ALPHA;

  auto rle = [&](const std::vector<uint8_t>& plane, size_t u, std::vector<uint8_t>& dst) {
    RleEncode(plane.data(), plane.size() / u, u, dst);
    return true;
  };
  bool ok = true;
  switch (method) {
    case PPS_RLE: ok = rle(colour, unit, out.colour); break;
    case PPS_RLE_ZLIB: ok = rle(colour, unit, out.colour); break;
    case PPS_ZLIB: ok = Deflate(colour.data(), colour.size(), out.colour); break;
    case PPS_PER_FRAME: {
      std::vector<uint8_t> byRle, byZlib;
      rle(colour, unit, byRle);
      ok = Deflate(colour.data(), colour.size(), byZlib);
      // A tie keeps run-length, and a zlib failure falls back to it, which is why ok is set to
      // true again below. The flag records the choice, since the method alone does not tell which
      // coding was used.
      if (ok && byZlib.size() < byRle.size()) {
        out.colour = std::move(byZlib);
        out.flags |= PPS_FRAME_ZLIB;
      } else {
        out.colour = std::move(byRle);
        out.flags |= PPS_FRAME_RLE;
      }
      ok = true;
      break;
    }
    default: return false;
  }
  if (!ok) return false;
  if (alpha) {
    if (method == PPS_RLE)
      rle(alphaPlane, 1, out.alpha);
    else if (!Deflate(alphaPlane.data(), alphaPlane.size(), out.alpha))
      return false;
  }
  return true;
}

// Appends the value's bytes as they lie in memory, so it suits only plain records and numbers, and
// relies on the little-endian check in PpsFormat.h.
template <typename T>
void Put(std::vector<uint8_t>& out, const T& value) {
  const auto* p = reinterpret_cast<const uint8_t*>(&value);
  out.insert(out.end(), p, p + sizeof value);
}

}  // namespace

// Codes all frames before building the header, because the header comes first in the file yet
// holds the total length. An empty result also covers a failed zlib call.
std::vector<uint8_t> PpsEncode(const PICIMAGE& image, const uint8_t* block, int method) {
  if (method != PPS_RAW && method != PPS_RLE && method != PPS_RLE_ZLIB && method != PPS_ZLIB &&
      method != PPS_PER_FRAME)
    return {};
  const uint32_t flags = image.dwFlags;
  const bool palette = (flags & (PPS_IMG_PALETTE | PPS_IMG_BLOCK)) != 0;
  const bool alpha = (flags & PPS_IMG_ALPHA) != 0;
  const size_t pixels = size_t{image.wCellWidth} * image.wCellHeight;
  const size_t frameBytes = PpsFrameBytes(image.wCellWidth, image.wCellHeight, palette, flags);
  const size_t frames = image.wFrameCount;
  // The size limit also keeps the later casts of pixel byte counts to uint32_t lossless. An image
  // with no pixel bytes passes without a pixel buffer.
  if (frameBytes * frames > kPpsMaxPixelBytes || (frameBytes * frames != 0 && (!image.pPixels ||
      image.dwPixelSize < frameBytes * frames)))
    return {};
  // The block takes the palette's place, so the count is 0 when both flags are set. A count of 300
  // becomes 256, giving 768 palette bytes.
  const uint16_t paletteCount =
      (flags & PPS_IMG_PALETTE) && !(flags & PPS_IMG_BLOCK) && image.pPalette
          ? static_cast<uint16_t>(image.dwPaletteCount > 256 ? 256 : image.dwPaletteCount)
          : 0;

  std::vector<CodedFrame> coded(frames);
  // The XOR form is made on a copy, so the caller's pixels are never touched.
  std::vector<uint8_t> diff(frameBytes);
  for (size_t f = 0; f < frames; ++f) {
    const uint8_t* src = image.pPixels + f * frameBytes;
    CodedFrame plain;
    if (!EncodeFrame(src, frameBytes, pixels, palette, alpha, method, 0, plain)) return {};
    if (f > 0) {
      const uint8_t* prev = src - frameBytes;
      // Bytes equal in both frames become 0, so unchanged areas turn into long runs that code
      // shorter.
      for (size_t i = 0; i < frameBytes; ++i) diff[i] = src[i] ^ prev[i];
      CodedFrame xored;
      if (!EncodeFrame(diff.data(), frameBytes, pixels, palette, alpha, method, PPS_FRAME_XOR, xored)) return {};
      // A tie keeps the plain form, which needs no earlier frame to decode. Raw codings have equal
      // lengths, so a raw file never holds XOR frames.
      coded[f] = xored.Length() < plain.Length() ? std::move(xored) : std::move(plain);
    } else {
      coded[f] = std::move(plain);
    }
  }

  PPS_HEADER h{};
  std::memcpy(h.magic, "pps", 3);
  h.method = static_cast<uint8_t>(method);
  h.flags = flags;
  h.frameCount = image.wFrameCount;
  h.width = image.wCellWidth;
  h.height = image.wCellHeight;
  h.colorKey = image.dwColorKey;
  h.pixelBytes = static_cast<uint32_t>(frameBytes * frames);
  h.paletteCount = paletteCount;
  // Must count the same parts under the same conditions as the writes below. Two frames with 256
  // colours and no trailer need 32 + 768 + 2 x 20 = 840 bytes besides their coded data.
  size_t length = sizeof h + ((flags & PPS_IMG_BLOCK) ? kPpsBlockSize : size_t{paletteCount} * 3) +
                  ((flags & PPS_IMG_OFFSETS) ? kPpsTrailerSize : 0);
  for (const CodedFrame& c : coded) length += sizeof(PPS_FRAME_HEADER) + c.Length();
  if (length > UINT32_MAX) return {};
  h.fileLength = static_cast<uint32_t>(length);

  std::vector<uint8_t> out;
  out.reserve(length);
  Put(out, h);
  if (flags & PPS_IMG_BLOCK) {
    uint8_t zeros[kPpsBlockSize] = {};
    const uint8_t* b = block ? block : zeros;
    out.insert(out.end(), b, b + kPpsBlockSize);
  } else if (paletteCount) {
    out.insert(out.end(), image.pPalette, image.pPalette + size_t{paletteCount} * 3);
  }
  for (size_t f = 0; f < frames; ++f) {
    PPS_FRAME_HEADER fh{};
    fh.flags = coded[f].flags;
    fh.delay = frames > 1 && image.pDelays ? image.pDelays[f] : 0;
    fh.colorLength = static_cast<uint32_t>(coded[f].colour.size());
    fh.alphaLength = static_cast<uint32_t>(coded[f].alpha.size());
    fh.pixelBytes = static_cast<uint32_t>(frameBytes);
    Put(out, fh);
    out.insert(out.end(), coded[f].colour.begin(), coded[f].colour.end());
    out.insert(out.end(), coded[f].alpha.begin(), coded[f].alpha.end());
  }
  if (flags & PPS_IMG_OFFSETS) {
    Put(out, image.sOffsetY);
    Put(out, image.sOffsetX);
  }
  return out;
}

int PpsWriteFile(const uint8_t* buffer, size_t size, const char* path) {
  if (!buffer || !path || size < sizeof(PPS_HEADER) || std::memcmp(buffer, "pps", 3) != 0) return 0;
  uint32_t length;
  // Copied rather than read through a cast pointer, since the buffer need not be aligned for a
  // uint32_t.
  std::memcpy(&length, buffer + offsetof(PPS_HEADER, fileLength), 4);
  if (length > size || length < sizeof(PPS_HEADER)) return 0;
  FILE* f = OpenEngineFile(path, "wb");
  if (!f) return 0;
  // Bytes beyond the header's length are left out of the file.
  const bool written = std::fwrite(buffer, 1, length, f) == length;
  // fclose flushes what stdio still buffers, so a write error may show only here. It runs even
  // after a short write, to release the handle.
  const bool closed = std::fclose(f) == 0;
  return written && closed ? 1 : 0;
}

}  // namespace Tarvex
