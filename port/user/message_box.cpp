// MessageBox: a modal box that keeps the calling thread's messages flowing while it is
// open. Headless, the texts go to standard error and the answer comes from the queue a
// test filled, else the default button.
#include <cstdio>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "port/display/display_backend.h"
#include "port/port_ui.h"
#include "port/win32.h"

namespace {

// Shows a message box through the display backend or, when that yields no answer, prints the texts
// and picks one. MessageBoxA converts both texts to UTF-8, and with the SDL display ShowModal runs
// the box on a helper thread while the caller goes on dispatching messages. An answer of 0, from a
// skipped or failed box, leads to the queue filled by QueueMessageBoxAnswer, then to the default
// button. What was asked and answered is kept until TakeShownMessageBoxes collects it; that list
// and the queue share one mutex.
struct BoxRecord {
  std::mutex mutex;
  std::deque<int> answers;
  std::vector<port::ShownMessageBox> shown;
};
BoxRecord& Record() {
  static BoxRecord r;
  return r;
}

std::vector<int> ButtonsOf(UINT type) {
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE: return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL: return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO: return {IDYES, IDNO};
    case MB_RETRYCANCEL: return {IDRETRY, IDCANCEL};
    default: return {IDOK};
  }
}

int DefaultAnswer(UINT type) {
  auto buttons = ButtonsOf(type);
  // The MB_DEFBUTTON bits hold a zero-based index: MB_YESNO with MB_DEFBUTTON2 (0x100) gives 1, so
  // IDNO. An index past the last button falls back to the first.
  size_t index = (type & MB_DEFMASK) >> 8;
  return buttons[index < buttons.size() ? index : 0];
}

std::string GbkToUtf8(const char* text) {
  if (!text || !*text) return {};
  // A length of -1 makes the count include the terminator. If either conversion fails, the
  // original bytes are returned so that some text still appears.
  int n = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
  if (n <= 0) return text;
  std::u16string wide(static_cast<size_t>(n), u'\0');
  MultiByteToWideChar(CP_ACP, 0, text, -1, wide.data(), n);
  int m = WideCharToMultiByte(CP_UTF8, 0, wide.data(), -1, nullptr, 0, nullptr, nullptr);
  if (m <= 0) return text;
  std::string out(static_cast<size_t>(m), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), -1, out.data(), m, nullptr, nullptr);
  // Drops the terminator that the count included, which would otherwise be part of the string's
  // length.
  out.resize(static_cast<size_t>(m - 1));
  return out;
}

// Shows the box on a helper thread and dispatches the caller's messages meanwhile, as
// the modal loop of a real box does.
int ShowModal(HWND owner, const std::string& caption, const std::string& text, UINT type) {
  HANDLE done = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  int answer = 0;
  std::thread box([&] {
    // The answer is stored before the event is set, and join() below comes before it is read. The
    // join also keeps the locals captured by reference alive for the thread.
    answer = port::detail::Backend().ShowMessageBox(caption, text, type);
    SetEvent(done);
  });
  // An owner that was already disabled is left alone, so closing the box does not enable it by
  // mistake.
  const bool disable = owner && IsWindowEnabled(owner);
  if (disable) EnableWindow(owner, FALSE);
  bool quit = false;
  int quitCode = 0;
  while (MsgWaitForMultipleObjects(1, &done, FALSE, INFINITE, QS_ALLINPUT) != WAIT_OBJECT_0) {
    MSG msg;
    // Drains the whole queue: the wait above returns only for new input, so a message left here
    // would not wake it again.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        // Quitting does not close the box; the code is kept and posted again once the user has
        // answered.
        quit = true;
        quitCode = static_cast<int>(msg.wParam);
        continue;
      }
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  }
  box.join();
  CloseHandle(done);
  if (disable) EnableWindow(owner, TRUE);
  if (quit) PostQuitMessage(quitCode);  // the outer loop must still see it
  return answer;
}

}  // namespace

int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  const std::string captionUtf8 = GbkToUtf8(caption ? caption : "Error");
  const std::string textUtf8 = GbkToUtf8(text);
  int answer = 0;
  if (port::detail::Backend().Kind() == port::Display::Sdl) answer = ShowModal(owner, captionUtf8, textUtf8, type);
  if (answer == 0) {
    std::fprintf(stderr, "[%s] %s\n", captionUtf8.c_str(), textUtf8.c_str());
    auto& r = Record();
    std::lock_guard<std::mutex> lock(r.mutex);
    if (!r.answers.empty()) {
      answer = r.answers.front();
      r.answers.pop_front();
    } else {
      answer = DefaultAnswer(type);
    }
  }
  auto& r = Record();
  std::lock_guard<std::mutex> lock(r.mutex);
  // Records the caller's own bytes, not the UTF-8 copies, and a null caption as empty although the
  // box shows "Error".
  r.shown.push_back(port::ShownMessageBox{caption ? caption : "", text ? text : "", type, answer});
  return answer;
}

BOOL WINAPI MessageBeep(UINT) { return TRUE; }

BOOL WINAPI FlashWindow(HWND hwnd, BOOL invert) {
  // Only a request to flash reaches the backend; stopping does nothing.
  if (invert && IsWindow(hwnd)) port::detail::Backend().WindowFlash(hwnd);
  return FALSE;
}

BOOL WINAPI FlashWindowEx(const FLASHWINFO* info) {
  if (!info) return FALSE;
  return FlashWindow(info->hwnd, info->dwFlags != FLASHW_STOP);
}

namespace port {

void QueueMessageBoxAnswer(int answer) {
  auto& r = Record();
  std::lock_guard<std::mutex> lock(r.mutex);
  r.answers.push_back(answer);
}

std::vector<ShownMessageBox> TakeShownMessageBoxes() {
  auto& r = Record();
  std::lock_guard<std::mutex> lock(r.mutex);
  std::vector<ShownMessageBox> out;
  // The swap leaves the record empty, so each box is handed out once.
  out.swap(r.shown);
  return out;
}

}  // namespace port
