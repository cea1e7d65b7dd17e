// Drawing speed: whole 1920 x 1080 frames and a typical dirty-rectangle frame through the
// GDI paint module, the alpha blit against pixman's composite, and glyphs warm and cold.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "engine/CTextPainter.h"
#include "engine/GameCore.h"
#include "engine/PaintModuleGDI.h"
#include "engine/Rasteriser.h"
#include "engine/ResourceModule.h"
#include "port/win32.h"

#ifdef MJ_HAVE_PIXMAN
#include <pixman.h>
#endif

using namespace Tarvex;

namespace {

// A w x h picture with an alpha channel: opaque inside, soft at the border.
struct Sprite {
  // image points into px, and the PICINFO given to pic holds the address of image, so a Sprite has
  // to stay where it was built: a copy would still carry the addresses of the first one. px gets
  // its full size here and must not grow later.
  std::vector<uint32_t> px;
  PICIMAGE image{};
  CDexPic pic;
  Sprite(int w, int h, uint32_t colour, uint32_t stamp) : px(size_t(w) * h) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        // edge is the distance to the nearest border, 0 on the outermost ring. Alpha climbs 60,
        // 120, 180 over the first three rings and is 255 from there on: in a 60 x 84 tile, x = 1
        // and y = 40 give edge 1 and alpha 120.
        const int edge = std::min(std::min(x, w - 1 - x), std::min(y, h - 1 - y));
        const uint32_t a = edge >= 3 ? 255 : 60 + edge * 60;
        px[size_t(y) * w + x] = a << 24 | (colour & 0xFFFFFF);
      }
    image.dwStamp = stamp;
    image.wCellWidth = uint16_t(w);
    image.wCellHeight = uint16_t(h);
    image.wFrameCount = 1;
    image.dwCellsPerRow = 1;
    image.dwFlags = 0x1 | 0x8;
    image.pPixels = reinterpret_cast<uint8_t*>(px.data());
    image.dwPixelSize = uint32_t(px.size() * 4);
    PICINFO info{};
    info.dwStamp = stamp;
    info.pImage = &image;
    info.nWidth = w;
    info.nHeight = h;
    info.dwColorKey = kNoColorKey;
    pic.SetPicInfo(info);
  }
};

struct Scene {
  GameCore core;
  PaintModuleGDI* paint = nullptr;
  CMemPool items;
  Scene(int w, int h) {
    core.LoadModule(new ResourceModule, true, true);
    core.LoadModule(new PaintModuleGDI, true, true);
    // From LoadModule on the core owns the module, so it is fetched back by id, and paint is a
    // borrowed pointer that lives no longer than core.
    paint = dynamic_cast<PaintModuleGDI*>(core.FindModule(MODULE_PAINT));
    paint->SetViewSize(w, h);
    paint->FillBackground(RGB(0, 90, 40));
    items.Create(sizeof(DRAW_ITEM), 256);
  }
  struct Item {
    double x, y;
    CDexPic* pic;
  };
  // Builds a fresh list for one PaintFrame call. The rectangles go into a new[] array, but the
  // items come from a pool, which the list names in pItemPool. The benchmarks call this inside
  // their timed loops, so its cost is part of the measured frame.
  DRAW_LIST* List(const std::vector<RECT>& rects, const std::vector<Item>& drawn) {
    auto* list = new DRAW_LIST;
    list->nCenterX = paint->GetViewWidth() / 2;
    list->nCenterY = paint->GetViewHeight() / 2;
    list->pItemPool = &items;
    list->nRectCount = int(rects.size());
    list->pRects = new RECT[rects.size()];
    std::copy(rects.begin(), rects.end(), list->pRects);
    // tail points at the link to fill next, first pFirst and then the pNext of the item just
    // added, so the list keeps the order of drawn with no special case for the first item.
    DRAW_ITEM** tail = &list->pFirst;
    for (const Item& i : drawn) {
      auto* item = new (items.Alloc(sizeof(DRAW_ITEM))) DRAW_ITEM;
      // x and y are the centre of the picture: the full-screen table is put at 960, 540.
      item->state.x = i.x;
      item->state.y = i.y;
      item->state.width = i.pic->GetWidth();
      item->state.height = i.pic->GetHeight();
      item->pPic = i.pic;
      *tail = item;
      tail = &item->pNext;
    }
    return list;
  }
};

