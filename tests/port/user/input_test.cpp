// Input as the display delivers it: double clicks, capture, wheel coordinates, GBK
// characters, focus, and the headless message box.
#include <gtest/gtest.h>

#include "port/port_ui.h"
#include "recording_window.h"

using test::MakeWindow;
using test::Recorder;

namespace {

class Input : public ::testing::Test {
 protected:
  // Time stands still unless a test advances it, so the gaps between clicks are exact.
  test::ManualClockScope clock_;
  // Takes everything recorded so far but returns just the mouse and keyboard messages, so the rest
  // is dropped and cannot be checked afterwards.
  std::vector<test::Seen> MouseAndKeys() {
    std::vector<test::Seen> out;
    for (auto& s : Recorder::Get().Take())
      if ((s.msg >= WM_MOUSEFIRST && s.msg <= WM_MOUSELAST) || (s.msg >= WM_KEYFIRST && s.msg <= WM_KEYLAST))
        out.push_back(s);
    return out;
  }
  // Each press is pumped before the clock moves, so consecutive button presses lie exactly
  // msBetween apart.
  std::vector<UINT> Clicks(HWND hwnd, int presses, int msBetween) {
    for (int i = 0; i < presses; ++i) {
      port::InjectMouse(hwnd, WM_LBUTTONDOWN, 10, 10, MK_LBUTTON);
      port::InjectMouse(hwnd, WM_LBUTTONUP, 10, 10, 0);
      test::Pump();
      port::AdvanceClock(msBetween);
    }
    std::vector<UINT> out;
    for (auto& s : MouseAndKeys()) out.push_back(s.msg);
    return out;
  }
};

TEST_F(Input, DoubleClicksOnlyForClassesThatAskAndNeverThreeInARow) {
  HWND dbl = MakeWindow(WS_POPUP | WS_VISIBLE, test::RecordingClass("TestDblClk", CS_DBLCLKS));
  HWND plain = MakeWindow(WS_POPUP | WS_VISIBLE);
  test::Pump();
  // Discards what creating and showing the windows recorded.
  Recorder::Get().Take();
  // The second press becomes the double click and uses up the pair, so the third starts again as a
  // plain press.
  EXPECT_EQ(Clicks(dbl, 3, 100), (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP,
                                                    WM_LBUTTONDOWN, WM_LBUTTONUP}));
  // Keeps the next press from pairing with the last one above.
  port::AdvanceClock(1000);
  // At 600 ms the second press comes too late for a double click.
  EXPECT_EQ(Clicks(dbl, 2, 600), (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP}));
  // The interval is short enough, but this class lacks CS_DBLCLKS and gets plain presses.
  EXPECT_EQ(Clicks(plain, 2, 100), (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP}));
  DestroyWindow(dbl);
  DestroyWindow(plain);
}

TEST_F(Input, CaptureKeepsMouseInputAndWheelCarriesScreenCoordinates) {
  HWND parent = MakeWindow(WS_POPUP | WS_VISIBLE, test::RecordingClass(), nullptr, 100, 50, 300, 200);
  HWND child = MakeWindow(WS_CHILD | WS_VISIBLE, test::RecordingClass(), parent, 10, 10, 50, 50);
  test::Pump();
  Recorder::Get().Take();

  // The position is relative to the parent. The child starts at 10, 10 inside it, so it receives
  // 20 - 10 = 10 and 30 - 10 = 20.
  port::InjectMouse(parent, WM_MOUSEMOVE, 20, 30, 0);  // over the child
  test::Pump();
  auto seen = MouseAndKeys();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].hwnd, child);
  EXPECT_EQ(GET_X_LPARAM(seen[0].lParam), 10);
  EXPECT_EQ(GET_Y_LPARAM(seen[0].lParam), 20);

  // With capture set, the same position over the child goes to the parent instead.
  SetCapture(parent);
  port::InjectMouse(parent, WM_MOUSEMOVE, 20, 30, MK_LBUTTON);
  test::Pump();
  seen = MouseAndKeys();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].hwnd, parent);
  ReleaseCapture();
  // Checked without pumping: the message is sent during ReleaseCapture, not posted.
  EXPECT_EQ(Recorder::Get().TakeMessages({WM_CAPTURECHANGED}), std::vector<UINT>{WM_CAPTURECHANGED});

  // The wheel message follows the focus, so the parent must have it.
  SetFocus(parent);
  port::InjectMouse(parent, WM_MOUSEWHEEL, 20, 30, 0, -WHEEL_DELTA);
  test::Pump();
  seen = MouseAndKeys();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(seen[0].wParam), -WHEEL_DELTA);
  // Unlike the move above, the position is in screen coordinates: 100 + 20 = 120, and 50 + 30 = 80
  // below.
  EXPECT_EQ(GET_X_LPARAM(seen[0].lParam), 120);
  EXPECT_EQ(GET_Y_LPARAM(seen[0].lParam), 80);
  DestroyWindow(parent);
}

