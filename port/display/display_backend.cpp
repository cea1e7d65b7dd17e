#include "port/display/display_backend.h"

#include <cstdlib>
#include <cstring>
#include <mutex>

namespace port::detail {

namespace {

// PORT_DISPLAY: "sdl" or "none"; unset: sdl when a display server is named.
bool WantSdl() {
  const char* v = std::getenv("PORT_DISPLAY");
  if (v && *v) return std::strcmp(v, "sdl") == 0;
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (w && *w);
}

}  // namespace

DisplayBackend& Backend() {
  static DisplayBackend* backend = [] {
    std::unique_ptr<DisplayBackend> b;
    if (WantSdl()) b = MakeSdlDisplay();
    if (!b) b = MakeNoneDisplay();
    return b.release();  // lives as long as the process
  }();
  return *backend;
}

}  // namespace port::detail

namespace port {
Display DisplayKind() { return detail::Backend().Kind(); }
}  // namespace port
