/*
 * Turns window messages into the hall's work: WindowProc finds the object through the window's
 * user data, and OnMessage offers each message to the session first, handling only what the
 * session declines. Create must succeed before WatchClient and SetBudget, since both hang their
 * timers on the window. The quit command, the budget and the client's end all post WM_CLOSE, which
 * leads through WM_DESTROY to the end of Run.
 */
#include "tools/testhall/HallWindow.h"

#include <memory>

namespace testhall {

HallWindow::~HallWindow() {
  if (m_hwnd != nullptr && IsWindow(m_hwnd)) DestroyWindow(m_hwnd);
}

bool HallWindow::Create() {
  WNDCLASS wc = {};
  wc.lpfnWndProc = &HallWindow::WindowProc;
  wc.lpszClassName = kClassName;
  RegisterClass(&wc);  // already registered when a test makes a second hall
  m_hwnd = CreateWindowEx(0, kClassName, kTitle, WS_OVERLAPPED, 0, 0, 320, 240, nullptr, nullptr, nullptr, nullptr);
  if (m_hwnd == nullptr) return false;
  // Messages sent during CreateWindowEx arrive before this line; WindowProc then finds no object
  // and leaves them to DefWindowProc.
  SetWindowLongPtr(m_hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  m_session.Attach(m_hwnd);
  m_log.Write("hall wnd=" + std::to_string(HandleValue(m_hwnd)));
  return true;
}

void HallWindow::WatchClient(const ClientProcess* client, bool stayAfterClient) {
  m_client = client;
  m_stayAfterClient = stayAfterClient;
  SetTimer(m_hwnd, kClientWatchTimer, kClientWatchMs, nullptr);
}

void HallWindow::SetBudget(int seconds) {
  // Zero or a negative number sets no timer, so the hall runs without a limit; 30 gives 30000 ms.
  if (seconds > 0) SetTimer(m_hwnd, kBudgetTimer, static_cast<UINT>(seconds) * 1000u, nullptr);
}

bool HallWindow::PostCommand(HWND hall, const std::string& line) {
  if (hall == nullptr) return false;
  // The unique_ptr keeps the copy until the post has succeeded, so a failed post frees it here and
  // the window never sees it.
  auto text = std::make_unique<std::string>(line);
  if (!PostMessage(hall, kMsgControl, 0, reinterpret_cast<LPARAM>(text.get()))) return false;
  text.release();  // the window's thread frees it
  return true;
}

int HallWindow::Run() {
  MSG msg;
  while (GetMessage(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  return static_cast<int>(msg.wParam);
}

LRESULT CALLBACK HallWindow::WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<HallWindow*>(GetWindowLongPtr(hwnd, GWLP_USERDATA));
  if (self == nullptr) return DefWindowProc(hwnd, msg, wParam, lParam);
  return self->OnMessage(msg, wParam, lParam);
}

LRESULT HallWindow::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (m_session.OnMessage(msg, wParam, lParam, &result)) return result;
  switch (msg) {
    case kMsgControl: {
      // Takes over the string that PostCommand released and frees it when the case ends.
      std::unique_ptr<std::string> line(reinterpret_cast<std::string*>(lParam));
      RunCommand(*line);
      return 0;
    }
    case WM_TIMER:
      OnTimer(wParam);
      return 0;
    case WM_CLOSE:
      m_log.Write("quit");
      DestroyWindow(m_hwnd);
      return 0;
    case WM_DESTROY:
      // Cleared because messages still follow WM_DESTROY, such as WM_NCDESTROY; they go to
      // DefWindowProc instead of the object. The null m_hwnd keeps the destructor from destroying
      // the window again.
      SetWindowLongPtr(m_hwnd, GWLP_USERDATA, 0);
      m_hwnd = nullptr;
      PostQuitMessage(0);
      return 0;
    default:
      // Other messages of the hall's range (37128 has no meaning given) are recorded.
      if (msg >= WM_APP && msg < 0xC000) {
        m_log.Write("message id=" + std::to_string(msg) + " w=" + std::to_string(wParam) +
                    " l=" + std::to_string(lParam));
        return 0;
      }
      return DefWindowProc(m_hwnd, msg, wParam, lParam);
  }
}

void HallWindow::OnTimer(UINT_PTR id) {
  if (id == kBudgetTimer) {
    m_log.Write("budget-expired");
    PostMessage(m_hwnd, WM_CLOSE, 0, 0);
    return;
  }
  DWORD exitCode = 0;
  if (id == kClientWatchTimer && m_client != nullptr && m_client->HasEnded(&exitCode)) {
    // The timer repeats, so it is stopped and the pointer dropped to log the exit just once.
    KillTimer(m_hwnd, kClientWatchTimer);
    m_client = nullptr;
    m_log.Write("client-exit code=" + std::to_string(exitCode));
    if (!m_stayAfterClient) PostMessage(m_hwnd, WM_CLOSE, 0, 0);
  }
}

void HallWindow::RunCommand(const std::string& line) {
  if (line == "quit") {
    m_log.Write("command quit");
    PostMessage(m_hwnd, WM_CLOSE, 0, 0);
    return;
  }
  m_session.RunCommand(line);
}

}  // namespace testhall
