// GIF through giflib: every frame composed onto the full canvas with its disposal, so each
// frame of the result is a whole picture of the canvas size.
#include <gif_lib.h>

#include <algorithm>
#include <cstring>

#include "port/image/decoders.h"

namespace port::image {

namespace {

struct MemoryReader {
  const BYTE* data;
  size_t size;
  size_t at;
};

int ReadFromMemory(GifFileType* gif, GifByteType* buffer, int length) {
  auto* r = static_cast<MemoryReader*>(gif->UserData);
  if (length <= 0) return 0;
  const size_t n = std::min(static_cast<size_t>(length), r->size - r->at);
  std::memcpy(buffer, r->data + r->at, n);
  r->at += n;
  return static_cast<int>(n);
}

struct GifCloser {
  void operator()(GifFileType* gif) const {
    int error = 0;
    DGifCloseFile(gif, &error);
  }
};

std::vector<RGBQUAD> ToPalette(const ColorMapObject* map) {
  std::vector<RGBQUAD> palette;
  if (!map || !map->Colors || map->ColorCount <= 0) return palette;
  palette.resize(std::min(map->ColorCount, 256));
  for (size_t i = 0; i < palette.size(); ++i)
    palette[i] = RGBQUAD{map->Colors[i].Blue, map->Colors[i].Green, map->Colors[i].Red, 0};
  return palette;
}

// Colour tables equal by entries.
bool SameMap(const ColorMapObject* a, const ColorMapObject* b) {
  if (a == b) return true;
  if (!a || !b || a->ColorCount != b->ColorCount) return false;
  return std::memcmp(a->Colors, b->Colors, sizeof(GifColorType) * a->ColorCount) == 0;
}

}  // namespace

bool DecodeGif(const BYTE* data, DWORD size, CxImage& out) {
  if (!data || size < 6) return false;
  MemoryReader reader{data, size, 0};
  int error = 0;
  std::unique_ptr<GifFileType, GifCloser> gif(DGifOpen(&reader, ReadFromMemory, &error));
  if (!gif) return false;
  // A damaged tail still leaves the frames read so far.
  if (DGifSlurp(gif.get()) != GIF_OK && gif->ImageCount <= 0) return false;
  const uint32_t w = gif->SWidth, h = gif->SHeight;
  const int count = gif->ImageCount;
  if (w == 0 || h == 0 || w > kMaxSide || h > kMaxSide || count <= 0) return false;

  // Palette output when every frame draws with one colour table and one transparent index.
  const ColorMapObject* shared = gif->SColorMap;
  int sharedTrans = -2;
  bool palette = true;
  for (int i = 0; i < count && palette; ++i) {
    const SavedImage& im = gif->SavedImages[i];
    const ColorMapObject* map = im.ImageDesc.ColorMap ? im.ImageDesc.ColorMap : gif->SColorMap;
    if (!map) return false;
    if (!shared) shared = map;
    GraphicsControlBlock gcb{};
    gcb.TransparentColor = NO_TRANSPARENT_COLOR;
    DGifSavedExtensionToGCB(gif.get(), i, &gcb);
    if (sharedTrans == -2) sharedTrans = gcb.TransparentColor;
    palette = SameMap(map, shared) && gcb.TransparentColor == sharedTrans;
  }
  const uint64_t bpp = palette ? 1 : 4;
  if (uint64_t(w) * h * bpp * count > kMaxPixelBytes) return false;

  std::vector<RGBQUAD> pal = palette ? ToPalette(shared) : std::vector<RGBQUAD>{};
  const int transIndex = palette && sharedTrans >= 0 ? sharedTrans : -1;
  // The empty canvas: the transparent index (or clear pixels), else the background.
  const BYTE emptyIndex = static_cast<BYTE>(transIndex >= 0 ? transIndex : (gif->SBackGroundColor & 0xFF));
  std::vector<BYTE> canvas(size_t(w) * h * bpp, 0);
  if (palette) std::fill(canvas.begin(), canvas.end(), emptyIndex);
  bool anyTransparent = false;

  std::vector<CxImage::Frame> frames;
  frames.reserve(count);
  for (int i = 0; i < count; ++i) {
    const SavedImage& im = gif->SavedImages[i];
    const ColorMapObject* map = im.ImageDesc.ColorMap ? im.ImageDesc.ColorMap : gif->SColorMap;
    GraphicsControlBlock gcb{};
    gcb.TransparentColor = NO_TRANSPARENT_COLOR;
    DGifSavedExtensionToGCB(gif.get(), i, &gcb);
    const std::vector<BYTE> before = gcb.DisposalMode == DISPOSE_PREVIOUS ? canvas : std::vector<BYTE>{};
    // The frame's rectangle, cut to the canvas; its rows are read only as far as they go.
    const long fl = im.ImageDesc.Left, ft = im.ImageDesc.Top, fw = im.ImageDesc.Width, fh = im.ImageDesc.Height;
    const long x0 = std::max(0L, fl), y0 = std::max(0L, ft);
    const long x1 = std::min<long>(w, fl + fw), y1 = std::min<long>(h, ft + fh);
    if (im.RasterBits && fw > 0 && fh > 0) {
      for (long y = y0; y < y1; ++y)
        for (long x = x0; x < x1; ++x) {
          const int index = im.RasterBits[(y - ft) * fw + (x - fl)];
          if (index == gcb.TransparentColor) continue;
          const size_t at = (size_t(y) * w + x) * bpp;
          if (palette) {
            canvas[at] = static_cast<BYTE>(index);
          } else if (index < map->ColorCount) {
            const GifColorType c = map->Colors[index];
            canvas[at] = c.Blue;
            canvas[at + 1] = c.Green;
            canvas[at + 2] = c.Red;
            canvas[at + 3] = 255;
          }
        }
    }
    CxImage::Frame frame;
    frame.pixels = canvas;
    frame.delay = static_cast<DWORD>(std::max(0, gcb.DelayTime));
    for (size_t p = 0; p < canvas.size(); p += bpp)
      anyTransparent |= palette ? (transIndex >= 0 && canvas[p] == transIndex) : canvas[p + 3] == 0;
    frames.push_back(std::move(frame));
    if (gcb.DisposalMode == DISPOSE_BACKGROUND) {
      for (long y = y0; y < y1; ++y)
        for (long x = x0; x < x1; ++x) {
          const size_t at = (size_t(y) * w + x) * bpp;
          if (palette)
            canvas[at] = emptyIndex;
          else
            std::memset(&canvas[at], 0, 4);
        }
    } else if (gcb.DisposalMode == DISPOSE_PREVIOUS) {
      canvas = before;
    }
  }
  // A palette picture is transparent when it names a transparent index; a true-colour one
  // when some pixel stayed clear.
  const bool transparent = palette ? transIndex >= 0 : anyTransparent;
  out.Assign(w, h, std::move(pal), transIndex, false, transparent, std::move(frames));
  return true;
}

}  // namespace port::image
