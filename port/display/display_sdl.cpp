// The SDL display: one thread owns every SDL call. It shows each visible top-level
// window, turns SDL events into input for the thread that owns the window, and presents
// a window's pixels after its owner painted them, so a window of another thread keeps
// drawing while the UI thread blocks.
#include <SDL.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "port/display/display_backend.h"
#include "port/display/sdl_keys.h"
#include "port/display/surface.h"
#include "port/user/input_router.h"

namespace port::detail {

namespace {

// Converts in two hops, CP_ACP to UTF-16 to UTF-8, asking for the size before each hop. The length
// of -1 makes both sizes count the terminating NUL: "OK" gives n = 3 and m = 3. When either size
// query fails the input comes back unchanged, so a title may be garbled but is not lost.
std::string GbkToUtf8(const std::string& gbk) {
  if (gbk.empty()) return {};
  int n = MultiByteToWideChar(CP_ACP, 0, gbk.c_str(), -1, nullptr, 0);
  if (n <= 0) return gbk;
  std::u16string wide(static_cast<size_t>(n), u'\0');
  MultiByteToWideChar(CP_ACP, 0, gbk.c_str(), -1, wide.data(), n);
  int m = WideCharToMultiByte(CP_UTF8, 0, wide.data(), -1, nullptr, 0, nullptr, nullptr);
  if (m <= 0) return gbk;
  std::string out(static_cast<size_t>(m), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), -1, out.data(), m, nullptr, nullptr);
  // Drops the NUL that m counted; otherwise size() would be one too large.
  out.resize(static_cast<size_t>(m - 1));
  return out;
}

// The display thread's record of one window. The SDL handles are created, used and destroyed on
// that thread, while the surface is shared with the window's owner and read under its own mutex.
struct Shown {
  HWND hwnd = nullptr;
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  int textureW = 0, textureH = 0;
  std::shared_ptr<Surface> surface;
  // Surface version last uploaded. All ones stands for "nothing yet": versions count up from 0, so
  // the next Present sees a difference and uploads.
  uint64_t presented = ~uint64_t{0};
};

// Window calls made on other threads are turned into closures in commands_, or handles in dirty_,
// and Run carries them out on the display thread. Input goes the opposite way, from Run through
// Handle to the Deliver functions or to RunOnOwnerThread.
class SdlDisplay final : public DisplayBackend {
 public:
  ~SdlDisplay() override = default;

  // Blocks until Run reports through the promise, so the screen metrics and the wake event type
  // are set before a caller gets the display. After a success the loop never returns and keeps
  // using this object, so the object must live until the process ends. After a failure Run leaves
  // without entering its loop.
  bool Start() {
    std::promise<bool> started;
    auto ready = started.get_future();
    thread_ = std::thread([this, &started] { Run(started); });
    thread_.detach();  // lives as long as the process
    return ready.get();
  }

  Display Kind() const override { return Display::Sdl; }

