/*
 * Follows windows from creation to destruction and checks which object sees each message. One
 * window class records its handlers, another looks at messages in WindowProc before they are
 * passed on to handlers. The tests also cover the two kinds of link between a handle and its
 * wrapper: permanent for windows created through the wrapper, temporary for others. Timers are
 * driven by a manual clock, so time must be advanced and the queue pumped before a timer handler
 * can run.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "port/mfc.h"
#include "port/port_clock.h"

namespace {

// Empties the queue and returns at once when nothing is left, so it does not wait for future
// timers.
void Pump() {
  MSG msg;
  while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    ::TranslateMessage(&msg);
    ::DispatchMessageA(&msg);
  }
}

// Records the handlers it gets, in order.
class CRecordingWnd : public CWnd {
 public:
  std::vector<std::string> log;
  UINT_PTR lastTimer = 0;
  CSize lastSize;

 protected:
  int OnCreate(LPCREATESTRUCT cs) override {
    // The entry includes the window name, which shows that the creation data reached the handler.
    log.push_back(std::string("create:") + cs->lpszName);
    return CWnd::OnCreate(cs);
  }
  void OnSize(UINT type, int cx, int cy) override {
    log.push_back("size");
    lastSize = CSize(cx, cy);
    CWnd::OnSize(type, cx, cy);
  }
  void OnTimer(UINT_PTR id) override {
    log.push_back("timer");
    lastTimer = id;
  }
  void OnDestroy() override {
    log.push_back("destroy");
    CWnd::OnDestroy();
  }
  // Last entry in the log. The object is not deleted here because the test keeps it on the stack.
  void PostNcDestroy() override { log.push_back("postncdestroy"); }
};

TEST(WindowHandlers, ArriveInLifeCycleOrder) {
  port::UseManualClock(0);
  CRecordingWnd wnd;
  ASSERT_TRUE(wnd.CreateEx(0, AfxRegisterWndClass(0), "view", WS_POPUP, 0, 0, 320, 200, nullptr, nullptr));
  EXPECT_EQ(CWnd::FromHandlePermanent(wnd.m_hWnd), &wnd);
  ASSERT_FALSE(wnd.log.empty());
  EXPECT_EQ(wnd.log.front(), "create:view");

  wnd.MoveWindow(0, 0, 400, 300);
  EXPECT_EQ(wnd.lastSize, CSize(400, 300));
  wnd.SetTimer(7, 100);
  // The timer's full period passes in one step; the handler runs when Pump retrieves and
  // dispatches the message.
  port::AdvanceClock(100);
  Pump();
  EXPECT_EQ(wnd.lastTimer, 7u);

  // Destruction clears m_hWnd, so the handle is kept to check that the window and its map entry
  // are gone.
  HWND hwnd = wnd.m_hWnd;
  EXPECT_TRUE(wnd.DestroyWindow());
  EXPECT_EQ(wnd.m_hWnd, nullptr);
  EXPECT_FALSE(::IsWindow(hwnd));
  EXPECT_EQ(CWnd::FromHandlePermanent(hwnd), nullptr);
  // Makes sure that stepping two entries back from the end is valid. Only the tail is compared, as
  // the number of size entries before it is left open.
  ASSERT_GE(wnd.log.size(), 4u);
  EXPECT_EQ((std::vector<std::string>(wnd.log.end() - 2, wnd.log.end())),
            (std::vector<std::string>{"destroy", "postncdestroy"}));
  EXPECT_NE(std::find(wnd.log.begin(), wnd.log.end(), "size"), wnd.log.end());
  // The clock setting outlives this test, so real time is restored for those that follow.
  port::UseRealClock();
}

// Takes WM_APP and WM_SIZE in WindowProc before any handler.
class CFirstLookWnd : public CWnd {
 public:
  std::vector<UINT> seen;
  int sizeHandlerCalls = 0;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    seen.push_back(message);
    // Returning without calling the base class ends the handling here; 1234 can then only have
    // come from this override.
    if (message == WM_APP) return 1234;
    // The base class is what leads to OnSize, so this return keeps the handler from being called.
    if (message == WM_SIZE && wParam == SIZE_MAXHIDE) return 0;  // swallowed
    return CWnd::WindowProc(message, wParam, lParam);
  }
  void OnSize(UINT, int, int) override { ++sizeHandlerCalls; }
};

TEST(WindowHandlers, WindowProcOverrideSeesEveryMessageFirst) {
  CFirstLookWnd wnd;
  ASSERT_TRUE(wnd.CreateEx(0, nullptr, "first", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr));
  ASSERT_FALSE(wnd.seen.empty());
  // Creating the window may already have sent sizes, so later calls are counted from here.
  const int before = wnd.sizeHandlerCalls;
  EXPECT_EQ(wnd.SendMessage(WM_APP, 1, 2), 1234);
  wnd.SendMessage(WM_SIZE, SIZE_MAXHIDE, MAKELPARAM(1, 1));
  EXPECT_EQ(wnd.sizeHandlerCalls, before);
  wnd.SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(9, 9));
  EXPECT_EQ(wnd.sizeHandlerCalls, before + 1);
  EXPECT_EQ(wnd.seen.back(), static_cast<UINT>(WM_SIZE));
  wnd.DestroyWindow();
  // WM_NCDESTROY is the last message a window gets, and the override must still be attached to see
  // it.
  EXPECT_EQ(wnd.seen.back(), static_cast<UINT>(WM_NCDESTROY));
}

TEST(WindowHandlers, ForeignClassWindowIsSubclassedAfterCreation) {
  // Static, so the lambda needs no capture and converts to a plain window procedure.
  static int plainCalls = 0;
  WNDCLASS wc{};
  wc.lpfnWndProc = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    ++plainCalls;
    return ::DefWindowProcA(h, m, w, l);
  };
  wc.lpszClassName = "MfcTestPlainClass";
  ASSERT_TRUE(AfxRegisterClass(&wc));
  CFirstLookWnd wnd;
  ASSERT_TRUE(wnd.CreateEx(0, "MfcTestPlainClass", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
  EXPECT_EQ(CWnd::FromHandlePermanent(wnd.m_hWnd), &wnd);
  // Creation already runs the class procedure, so only a further increase proves that the default
  // handling still reaches it.
  const int callsAfterCreate = plainCalls;
  EXPECT_EQ(wnd.SendMessage(WM_APP), 1234);                 // the CWnd sees it first
  wnd.SendMessage(WM_NULL);                                  // and its default reaches the class procedure
  EXPECT_GT(plainCalls, callsAfterCreate);
  wnd.DestroyWindow();
}

TEST(WindowHandlers, TemporaryWrappersForUnboundWindows) {
  HWND raw = ::CreateWindowExA(0, AfxRegisterWndClass(0), "raw", WS_POPUP, 0, 0, 5, 5, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(raw, nullptr);
  // No CWnd created this window, so a temporary wrapper is made that does not appear in the
  // permanent map.
  CWnd* temp = CWnd::FromHandle(raw);
  ASSERT_NE(temp, nullptr);
  EXPECT_EQ(temp->m_hWnd, raw);
  EXPECT_EQ(CWnd::FromHandlePermanent(raw), nullptr);
  CString text;
  temp->GetWindowText(text);
  EXPECT_STREQ(text, "raw");
  // From here on temp must not be used, as its wrapper has been discarded.
  AfxDeleteTempMaps();
  EXPECT_TRUE(::IsWindow(raw));  // the wrapper never owned the window
  ::DestroyWindow(raw);
}

}  // namespace
