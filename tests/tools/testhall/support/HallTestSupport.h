// Shared pieces of the hall's tests: a fixed hall key, a scratch folder, and a window that
// stands in for the client's windows and keeps every block sent to it.
#pragma once

#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "port/win32.h"
#include "tools/testhall/HallCipher.h"

namespace halltest {

using testhall::Bytes;

// A hall key whose first 16 bytes are FIPS-197's example key; the rest must be ignored.
inline std::vector<BYTE> TestHallKey() {
  std::vector<BYTE> key(testhall::HallCipher::kKeySize, 0xEE);
  for (int i = 0; i < 16; ++i) key[i] = static_cast<BYTE>(i);
  return key;
}

inline std::string HexOf(const Bytes& bytes) {
  static const char* kDigits = "0123456789abcdef";
  std::string text;
  for (BYTE b : bytes) text += {kDigits[b >> 4], kDigits[b & 15]};
  return text;
}

// The little-endian word at `offset`, or 0 past the end.
inline int32_t WordAt(const Bytes& bytes, size_t offset) {
  int32_t value = 0;
  if (offset + 4 <= bytes.size()) std::memcpy(&value, bytes.data() + offset, 4);
  return value;
}

inline std::string FileText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A fresh folder under the system's temporary folder, removed with the object.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::random_device random;
    m_path = std::filesystem::temp_directory_path() / ("testhall-" + std::to_string(random()));
    std::filesystem::create_directories(m_path);
  }
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
  }
  std::string Path(const std::string& name = "") const { return (m_path / name).string(); }

 private:
  std::filesystem::path m_path;
};

// A top-level window that answers WM_COPYDATA with `answer` and keeps what it received.
struct ReceivedBlock {
  ULONG_PTR kind;
  HWND sender;
  Bytes bytes;
};

class RecordingWindow {
 public:
  explicit RecordingWindow(const char* className = "HallTestClient") {
    WNDCLASS wc = {};
    wc.lpfnWndProc = &RecordingWindow::Proc;
    wc.lpszClassName = className;
    RegisterClass(&wc);
    m_hwnd = CreateWindowEx(0, className, "client", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    SetWindowLongPtr(m_hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  }
  ~RecordingWindow() {
    if (IsWindow(m_hwnd)) DestroyWindow(m_hwnd);
  }
  HWND Handle() const { return m_hwnd; }

  std::vector<ReceivedBlock> blocks;
  std::vector<UINT> posted;  // other messages of the application range, in order
  LRESULT answer = TRUE;

 private:
  static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<RecordingWindow*>(GetWindowLongPtr(hwnd, GWLP_USERDATA));
    if (self == nullptr) return DefWindowProc(hwnd, msg, wParam, lParam);
    if (msg == WM_COPYDATA) {
      const auto* copy = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
      const auto* raw = static_cast<const BYTE*>(copy->lpData);
      self->blocks.push_back({copy->dwData, reinterpret_cast<HWND>(wParam), Bytes(raw, raw + copy->cbData)});
      return self->answer;
    }
    if (msg == WM_CLOSE || msg >= WM_APP) {
      self->posted.push_back(msg);
      return 0;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
  }

  HWND m_hwnd = nullptr;
};

// Handles what is queued for this thread now.
inline void PumpMessages() {
  MSG msg;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
}

}  // namespace halltest