  // The first show creates the SDL window and later ones reuse it. The closure runs after this
  // call may have returned, so it holds copies of the rectangle, the title and the surface
  // pointer, not references.
  void WindowShown(HWND hwnd, const RECT& r, const std::string& title, DWORD style,
                   std::shared_ptr<Surface> surface) override {
    std::string utf8 = GbkToUtf8(title);
    Post([=, this] {
      // Indexing inserts a blank record. It has to go again if SDL_CreateWindow fails, because
      // CursorClip walks shown_ and uses each window without a check.
      Shown& s = shown_[hwnd];
      s.hwnd = hwnd;
      s.surface = surface;
      // An empty or inverted rectangle becomes 1 x 1, since SDL does not take window sizes below
      // one.
      const int w = std::max(1, static_cast<int>(r.right - r.left)), h = std::max(1, static_cast<int>(r.bottom - r.top));
      if (!s.window) {
        // Starts hidden so that position and size are settled before the user sees the window.
        Uint32 flags = SDL_WINDOW_HIDDEN;
        if (!(style & WS_CAPTION)) flags |= SDL_WINDOW_BORDERLESS;
        s.window = SDL_CreateWindow(utf8.c_str(), r.left, r.top, w, h, flags);
        if (!s.window) {
          shown_.erase(hwnd);
          return;
        }
        // If no renderer can be made the record stays, and Present returns early for it.
        s.renderer = SDL_CreateRenderer(s.window, -1, 0);
        byId_[SDL_GetWindowID(s.window)] = hwnd;
      }
      SDL_SetWindowPosition(s.window, r.left, r.top);
      SDL_SetWindowSize(s.window, w, h);
      SDL_ShowWindow(s.window);
      // Pixels may not have changed since the window was hidden, so the version check would skip
      // the upload; resetting it forces a fresh picture.
      s.presented = ~uint64_t{0};
      Present(s);
    });
  }
  // Only hides: the record, renderer and texture stay for the next WindowShown.
  void WindowHidden(HWND hwnd) override {
    Post([=, this] { With(hwnd, [](Shown& s) { SDL_HideWindow(s.window); }); });
  }
  void WindowMoved(HWND hwnd, const RECT& r) override {
    Post([=, this] {
      With(hwnd, [&](Shown& s) {
        SDL_SetWindowPosition(s.window, r.left, r.top);
        SDL_SetWindowSize(s.window, std::max<int>(1, r.right - r.left), std::max<int>(1, r.bottom - r.top));
      });
    });
  }
  // Converts before posting, so the closure carries UTF-8, which is what SDL expects for titles.
  void WindowTitle(HWND hwnd, const std::string& title) override {
    std::string utf8 = GbkToUtf8(title);
    Post([=, this] { With(hwnd, [&](Shown& s) { SDL_SetWindowTitle(s.window, utf8.c_str()); }); });
  }
  void WindowState(HWND hwnd, int cmd) override {
    Post([=, this] {
      With(hwnd, [&](Shown& s) {
        if (cmd == SW_MINIMIZE) SDL_MinimizeWindow(s.window);
        if (cmd == SW_MAXIMIZE) SDL_MaximizeWindow(s.window);
        if (cmd == SW_RESTORE) SDL_RestoreWindow(s.window);
      });
    });
  }
  void WindowRaised(HWND hwnd, bool) override {
    Post([=, this] { With(hwnd, [](Shown& s) { SDL_RaiseWindow(s.window); }); });
  }
  void WindowFlash(HWND hwnd) override {
    Post([=, this] { With(hwnd, [](Shown& s) { SDL_FlashWindow(s.window, SDL_FLASH_UNTIL_FOCUSED); }); });
  }
  // The window ID must be read before the window is destroyed, and the texture and renderer go
  // before the window they belong to. Events still queued for the old ID then find no entry in
  // byId_ and are dropped.
  void WindowDestroyed(HWND hwnd) override {
    Post([=, this] {
      auto it = shown_.find(hwnd);
      if (it == shown_.end()) return;
      Shown& s = it->second;
      byId_.erase(SDL_GetWindowID(s.window));
      if (s.texture) SDL_DestroyTexture(s.texture);
      if (s.renderer) SDL_DestroyRenderer(s.renderer);
      SDL_DestroyWindow(s.window);
      shown_.erase(it);
    });
  }
  // Queues only the handle, and Present later reads whatever the surface holds by then. Duplicates
  // cost little: after three paints in one batch, the first entry can show the newest version and
  // the other two find it already presented.
  void PixelsChanged(HWND hwnd) override {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      dirty_.push_back(hwnd);
    }
    Wake();
  }
  // An id of 0 hides the cursor whatever visible says. Ids without a case of their own show the
  // arrow.
  void CursorChanged(int systemId, bool visible) override {
    Post([=, this] {
      SDL_ShowCursor(visible && systemId ? SDL_ENABLE : SDL_DISABLE);
      if (!systemId) return;
      SDL_SystemCursor kind = SDL_SYSTEM_CURSOR_ARROW;
      switch (systemId) {
        case 32513: kind = SDL_SYSTEM_CURSOR_IBEAM; break;
        case 32514: kind = SDL_SYSTEM_CURSOR_WAIT; break;
        case 32515: kind = SDL_SYSTEM_CURSOR_CROSSHAIR; break;
        case 32642: kind = SDL_SYSTEM_CURSOR_SIZENWSE; break;
        case 32643: kind = SDL_SYSTEM_CURSOR_SIZENESW; break;
        case 32644: kind = SDL_SYSTEM_CURSOR_SIZEWE; break;
        case 32645: kind = SDL_SYSTEM_CURSOR_SIZENS; break;
        case 32646: kind = SDL_SYSTEM_CURSOR_SIZEALL; break;
        case 32648: kind = SDL_SYSTEM_CURSOR_NO; break;
        case 32649: kind = SDL_SYSTEM_CURSOR_HAND; break;
        case 32650: kind = SDL_SYSTEM_CURSOR_WAITARROW; break;
        default: break;
      }
      // System cursors are made on first use and kept by kind, so repeated changes do not allocate
      // new ones.
      if (!cursors_[kind]) cursors_[kind] = SDL_CreateSystemCursor(kind);
      SDL_SetCursor(cursors_[kind]);
    });
  }
  void CaptureChanged(bool captured) override {
    Post([=] { SDL_CaptureMouse(captured ? SDL_TRUE : SDL_FALSE); });
  }
  // The rectangle is copied now because the caller's pointer may be gone when the command runs. A
  // null pointer lifts the limit from the shown windows.
  void CursorClip(const RECT* rect) override {
    const bool on = rect != nullptr;
    const RECT r = rect ? *rect : RECT{};
    Post([=, this] {
      for (auto& [hwnd, s] : shown_) {
        if (!on) {
          SDL_SetWindowMouseRect(s.window, nullptr);
          continue;
        }
        // The clip arrives in screen coordinates but SDL wants it relative to the window. With
        // r.left = 500 and a window at x = 300, local.x is 200. The position used is the one at
        // the time the command runs.
        int x, y;
        SDL_GetWindowPosition(s.window, &x, &y);
        SDL_Rect local{r.left - x, r.top - y, r.right - r.left, r.bottom - r.top};
        SDL_SetWindowMouseRect(s.window, &local);
      }
    });
  }
  void WarpCursor(POINT pt) override {
    Post([=] { SDL_WarpMouseGlobal(pt.x, pt.y); });
  }
  // Reads without a lock: Run writes both rectangles only before it fulfils the promise that Start
  // waits for.
  bool ScreenAndWorkArea(RECT& screen, RECT& work) override {
    screen = screen_;
    work = work_;
    return true;
  }
  // The buttons carry the Windows ID values as their SDL ids, so the button hit can be returned
  // without a translation table.
  int ShowMessageBox(const std::string& caption, const std::string& text, UINT type) override {
    std::vector<SDL_MessageBoxButtonData> buttons;
    auto add = [&](int id, const char* label) { buttons.push_back(SDL_MessageBoxButtonData{0, id, label}); };
    switch (type & MB_TYPEMASK) {
      case MB_OKCANCEL: add(IDOK, "OK"); add(IDCANCEL, "Cancel"); break;
      case MB_ABORTRETRYIGNORE: add(IDABORT, "Abort"); add(IDRETRY, "Retry"); add(IDIGNORE, "Ignore"); break;
      case MB_YESNOCANCEL: add(IDYES, "Yes"); add(IDNO, "No"); add(IDCANCEL, "Cancel"); break;
      case MB_YESNO: add(IDYES, "Yes"); add(IDNO, "No"); break;
      case MB_RETRYCANCEL: add(IDRETRY, "Retry"); add(IDCANCEL, "Cancel"); break;
      default: add(IDOK, "OK"); break;
    }
    // The default-button bits hold a zero-based index after the shift: MB_DEFBUTTON2 is 0x100 and
    // gives 1, which picks "No" in a yes/no box. An index beyond the buttons present falls back to
    // the first.
    size_t def = (type & MB_DEFMASK) >> 8;
    if (def >= buttons.size()) def = 0;
    buttons[def].flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
    Uint32 kind = (type & MB_ICONMASK) == MB_ICONERROR         ? SDL_MESSAGEBOX_ERROR
                  : (type & MB_ICONMASK) == MB_ICONEXCLAMATION ? SDL_MESSAGEBOX_WARNING
                                                               : SDL_MESSAGEBOX_INFORMATION;
    SDL_MessageBoxData data{kind, nullptr, caption.c_str(), text.c_str(), static_cast<int>(buttons.size()),
                            buttons.data(), nullptr};
    int hit = 0;
    // 0 is the failure result of the Windows message box, and no button uses it.
    if (SDL_ShowMessageBox(&data, &hit) != 0) return 0;
    // SDL reports -1 when the box is closed without a button. The last button then stands in:
    // Cancel where the set has one, No for a yes/no box.
    return hit > 0 ? hit : buttons.back().buttonid;
  }