TEST_F(Input, TypedTextArrivesAsGbkBytesLeadFirst) {
  HWND hwnd = MakeWindow(WS_POPUP | WS_VISIBLE);
  SetFocus(hwnd);
  test::Pump();
  Recorder::Get().Take();
  // The input is UTF-8 and arrives as GBK, one WM_CHAR for each byte: D6, D0, then 'a'. The
  // literal is split so that the 'a' is not read as part of the hex escape.
  port::InjectText(hwnd, "\xE4\xB8\xAD" "a");  // U+4E2D then 'a'
  test::Pump();
  std::vector<WPARAM> bytes;
  for (auto& s : Recorder::Get().Take())
    if (s.msg == WM_CHAR) bytes.push_back(s.wParam);
  EXPECT_EQ(bytes, (std::vector<WPARAM>{0xD6, 0xD0, 'a'}));
  DestroyWindow(hwnd);
}

TEST_F(Input, KeyStateFollowsRetrievedKeysAndFocusLossIsTold) {
  HWND hwnd = MakeWindow(WS_POPUP | WS_VISIBLE);
  SetFocus(hwnd);
  // The key is only queued here. GetKeyState follows the messages this thread has retrieved, so
  // the state changes after the pump.
  port::InjectKey(hwnd, WM_KEYDOWN, VK_CONTROL);
  EXPECT_FALSE(GetKeyState(VK_CONTROL) & 0x8000);  // not yet retrieved
  test::Pump();
  EXPECT_TRUE(GetKeyState(VK_CONTROL) & 0x8000);
  port::InjectKey(hwnd, WM_KEYUP, VK_CONTROL);
  test::Pump();
  EXPECT_FALSE(GetKeyState(VK_CONTROL) & 0x8000);
  Recorder::Get().Take();
  port::InjectFocus(hwnd, false);
  test::Pump();
  // The window is told of the loss, and afterwards the thread has no focus window.
  EXPECT_EQ(Recorder::Get().TakeMessages({WM_KILLFOCUS}), std::vector<UINT>{WM_KILLFOCUS});
  EXPECT_EQ(GetFocus(), nullptr);
  DestroyWindow(hwnd);
}

TEST_F(Input, HeadlessMessageBoxTakesTheQueuedAnswerElseTheDefaultButton) {
  // Empties the list of shown boxes, so the count of three below covers this test alone.
  port::TakeShownMessageBoxes();
  port::QueueMessageBoxAnswer(IDNO);
  EXPECT_EQ(MessageBoxA(nullptr, "\xC4\xA3\xBF\xE9", "Notice", MB_YESNO | MB_ICONINFORMATION), IDNO);
  // The queued answer was used up by the first box. This one falls back to its default, and the
  // second button of a yes/no box is No.
  EXPECT_EQ(MessageBoxA(nullptr, "again", "Notice", MB_YESNO | MB_DEFBUTTON2), IDNO);
  EXPECT_EQ(MessageBoxA(nullptr, "ok", nullptr, MB_OK | MB_ICONERROR), IDOK);
  auto shown = port::TakeShownMessageBoxes();
  ASSERT_EQ(shown.size(), 3u);
  // The bytes come back unchanged, without conversion to UTF-8.
  EXPECT_EQ(shown[0].text, "\xC4\xA3\xBF\xE9");  // kept in the ANSI code page
  EXPECT_EQ(shown[0].caption, "Notice");
  EXPECT_EQ(shown[1].answer, IDNO);
}

}  // namespace