// The table at 1920 x 1080: a full-screen picture and 140 tiles of 60 x 84, redrawn whole.
void BM_FullFrame1080(benchmark::State& state) {
  Scene scene(1920, 1080);
  Sprite table(1920, 1080, 0x205030, 2), tile(60, 84, 0xF0F0E0, 3);
  table.image.dwFlags = 0;
  std::vector<Scene::Item> drawn{{960, 540, &table.pic}};
  // Five rows of 28 tiles, 62 pixels apart across and 150 down; the last, i = 139, lands at 100 +
  // 27 * 62 = 1774 and 200 + 4 * 150 = 800.
  for (int i = 0; i < 140; ++i) drawn.push_back({100.0 + (i % 28) * 62, 200.0 + (i / 28) * 150, &tile.pic});
  for (auto _ : state) scene.paint->PaintFrame(scene.List({RECT{0, 0, 1920, 1080}}, drawn));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FullFrame1080)->Unit(benchmark::kMillisecond);

// A typical frame: a dozen tiles move and one chat line is drawn again.
void BM_DirtyRectFrame(benchmark::State& state) {
  Scene scene(1920, 1080);
  Sprite tile(60, 84, 0xF0F0E0, 3);
  Sprite line(400, 24, 0x000000, 4);
  CTextPainter painter;
  TEXTSTYLE s{};
  std::strcpy(s.szFace, "\xCB\xCE\xCC\xE5");
  s.nSize = 16;
  s.nWeight = 400;
  s.dwAlpha = 255;
  s.dwColor = RGB(255, 255, 0);
  painter.SetStyle(s);
  std::vector<RECT> rects;
  std::vector<Scene::Item> drawn;
  for (int i = 0; i < 12; ++i) {
    // Tiles are 60 x 84 around this centre, so the first rectangle runs from 270, 858 to 330, 942.
    // With centres 64 apart, neighbouring rectangles stay 4 pixels clear of each other.
    const int x = 300 + i * 64, y = 900;
    rects.push_back(RECT{x - 30, y - 42, x + 30, y + 42});
    drawn.push_back({double(x), double(y), &tile.pic});
  }
  rects.push_back(RECT{1400, 500, 1800, 524});
  drawn.push_back({1600, 512, &line.pic});
  for (auto _ : state) {
    // Without the clearing, each pass would draw its text over that of the last one. The fill
    // works in place, so line.image still points at these pixels.
    std::fill(line.px.begin(), line.px.end(), 0);
    painter.DrawText(reinterpret_cast<uint8_t*>(line.px.data()), 400, 24, 0, 0,
                     "\xCD\xE6\xBC\xD2\xA3\xBA\xC5\xF6\xA3\xA1 <c=255>\xBA\xFA\xC1\xCB</color>");
    scene.paint->PaintFrame(scene.List(rects, drawn));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DirtyRectFrame)->Unit(benchmark::kMicrosecond);

// One 256 x 256 picture with alpha over an opaque 256 x 256 target.
struct BlitPair {
  Sprite sprite{256, 256, 0x3080C0, 2};
  std::vector<uint32_t> target = std::vector<uint32_t>(256 * 256, 0xFF204060);
  // Centre 128 and size 256 place the picture exactly over the target, unscaled. The target is not
  // reset, so each call blends over the result of the call before.
  void Ours() {
    SURFACE s{reinterpret_cast<uint8_t*>(target.data()), 256, 256, 4, kNoColorKey};
    DRAW_XFORM x;
    x.nCenterX = x.nCenterY = 128;
    x.nWidth = x.nHeight = 256;
    DrawImage(s, x, sprite.image, 0, 0, 256, 256, 1.0, kNoMatte);
  }
};

void BM_AlphaBlit(benchmark::State& state) {
  BlitPair p;
  for (auto _ : state) {
    p.Ours();
    benchmark::DoNotOptimize(p.target.data());
  }
  state.SetBytesProcessed(state.iterations() * 256 * 256 * 4);
}
BENCHMARK(BM_AlphaBlit);

#ifdef MJ_HAVE_PIXMAN
// pixman's OVER of the same picture (premultiplied, as pixman wants it).
struct PixmanPair {
  std::vector<uint32_t> src, dst = std::vector<uint32_t>(256 * 256, 0xFF204060);
  pixman_image_t *s = nullptr, *d = nullptr;
  PixmanPair() {
    BlitPair p;
    for (uint32_t v : p.sprite.px) {
      const uint32_t a = v >> 24;
      // The shift binds tighter than the mask, so this takes one channel and scales it by alpha,
      // rounding down: 192 at alpha 60 gives 11520 / 255 = 45.
      auto pm = [&](int sh) { return ((v >> sh & 255) * a / 255) << sh; };
      src.push_back(a << 24 | pm(16) | pm(8) | pm(0));
    }
    // pixman keeps the pointer it is given and does not copy the pixels, so src is filled
    // completely before the images are created, and neither vector may be resized afterwards.
    s = pixman_image_create_bits(PIXMAN_a8r8g8b8, 256, 256, src.data(), 256 * 4);
    d = pixman_image_create_bits(PIXMAN_a8r8g8b8, 256, 256, dst.data(), 256 * 4);
  }
  ~PixmanPair() {
    pixman_image_unref(s);
    pixman_image_unref(d);
  }
  void Run() { pixman_image_composite32(PIXMAN_OP_OVER, s, nullptr, d, 0, 0, 0, 0, 0, 0, 256, 256); }
};

void BM_AlphaBlitPixman(benchmark::State& state) {
  PixmanPair p;
  for (auto _ : state) {
    p.Run();
    benchmark::DoNotOptimize(p.dst.data());
  }
  state.SetBytesProcessed(state.iterations() * 256 * 256 * 4);
}
BENCHMARK(BM_AlphaBlitPixman);

// Both in turn; the counter is our time over pixman's.
void BM_AlphaBlitRatio(benchmark::State& state) {
  BlitPair ours;
  PixmanPair theirs;
  double oursNs = 0, theirsNs = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < 20; ++i) ours.Ours();
    auto t1 = std::chrono::steady_clock::now();
    for (int i = 0; i < 20; ++i) theirs.Run();
    auto t2 = std::chrono::steady_clock::now();
    oursNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
    theirsNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
  }
  // A quotient of the summed times, not a mean of quotients; below 1 our blit is the faster one.
  state.counters["ours_over_pixman"] = theirsNs > 0 ? oursNs / theirsNs : 0;
}
BENCHMARK(BM_AlphaBlitRatio);
#endif

