// Internal to port/: what the window code tells the display, and what it asks of it.
// Two backends exist: none (windows only have their pixels) and SDL (a display thread).
// Every call may come from any thread, with or without the user lock held: a backend
// never takes the user lock while holding a lock of its own.
#pragma once

#include <memory>
#include <string>

#include "port/port_ui.h"
#include "port/win32.h"

namespace port::detail {

struct Surface;

class DisplayBackend {
 public:
  virtual ~DisplayBackend() = default;
  virtual Display Kind() const = 0;

  // A top-level window was shown, hidden, moved or sized, renamed, raised or destroyed.
  virtual void WindowShown(HWND, const RECT& /*screenRect*/, const std::string& /*titleGbk*/, DWORD /*style*/,
                           std::shared_ptr<Surface>) {}
  virtual void WindowHidden(HWND) {}
  virtual void WindowMoved(HWND, const RECT& /*screenRect*/) {}
  virtual void WindowTitle(HWND, const std::string& /*titleGbk*/) {}
  // SW_MINIMIZE, SW_MAXIMIZE or SW_RESTORE.
  virtual void WindowState(HWND, int /*showCmd*/) {}
  virtual void WindowRaised(HWND, bool /*topmost*/) {}
  virtual void WindowDestroyed(HWND) {}
  virtual void WindowFlash(HWND) {}
  // The window's pixels changed; present them when convenient.
  virtual void PixelsChanged(HWND) {}

  // The cursor to show (a system cursor id such as 32512, 0 for none) and whether shown.
  virtual void CursorChanged(int /*systemId*/, bool /*visible*/) {}
  virtual void CaptureChanged(bool /*captured*/) {}
  virtual void CursorClip(const RECT* /*screenRectOrNull*/) {}
  virtual void WarpCursor(POINT /*screen*/) {}

  // Screen and work area when the backend knows them.
  virtual bool ScreenAndWorkArea(RECT& /*screen*/, RECT& /*work*/) { return false; }

  // Shows a modal box; returns the answer, or 0 when the backend cannot show one.
  virtual int ShowMessageBox(const std::string& /*captionUtf8*/, const std::string& /*textUtf8*/, UINT /*type*/) {
    return 0;
  }
};

// The backend chosen by PORT_DISPLAY at first use.
DisplayBackend& Backend();

std::unique_ptr<DisplayBackend> MakeNoneDisplay();
// Null when SDL cannot start a video driver; the caller then falls back to none.
std::unique_ptr<DisplayBackend> MakeSdlDisplay();

}  // namespace port::detail