 private:
  // Commands run on the display thread in the order they were queued. They must own what they use,
  // as the caller does not wait for them.
  void Post(std::function<void()> command) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      commands_.push_back(std::move(command));
    }
    Wake();
  }
  // Cuts short the wait in Run. If the event type is not registered yet, or the push fails, the
  // work is still found when the wait of at most 100 ms ends.
  void Wake() {
    if (!wakeType_) return;
    SDL_Event e{};
    e.type = wakeType_;
    SDL_PushEvent(&e);
  }
  // For the display thread only. Commands for a window that was never shown, or is already
  // destroyed, fall through here without effect.
  void With(HWND hwnd, const std::function<void(Shown&)>& f) {
    auto it = shown_.find(hwnd);
    if (it != shown_.end() && it->second.window) f(it->second);
  }
  HWND HwndOf(Uint32 windowId) {
    auto it = byId_.find(windowId);
    return it == byId_.end() ? nullptr : it->second;
  }

  // Holds the surface mutex from the version check to the end of the call, so size, pixels and
  // version belong together. Drawing by the owner on this surface waits meanwhile.
  void Present(Shown& s) {
    if (!s.renderer || !s.surface) return;
    std::lock_guard<std::mutex> lock(s.surface->mutex);
    if (s.surface->version == s.presented || s.surface->width <= 0 || s.surface->height <= 0) return;
    // A streaming texture has a fixed size, so a resized surface needs a new one.
    if (!s.texture || s.textureW != s.surface->width || s.textureH != s.surface->height) {
      if (s.texture) SDL_DestroyTexture(s.texture);
      // ARGB8888 is the bytes B, G, R, X on a little-endian machine: the window's pixels.
      s.texture = SDL_CreateTexture(s.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                    s.surface->width, s.surface->height);
      s.textureW = s.surface->width;
      s.textureH = s.surface->height;
    }
    // The presented version is left alone on failure, so the next call tries to create the texture
    // again.
    if (!s.texture) return;
    // The pitch is in bytes at four per pixel: a surface 800 wide has rows of 3200.
    SDL_UpdateTexture(s.texture, nullptr, s.surface->pixels.data(), s.surface->width * 4);
    s.presented = s.surface->version;
    SDL_RenderClear(s.renderer);
    // Null rectangles scale the whole texture to the whole window. Until the owner has repainted
    // at a new size, the old picture is shown stretched.
    SDL_RenderCopy(s.renderer, s.texture, nullptr, nullptr);
    SDL_RenderPresent(s.renderer);
  }

  // Button bits come from the caller, but Shift and Ctrl are read from SDL's current state,
  // because mouse events do not carry them.
  static WPARAM MouseKeys(Uint32 buttons) {
    WPARAM k = 0;
    if (buttons & SDL_BUTTON_LMASK) k |= MK_LBUTTON;
    if (buttons & SDL_BUTTON_RMASK) k |= MK_RBUTTON;
    if (buttons & SDL_BUTTON_MMASK) k |= MK_MBUTTON;
    SDL_Keymod mod = SDL_GetModState();
    if (mod & KMOD_SHIFT) k |= MK_SHIFT;
    if (mod & KMOD_CTRL) k |= MK_CONTROL;
    return k;
  }

  // Runs on the display thread without holding mutex_. Events whose window ID is not in byId_ are
  // ignored.
  void Handle(const SDL_Event& e) {
    switch (e.type) {
      case SDL_MOUSEMOTION:
        if (HWND h = HwndOf(e.motion.windowID)) DeliverMouse(h, WM_MOUSEMOVE, e.motion.x, e.motion.y, MouseKeys(e.motion.state), 0);
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        HWND h = HwndOf(e.button.windowID);
        if (!h) break;
        const bool down = e.type == SDL_MOUSEBUTTONDOWN;
        // Stays 0 for buttons other than left, right and middle, and those are not delivered.
        UINT msg = 0;
        if (e.button.button == SDL_BUTTON_LEFT) msg = down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
        if (e.button.button == SDL_BUTTON_RIGHT) msg = down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
        if (e.button.button == SDL_BUTTON_MIDDLE) msg = down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
        // Double clicks are made by the window code from the class style, as on Windows.
        if (msg) DeliverMouse(h, msg, e.button.x, e.button.y, MouseKeys(SDL_GetMouseState(nullptr, nullptr)), 0);
        break;
      }
      case SDL_MOUSEWHEEL: {
        HWND h = HwndOf(e.wheel.windowID);
        if (!h) break;
        int x, y;
        // The pointer position is asked for separately and comes back relative to the focused
        // window.
        Uint32 buttons = SDL_GetMouseState(&x, &y);
        // One notch is WHEEL_DELTA, 120: y = -2 gives -240. A flipped direction means the sign was
        // reversed by the system, so it is turned back. Purely horizontal scrolling has y = 0 and
        // sends nothing.
        int delta = (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y) * WHEEL_DELTA;
        if (delta) DeliverMouse(h, WM_MOUSEWHEEL, x, y, MouseKeys(buttons), delta);
        break;
      }
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        HWND h = HwndOf(e.key.windowID);
        UINT vk = VirtualKeyOf(e.key.keysym.sym);
        if (!h || !vk) break;
        const bool alt = (e.key.keysym.mod & KMOD_ALT) != 0;
        // With Alt held the key becomes a system key, as window procedures expect.
        UINT msg = e.type == SDL_KEYDOWN ? (alt ? WM_SYSKEYDOWN : WM_KEYDOWN) : (alt ? WM_SYSKEYUP : WM_KEYUP);
        DeliverKey(h, msg, vk);
        // Backspace, Tab, Enter and Escape also come as characters, as on Windows.
        if (e.type == SDL_KEYDOWN && (vk == VK_BACK || vk == VK_TAB || vk == VK_RETURN || vk == VK_ESCAPE)) {
          // The four virtual-key codes equal their control characters (8, 9, 13 and 27), so the
          // code can be sent as text directly. SDL sends no text event for these keys.
          char c[2] = {static_cast<char>(vk), 0};
          DeliverText(h, c);
        }
        break;
      }
      case SDL_TEXTINPUT:
        if (HWND h = HwndOf(e.text.windowID)) DeliverText(h, e.text.text);
        break;
      case SDL_WINDOWEVENT:
        HandleWindowEvent(e.window);
        break;
      default:
        break;
    }
  }

  // Reports what the user did to the SDL window back to the port's window. Changes of geometry and
  // state run on the owner thread, so this thread does not wait inside a window procedure.
  void HandleWindowEvent(const SDL_WindowEvent& w) {
    HWND h = HwndOf(w.windowID);
    if (!h) return;
    switch (w.event) {
      // Only asks: the SDL window stays until the owner destroys its window and WindowDestroyed
      // arrives.
      case SDL_WINDOWEVENT_CLOSE: PostMessageA(h, WM_CLOSE, 0, 0); break;
      case SDL_WINDOWEVENT_FOCUS_GAINED: DeliverFocus(h, true); break;
      case SDL_WINDOWEVENT_FOCUS_LOST: DeliverFocus(h, false); break;
      case SDL_WINDOWEVENT_LEAVE: DeliverMouseLeave(h); break;
      // The screen content may be lost although the surface has not changed, so the version check
      // is bypassed.
      case SDL_WINDOWEVENT_EXPOSED:
        With(h, [this](Shown& s) {
          s.presented = ~uint64_t{0};
          Present(s);
        });
        break;
      // Moves requested through WindowMoved come back as this event too. Comparing with the
      // current rectangle ends the loop: a window already at (40, 60) ignores a report of (40,
      // 60). Iconic windows are skipped so their position is not overwritten.
      case SDL_WINDOWEVENT_MOVED: {
        int x = w.data1, y = w.data2;
        RunOnOwnerThread(h, [h, x, y] {
          RECT rc;
          if (GetWindowRect(h, &rc) && !IsIconic(h) && (rc.left != x || rc.top != y))
            SetWindowPos(h, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        });
        break;
      }
      // Same guard against echoes as for moves, here on width and height.
      case SDL_WINDOWEVENT_SIZE_CHANGED: {
        int cx = w.data1, cy = w.data2;
        RunOnOwnerThread(h, [h, cx, cy] {
          RECT rc;
          if (GetWindowRect(h, &rc) && !IsIconic(h) && (rc.right - rc.left != cx || rc.bottom - rc.top != cy))
            SetWindowPos(h, nullptr, 0, 0, cx, cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        });
        break;
      }
      // The iconic test keeps a minimize that began in the port from being applied a second time.
      case SDL_WINDOWEVENT_MINIMIZED:
        RunOnOwnerThread(h, [h] {
          if (!IsIconic(h)) ShowWindow(h, SW_MINIMIZE);
        });
        break;
      // SDL also sends this when a maximized window returns to normal size; such a window is not
      // iconic, so nothing happens.
      case SDL_WINDOWEVENT_RESTORED:
        RunOnOwnerThread(h, [h] {
          if (IsIconic(h)) ShowWindow(h, SW_RESTORE);
        });
        break;
      default:
        break;
    }
  }

  // Everything that other threads read without mutex_ is set before the promise is fulfilled,
  // since Start returns at that point.
  void Run(std::promise<bool>& started) {
    // Lets the click that activates a window also reach it as a mouse event.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      started.set_value(false);
      return;
    }
    SDL_Rect bounds, usable;
    if (SDL_GetDisplayBounds(0, &bounds) != 0) bounds = SDL_Rect{0, 0, 1366, 768};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = bounds;
    // SDL gives origin and size while RECT holds edges: x = 100 with w = 1920 makes right 2020.
    screen_ = RECT{bounds.x, bounds.y, bounds.x + bounds.w, bounds.y + bounds.h};
    work_ = RECT{usable.x, usable.y, usable.x + usable.w, usable.y + usable.h};
    wakeType_ = SDL_RegisterEvents(1);
    SDL_StartTextInput();
    started.set_value(true);
    for (;;) {
      SDL_Event e;
      // The timeout bounds how long queued work can wait if a wake event is missed. Once something
      // arrives, the inner loop drains all pending events before commands run.
      if (SDL_WaitEventTimeout(&e, 100)) {
        do {
          if (e.type != wakeType_) Handle(e);
        } while (SDL_PollEvent(&e));
      }
      // The queues are swapped out under the lock and worked through after it is released. A
      // command can then call Post itself without deadlock, and other threads do not wait for SDL.
      std::vector<std::function<void()>> commands;
      std::vector<HWND> dirty;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        commands.swap(commands_);
        dirty.swap(dirty_);
      }
      // Commands go first, so a window shown and painted in the same batch exists when its handle
      // is presented, and one destroyed in the batch is skipped by With.
      for (auto& c : commands) c();
      for (HWND h : dirty) With(h, [this](Shown& s) { Present(s); });
    }
  }

  std::thread thread_;
  std::mutex mutex_;  // guards commands_ and dirty_; never held while calling the window code
  std::vector<std::function<void()>> commands_;
  std::vector<HWND> dirty_;
  // Atomic because the display thread writes it while other threads may read it in Wake; 0 means
  // not registered.
  std::atomic<Uint32> wakeType_{0};
  RECT screen_{0, 0, 1366, 768};
  RECT work_{0, 0, 1366, 728};
  // Display-thread state.
  std::map<HWND, Shown> shown_;
  // Leads from SDL's window ID in an event to the window; kept in step with shown_ on creation and
  // destruction.
  std::map<Uint32, HWND> byId_;
  std::map<SDL_SystemCursor, SDL_Cursor*> cursors_;
};

}  // namespace

// Null when SDL video cannot start, so the caller must check before using the display.
std::unique_ptr<DisplayBackend> MakeSdlDisplay() {
  auto d = std::make_unique<SdlDisplay>();
  if (!d->Start()) return nullptr;
  return d;
}

}  // namespace port::detail