// Text through GDI: glyphs rendered once and reused, or rendered every time.
void GlyphRun(benchmark::State& state, bool cold) {
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bmp = CreateCompatibleBitmap(dc, 400, 40);
  HGDIOBJ old = SelectObject(dc, bmp);
  HFONT font = CreateFontA(-20, 0, 0, 0, 400, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, "\xCB\xCE\xCC\xE5");
  HGDIOBJ oldFont = SelectObject(dc, font);
  const char* text = "\xD6\xD0\xCE\xC4\xD7\xD6\xCC\xE5\xB2\xE2\xCA\xD4 mahjong";
  for (auto _ : state) {
    if (cold) port::ClearGlyphCache();
    TextOutA(dc, 0, 0, text, int(std::strlen(text)));
  }
  // A font or bitmap must not be deleted while it is selected into a DC, so the old ones go back
  // first.
  SelectObject(dc, oldFont);
  SelectObject(dc, old);
  DeleteObject(font);
  DeleteObject(bmp);
  DeleteDC(dc);
}
void BM_GlyphsWarm(benchmark::State& state) { GlyphRun(state, false); }
void BM_GlyphsCold(benchmark::State& state) { GlyphRun(state, true); }
BENCHMARK(BM_GlyphsWarm)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GlyphsCold)->Unit(benchmark::kMicrosecond);

}  // namespace
