// The communication thread: pushes relayed in order under the notification mutex, freed
// before the main window exists, a stop that ends a relay blocked on the mutex, the wait
// text with its auto-hide on the manual clock, the skin's background, and the hall's sign
// answers.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "net/GameCommDlg.h"
#include "net/GameCommThread.h"
#include "net/ombpack/ombpack.h"
#include "port/port_clock.h"
#include "voFrameNT/GameWinApp.h"
#include "voFrameNT/HallSignRequests.h"
#include "voFrameNT/StaticTables.h"
#include "tests/common/ManualClockWait.h"
#include "tests/common/MessagePump.h"

namespace {

using testcommon::PumpUntil;

// Request ids in the order in which MainProc received them. The window belongs to the test thread,
// so its procedure runs there and the list needs no lock.
std::vector<int> g_relayed;

// Receives the relayed pushes. Both pointers now belong to the window, which reads the id first
// and then releases context and request together.
LRESULT CALLBACK MainProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_OMB_NOTIFY) {
    auto* request = reinterpret_cast<REQUEST*>(lParam);
    g_relayed.push_back(request->head.nRequest);
    OMB_FreeNotify(reinterpret_cast<SOCKET_CONTEXT*>(wParam), request);
    return 0;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

// Sends a push the way the network side hands one over: context, request and data are heap objects
// that the receiving thread must release or pass on. The function returns void because a fatal
// assertion needs that.
void PostPush(CWinThread* thread, int id) {
  auto* context = new SOCKET_CONTEXT{};
  auto* request = new REQUEST{};
  request->head.nRequest = id;
  request->nDataLen = 4;
  request->pDataPtr = new BYTE[4]{1, 2, 3, 4};
  ASSERT_TRUE(thread->PostThreadMessage(WM_OMB_NOTIFY, reinterpret_cast<WPARAM>(context),
                                        reinterpret_cast<LPARAM>(request)));
}

// Pumps this thread's messages for about `ms` of real time.
void Pump(int ms) {
  // Measures real time, so it also ends while the manual clock stands still. The tests use it to
  // give an unwanted message a chance to arrive.
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  MSG msg;
  while (std::chrono::steady_clock::now() < end) {
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

class CommThreadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_relayed.clear();
    WNDCLASS wc = {};
    wc.lpfnWndProc = MainProc;
    wc.lpszClassName = "CommThreadTestMain";
    // The result is not checked: when several tests share a process, the class already exists from
    // the second one on.
    RegisterClass(&wc);
    main = CreateWindowEx(0, "CommThreadTestMain", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    thread = static_cast<CGameCommThread*>(AfxBeginThread(RUNTIME_CLASS(CGameCommThread)));
    ASSERT_NE(thread, nullptr);
    // The thread creates its dialog after AfxBeginThread has returned, so wait here until the
    // tests can use the handle.
    ASSERT_TRUE(PumpUntil([&] { return thread->GetWaitDialogWnd() != nullptr; }));
  }
  void TearDown() override {
    // Null when the test has already ended and deleted the thread itself.
    if (thread != nullptr) {
      // The stop request comes before the message because a thread blocked on the mutex does not
      // read its queue.
      thread->RequestStop();
      thread->PostThreadMessage(TM_COMM_END_THREAD, 0, 0);
      EXPECT_EQ(WaitForSingleObject(thread->m_hThread, 3000), WAIT_OBJECT_0);
      delete thread;
    }
    DestroyWindow(main);
    port::UseRealClock();
  }
  void SetNotifyWindow() {
    thread->PostThreadMessage(TM_COMM_SET_NOTIFY_WND, reinterpret_cast<WPARAM>(main), 0);
    ASSERT_TRUE(PumpUntil([&] { return thread->GetNotifyWnd() == main; }));
  }

  HWND main = nullptr;
  CGameCommThread* thread = nullptr;
};

TEST_F(CommThreadTest, PushesWaitForTheMutexAndKeepTheirOrder) {
  SetNotifyWindow();
  {
    // Locks at once and unlocks at the end of this block. Until then the relay can deliver
    // nothing, however long the test pumps.
    CSingleLock table(&g_NotifyMutex, TRUE);  // the table view's deal animation
    for (int id : {11, 12, 13}) PostPush(thread, id);
    Pump(200);
    EXPECT_TRUE(g_relayed.empty());
  }
  ASSERT_TRUE(PumpUntil([] { return g_relayed.size() == 3; }));
  EXPECT_EQ(g_relayed, (std::vector<int>{11, 12, 13}));
}

TEST_F(CommThreadTest, PushesBeforeTheMainWindowAreDropped) {
  PostPush(thread, 21);
  // Lets the thread deal with push 21 while it has no window to relay to. The later check for
  // exactly {22} would also catch a push that was merely delayed.
  Pump(100);
  SetNotifyWindow();
  PostPush(thread, 22);
  ASSERT_TRUE(PumpUntil([] { return !g_relayed.empty(); }));
  EXPECT_EQ(g_relayed, std::vector<int>{22});
}

TEST_F(CommThreadTest, StopEndsARelayBlockedOnTheMutex) {
  SetNotifyWindow();
  CSingleLock table(&g_NotifyMutex, TRUE);
  PostPush(thread, 31);
  // Gives the relay time to reach the mutex, which this thread keeps holding.
  Pump(100);
  thread->RequestStop();
  thread->PostThreadMessage(TM_COMM_END_THREAD, 0, 0);
  // The mutex is still locked here, so only the stop request can have ended the wait.
  EXPECT_EQ(WaitForSingleObject(thread->m_hThread, 1000), WAIT_OBJECT_0);
  delete thread;
  // Keeps TearDown from stopping and deleting the thread a second time.
  thread = nullptr;
  // With the mutex free again, a push that had been posted after all would show up during the next
  // pump.
  table.Unlock();
  Pump(50);
  EXPECT_TRUE(g_relayed.empty());  // freed by the thread, never posted
}

TEST_F(CommThreadTest, WaitTextShowsAndHidesItselfAfterItsSeconds) {
  port::UseManualClock(0);
  const HWND dialog = thread->GetWaitDialogWnd();
  // Passes a heap copy of the text to the thread, which takes it over; this side never frees it. A
  // null text hides the dialog, and the second parameter is the display time in seconds.
  auto post = [&](const char* text, int seconds) {
    char* copy = nullptr;
    if (text != nullptr) {
      copy = new char[std::strlen(text) + 2]();
      std::strcpy(copy, text);
    }
    thread->PostThreadMessage(TM_COMM_SHOW_WAIT_TEXT, reinterpret_cast<WPARAM>(copy), seconds);
  };
  post("正在连接游戏服务器......", 3);
  ASSERT_TRUE(PumpUntil([&] { return IsWindowVisible(dialog) != FALSE; }));
  // The dialog shows before its hide timer is set; the timer is set once the thread waits
  // again, and only then may the clock move.
  ASSERT_TRUE(testcommon::AwaitManualClockWaiter(thread->m_nThreadID));
  char text[64] = {};
  GetWindowText(GetDlgItem(dialog, 1009), text, sizeof text);
  EXPECT_STREQ(text, "正在连接游戏服务器......");
  // Three seconds are 3000 ms: at 2999 the dialog must still be visible, and one more millisecond
  // hides it.
  port::AdvanceClock(2999);
  Pump(100);
  EXPECT_TRUE(IsWindowVisible(dialog));
  port::AdvanceClock(1);
  EXPECT_TRUE(PumpUntil([&] { return !IsWindowVisible(dialog); }));

  // The clock does not move from here on, so the hiding below can only come from the null text.
  post("again", 0);
  ASSERT_TRUE(PumpUntil([&] { return IsWindowVisible(dialog) != FALSE; }));
  post(nullptr, 0);
  EXPECT_TRUE(PumpUntil([&] { return !IsWindowVisible(dialog); }));
}

// A 2 x 1 bitmap file, left pixel then right, colours 0xRRGGBB.
void WriteTwoPixelBmp(const std::string& path, uint32_t left, uint32_t right) {
  BITMAPFILEHEADER fh = {};
  BITMAPINFOHEADER ih = {};
  fh.bfType = 0x4D42;
  fh.bfOffBits = sizeof fh + sizeof ih;
  fh.bfSize = fh.bfOffBits + 8;
  ih.biSize = sizeof ih;
  ih.biWidth = 2;
  ih.biHeight = 1;
  ih.biPlanes = 1;
  ih.biBitCount = 24;
  // A 24-bit pixel is stored blue, green, red, which is 0xRRGGBB with its low byte first. Two
  // pixels take 6 bytes, and two zeros fill the row up to a multiple of four, giving the 8 bytes
  // counted in bfSize.
  const uint8_t row[8] = {static_cast<uint8_t>(left), static_cast<uint8_t>(left >> 8), static_cast<uint8_t>(left >> 16),
                          static_cast<uint8_t>(right), static_cast<uint8_t>(right >> 8),
                          static_cast<uint8_t>(right >> 16), 0, 0};
  std::FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(&fh, sizeof fh, 1, f);
  std::fwrite(&ih, sizeof ih, 1, f);
  std::fwrite(row, sizeof row, 1, f);
  std::fclose(f);
}

TEST_F(CommThreadTest, SkinBackgroundIsStretchedOverTheDialog) {
  const std::string folder = testing::TempDir();
  WriteTwoPixelBmp(folder + "commdlgbk.bmp", 0xC00000, 0x0000C0);
  const struct {
    const char* bitmapName;
    // COLORREF keeps red in the low byte, the reverse of the file helper's 0xRRGGBB. The left
    // pixel 0xC00000 is therefore RGB(0xC0, 0, 0), not the same number.
    COLORREF left, right;
  } cases[] = {
      {"commdlgbk.bmp", RGB(0xC0, 0, 0), RGB(0, 0, 0xC0)},
      {"missing.bmp", GetSysColor(COLOR_BTNFACE), GetSysColor(COLOR_BTNFACE)},
  };
  const HWND dialog = thread->GetWaitDialogWnd();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bitmapName);
    const std::string ini = folder + "skin.ini";
    // Starts each case with an empty file, so nothing from the previous case remains.
    std::remove(ini.c_str());
    ASSERT_TRUE(WritePrivateProfileString("BitmapResource", "CommDlgBK", c.bitmapName, ini.c_str()));
    char* path = new char[ini.size() + 1];
    std::memcpy(path, ini.c_str(), ini.size() + 1);
    // SendMessage returns once the dialog has handled the path, so the new skin is in place before
    // the text is posted. The path copy is not freed here.
    SendMessage(dialog, WM_COMM_DLG_SKIN, reinterpret_cast<WPARAM>(path), 0);
    char* text = new char[8]();
    std::strcpy(text, "wait");
    thread->PostThreadMessage(TM_COMM_SHOW_WAIT_TEXT, reinterpret_cast<WPARAM>(text), 0);
    ASSERT_TRUE(PumpUntil([&] { return IsWindowVisible(dialog) != FALSE; }));
    RECT client = {};
    GetClientRect(dialog, &client);
    HDC dc = GetDC(dialog);
    // Corners, clear of the text and the wait bar.
    EXPECT_TRUE(PumpUntil([&] { return GetPixel(dc, 2, 2) == c.left; }, 2000));
    // Needs no polling: the left corner has already shown that the background was painted.
    EXPECT_EQ(GetPixel(dc, client.right - 3, 2), c.right);
    ReleaseDC(dialog, dc);
    thread->PostThreadMessage(TM_COMM_SHOW_WAIT_TEXT, 0, 0);
    // The dialog must be gone before the next case, or its wait for a visible dialog would succeed
    // at once.
    ASSERT_TRUE(PumpUntil([&] { return !IsWindowVisible(dialog); }));
  }
}

