// Screenshots: a window's pixels or the desktop, written as 8-bit RGB PNG files.
#include <png.h>

#include <cstdio>
#include <vector>

#include "port/gdi/gdi_objects.h"
#include "port/kernel/path_map.h"
#include "port/port_ui.h"
#include "port/user/user_state.h"

namespace port::detail {

namespace {

// Get does no bounds checks, so the caller must pass a rectangle that lies inside the view.
bool WritePng(const char* path, const PixelView& view, int x0, int y0, int width, int height) {
  if (!path || width <= 0 || height <= 0) return false;
  std::string native = NativePath(path);
  FILE* f = std::fopen(native.c_str(), "wb");
  if (!f) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return false;
  }
  // Built before setjmp: a libpng error jumps back to that point, and a vector constructed later
  // would be skipped without its destructor running.
  std::vector<png_byte> row(static_cast<size_t>(width) * 3);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Get returns 0x00RRGGBB whatever the view's format, and PNG wants red first: 0x123456 is
      // stored as 12, 34, 56.
      uint32_t v = view.Get(x0 + x, y0 + y);
      row[static_cast<size_t>(x) * 3] = static_cast<png_byte>(v >> 16);
      row[static_cast<size_t>(x) * 3 + 1] = static_cast<png_byte>(v >> 8);
      row[static_cast<size_t>(x) * 3 + 2] = static_cast<png_byte>(v);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Buffered bytes may reach the disk only here, so a failed close counts as a failed write.
  return std::fclose(f) == 0;
}

}  // namespace

}  // namespace port::detail

namespace port {

bool WriteWindowPng(HWND hwnd, const char* path) {
  using namespace detail;
  std::shared_ptr<Surface> surface;
  POINT origin{};
  int width = 0, height = 0;
  {
    // The user lock covers only the lookup and is gone before the surface mutex is taken. The
    // shared pointer keeps the surface alive if the window is destroyed in between.
    std::lock_guard<std::mutex> lock(UserLock());
    auto w = FindWindowLocked(hwnd);
    if (!w) return false;
    auto top = TopLevelLocked(w);
    surface = top->surface;
    origin = OffsetInTopLevelLocked(w);
    width = w->Width();
    height = w->Height();
  }
  if (!surface) return false;
  // Held until the file is written, so drawing code that takes this mutex cannot change the
  // picture halfway.
  std::lock_guard<std::mutex> lock(surface->mutex);
  PixelView view = SurfaceView(*surface);
  // Trims what runs past the right and bottom edges: on an 800 pixel surface, a 100 pixel window
  // at 750 keeps 50 columns. A window starting beyond the edge ends up negative and WritePng
  // refuses it.
  width = std::min(width, view.width - origin.x);
  height = std::min(height, view.height - origin.y);
  return view.Valid() && WritePng(path, view, origin.x, origin.y, width, height);
}

bool WriteDesktopPng(const char* path) {
  using namespace detail;
  auto desk = ComposeDesktop();
  PixelView view = SurfaceView(*desk);
  // A desktop of zero size is turned away by WritePng's own size check.
  return WritePng(path, view, 0, 0, view.width, view.height);
}

}  // namespace port
