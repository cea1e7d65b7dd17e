// Creation and destruction order, failing creation, default handling, look-ups, states.
#include <gtest/gtest.h>

#include <unistd.h>

#include "recording_window.h"

using test::MakeWindow;
using test::Recorder;

namespace {

class Windows : public ::testing::Test {
 protected:
  // As a fixture member it is built before each test body and destroyed after it, even when an
  // ASSERT leaves the body early.
  test::ManualClockScope clock_;
};

TEST_F(Windows, CreationSendsMinMaxNcCreateCreateSizeMove) {
  // WS_POPUP without the WS_VISIBLE of the default style keeps messages about showing the window
  // out of a list that is compared whole.
  HWND hwnd = MakeWindow(WS_POPUP);
  ASSERT_NE(hwnd, nullptr);
  EXPECT_EQ(Recorder::Get().TakeMessages(),
            (std::vector<UINT>{WM_GETMINMAXINFO, WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE}));
  DestroyWindow(hwnd);
}

// WM_DESTROY travels from parent to child, while WM_NCDESTROY comes to the child first, so a
// parent gets its last message after its children are gone. The handles are recorded with the
// messages because both windows share one procedure.
TEST_F(Windows, DestroyTellsParentFirstAndFreesChildrenFirst) {
  HWND parent = MakeWindow(WS_POPUP);
  HWND child = MakeWindow(WS_CHILD | WS_VISIBLE, test::RecordingClass(), parent, 0, 0, 10, 10);
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(GetParent(child), parent);
  // The manual clock isn't advanced, so this timer doesn't fall due. It is here for the last
  // check: KillTimer fails because destroying the window already removed its timers.
  SetTimer(child, 1, 10, nullptr);
  Recorder::Get().Take();
  ASSERT_TRUE(DestroyWindow(parent));
  std::vector<std::pair<HWND, UINT>> got;
  for (auto& s : Recorder::Get().Take())
    if (s.msg == WM_DESTROY || s.msg == WM_NCDESTROY) got.emplace_back(s.hwnd, s.msg);
  EXPECT_EQ(got, (std::vector<std::pair<HWND, UINT>>{
                     {parent, WM_DESTROY}, {child, WM_DESTROY}, {child, WM_NCDESTROY}, {parent, WM_NCDESTROY}}));
  EXPECT_FALSE(IsWindow(parent));
  EXPECT_FALSE(IsWindow(child));
  EXPECT_FALSE(KillTimer(child, 1));
}

// A WM_CREATE answer of -1 makes creation return null, yet the window existed for a while and must
// still get WM_DESTROY and WM_NCDESTROY.
TEST_F(Windows, CreateAnsweringMinusOneFailsAndCleansUp) {
  Recorder::Get().hook = [](HWND, UINT msg, WPARAM, LPARAM, LRESULT& r) {
    if (msg != WM_CREATE) return false;
    r = -1;
    return true;
  };
  EXPECT_EQ(MakeWindow(WS_POPUP), nullptr);
  auto seen = Recorder::Get().Take();
  ASSERT_FALSE(seen.empty());
  // The caller never receives the handle, so it is taken from the first recorded message.
  EXPECT_FALSE(IsWindow(seen.front().hwnd));
  std::vector<UINT> tail;
  for (auto& s : seen)
    if (s.msg == WM_DESTROY || s.msg == WM_NCDESTROY) tail.push_back(s.msg);
  EXPECT_EQ(tail, (std::vector<UINT>{WM_DESTROY, WM_NCDESTROY}));
}

TEST_F(Windows, CloseByDefaultDestroysAndRegistryFindsTopLevelsByClass) {
  WNDCLASSA wc{};
  // The class uses DefWindowProcA directly, so WM_CLOSE meets the default handling, which destroys
  // the window.
  wc.lpfnWndProc = DefWindowProcA;
  wc.lpszClassName = "GameHallFrame";
  ASSERT_NE(RegisterClassA(&wc), 0);
  EXPECT_EQ(RegisterClassA(&wc), 0);  // taken
  HWND hall = CreateWindowExA(0, "GameHallFrame", "hall", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  HWND hidden = CreateWindowExA(0, "GameHallFrame", "msg", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  ASSERT_NE(hidden, nullptr);
  // Class names compare without regard to case, so the lower-case name finds the window.
  EXPECT_EQ(FindWindowA("gamehallframe", nullptr), hall);
  EXPECT_EQ(FindWindowA(nullptr, "msg"), nullptr);  // message-only windows are not found
  EXPECT_FALSE(UnregisterClassA("GameHallFrame", nullptr));  // still has windows
  SendMessageA(hall, WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindow(hall));
  // The class can be unregistered only when both of its windows are gone, the message-only one
  // included.
  DestroyWindow(hidden);
  EXPECT_TRUE(UnregisterClassA("GameHallFrame", nullptr));
}

TEST_F(Windows, HandlesFitThirtyTwoBitsAndNameTheProcess) {
  HWND hwnd = MakeWindow(WS_POPUP);
  uintptr_t v = reinterpret_cast<uintptr_t>(hwnd);
  EXPECT_LE(v, 0xFFFFFFFFu);
  DWORD pid = 0;
  EXPECT_EQ(GetWindowThreadProcessId(hwnd, &pid), GetCurrentThreadId());
  EXPECT_EQ(pid, static_cast<DWORD>(getpid()));
  // A handle that went through a signed 32-bit field still names the window.
  HWND widened = reinterpret_cast<HWND>(static_cast<intptr_t>(static_cast<int32_t>(v)));
  // If bit 31 of the handle is set, the signed step extends it: 0x80010002 becomes
  // 0xFFFFFFFF80010002 on a 64-bit build. The look-up must then go by the low 32 bits. With bit 31
  // clear, `widened` equals `hwnd`.
  EXPECT_TRUE(IsWindow(widened));
  DestroyWindow(hwnd);
}

TEST_F(Windows, MinimiseAndMaximiseReportSizesAsWindowsDoes) {
  HWND hwnd = MakeWindow(WS_POPUP | WS_VISIBLE, test::RecordingClass(), nullptr, 30, 40, 300, 200);
  // Handles what creation left queued and drops its record, so that each step below counts only
  // its own WM_SIZE.
  test::Pump();
  Recorder::Get().Take();
  struct Step {
    int cmd;
    WPARAM kind;
    // Minimising reports 0 by 0, and each restore must bring back the 300 by 200 given at
    // creation. The maximised size is a fixed number, so this row depends on the port's screen
    // size and work area.
    int w, h;
  } steps[] = {{SW_MINIMIZE, SIZE_MINIMIZED, 0, 0}, {SW_RESTORE, SIZE_RESTORED, 300, 200},
               {SW_MAXIMIZE, SIZE_MAXIMIZED, 1366, 728}, {SW_RESTORE, SIZE_RESTORED, 300, 200}};
  for (auto& s : steps) {
    ShowWindow(hwnd, s.cmd);
    std::vector<test::Seen> sizes;
    for (auto& seen : Recorder::Get().Take())
      if (seen.msg == WM_SIZE) sizes.push_back(seen);
    ASSERT_EQ(sizes.size(), 1u) << "command " << s.cmd;
    EXPECT_EQ(sizes[0].wParam, s.kind);
    EXPECT_EQ(LOWORD(sizes[0].lParam), s.w);
    EXPECT_EQ(HIWORD(sizes[0].lParam), s.h);
    EXPECT_EQ(IsIconic(hwnd) != FALSE, s.kind == SIZE_MINIMIZED);
  }
  RECT rc;
  // Read after the last restore, so the position too must survive both minimising and maximising.
  GetWindowRect(hwnd, &rc);
  EXPECT_EQ(rc.left, 30);
  EXPECT_EQ(rc.top, 40);
  DestroyWindow(hwnd);
}

TEST_F(Windows, WorkAreaIsTheScreenLessTheTaskBar) {
  RECT work;
  ASSERT_TRUE(SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0));
  // The right edge equals the full screen width, so the 40 pixels are taken from the bottom alone.
  EXPECT_EQ(work.right, GetSystemMetrics(SM_CXSCREEN));
  EXPECT_EQ(work.bottom, GetSystemMetrics(SM_CYSCREEN) - 40);
}

TEST_F(Windows, ChildCoordinatesAreRelativeToTheParentClientArea) {
  HWND parent = MakeWindow(WS_POPUP, test::RecordingClass(), nullptr, 100, 50, 300, 200);
  HWND child = MakeWindow(WS_CHILD | WS_VISIBLE, test::RecordingClass(), parent, 10, 20, 50, 40);
  POINT p{5, 5};
  // The parent's origin, the child's offset and the point add up: 100 + 10 + 5 = 115 and 50 + 20 +
  // 5 = 75. Going back through the parent takes off only its origin, which gives 15 and 25.
  ClientToScreen(child, &p);
  EXPECT_EQ(p.x, 115);
  EXPECT_EQ(p.y, 75);
  ScreenToClient(parent, &p);
  EXPECT_EQ(p.x, 15);
  EXPECT_EQ(p.y, 25);
  MoveWindow(child, 0, 0, 60, 30, TRUE);
  RECT rc;
  GetClientRect(child, &rc);
  // A client rectangle starts at 0, 0, so right and bottom are its width and height; the child has
  // no frame to take away from 60 by 30.
  EXPECT_EQ(rc.right, 60);
  EXPECT_EQ(rc.bottom, 30);
  DestroyWindow(parent);
}

}  // namespace