TEST(HallSignRequests, AnswersAreMatchedByIdAndUser) {
  port::UseManualClock(0);
  CHallSignRequests signs;
  // Builds an answer block. It starts zeroed and the copy stops one byte short, so the sign is
  // always terminated. The length can be overridden to simulate a truncated answer.
  auto answer = [&](int user, const char* sign, uint32_t id, int length = sizeof(HALL_SIGN_ANSWER)) {
    HALL_SIGN_ANSWER block = {};
    block.nUserID = user;
    std::strncpy(block.szSign, sign, sizeof block.szSign - 1);
    block.dwRequestID = id;
    return signs.Answer(reinterpret_cast<const BYTE*>(&block), length);
  };
  const uint32_t mine = signs.Open(1001);
  EXPECT_TRUE(answer(1001, "abc", mine));
  // The answer came before the wait, so Wait returns the stored sign at once; on the frozen clock
  // it could not time out.
  EXPECT_EQ(signs.Wait(mine, 6000), "abc");

  const uint32_t other = signs.Open(1001);
  EXPECT_TRUE(answer(2002, "stolen", other));  // another user's answer only releases the wait
  EXPECT_EQ(signs.Wait(other, 6000), "");

  EXPECT_FALSE(answer(1001, "x", 999));              // no such request
  // Nobody waits for the request opened here, so it stays open and is one of the two counted
  // further down.
  EXPECT_FALSE(answer(1001, "x", signs.Open(1001), 271));  // too short
  // A late answer: the requester has stopped waiting and forgotten the request.
  const uint32_t late = signs.Open(1001);
  // Zero until the waiter runs; its id is needed to tell when that thread sleeps on the manual
  // clock.
  std::atomic<DWORD> waiterThread{0};
  std::thread waiter([&] {
    waiterThread = GetCurrentThreadId();
    EXPECT_EQ(signs.Wait(late, 6000), "");
  });
  while (signs.OpenCount() != 2) std::this_thread::yield();
  while (waiterThread == 0) std::this_thread::yield();
  // Moving the clock before the waiter sleeps could start its 6000 ms from the later time, and the
  // join would then never return.
  EXPECT_TRUE(testcommon::AwaitManualClockWaiter(waiterThread));
  port::AdvanceClock(6000);
  waiter.join();
  EXPECT_FALSE(answer(1001, "late", late));
}

}  // namespace
