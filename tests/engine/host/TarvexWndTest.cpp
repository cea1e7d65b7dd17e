/*
 * Drives the engine's host window with window messages on a manual clock, so frames run only when
 * a test advances time. The fixture creates and owns the windows; starting the engine gives a
 * window its core and its timer, and the fixture's Run then moves the clock and dispatches
 * whatever became due. Small modules loaded into that core report frames and deletion through
 * references to the test's locals, and a window subclass counts view resizes. Teardown destroys
 * the windows that still have a handle before it frees their objects, then gives the real clock
 * back.
 */
#include "engine/TarvexWnd.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "port/mfc.h"
#include "port/port_clock.h"
#include "port/port_ui.h"
#include "port/win32.h"

namespace Tarvex {
namespace {

// A module that counts the frames that reach it (id outside the engine's own).
class FrameCounter : public BaseModule {
 public:
  // Period 0 adds no wait of its own, so the count follows the engine's frames. Both references
  // point at locals of the test, so the module has to be deleted before the test body ends.
  explicit FrameCounter(int& frames, bool& deleted) : m_frames(frames), m_deleted(deleted) { SetPeriod(0); }
  ~FrameCounter() override { m_deleted = true; }
  BOOL Init() override { return TRUE; }
  void Uninit() override {}
  void Process(DWORD) override { ++m_frames; }
  int GetModuleId() override { return 2001; }
  const char* GetModuleName() override { return "FrameCounter"; }
  int OnMessage(UINT, intptr_t, intptr_t) override { return 0; }

 private:
  int& m_frames;
  bool& m_deleted;
};

// A resource module whose Init fails: LoadModule deletes it.
class FailingResources : public BaseModule {
 public:
  // Its destructor is the only way the flag gets set, which lets the test see the deletion without
  // touching the module afterwards. It reports MODULE_RESOURCE so that the test can look for it
  // under that id.
  explicit FailingResources(bool& deleted) : m_deleted(deleted) {}
  ~FailingResources() override { m_deleted = true; }
  BOOL Init() override { return FALSE; }
  void Uninit() override {}
  void Process(DWORD) override {}
  int GetModuleId() override { return MODULE_RESOURCE; }
  const char* GetModuleName() override { return "ResourceModule"; }
  int OnMessage(UINT, intptr_t, intptr_t) override { return 0; }

 private:
  bool& m_deleted;
};

class CountingWnd : public CTarvexWnd {
 public:
  // Counts and then forwards, so the view really changes size and its dimensions can be checked
  // along with the count.
  void ResizeView() override {
    ++m_nResizes;
    CTarvexWnd::ResizeView();
  }
  int m_nResizes = 0;
};

class TarvexWndTest : public ::testing::Test {
 protected:
  // The manual clock must be in place before a window starts its timer, or the timer would follow
  // real time.
  void SetUp() override { port::UseManualClock(1000); }
  void TearDown() override {
    // A test may already have destroyed its window; the handle is then null and must not be
    // destroyed twice.
    for (auto& w : windows)
      if (w->GetSafeHwnd()) w->DestroyWindow();
    windows.clear();
    port::UseRealClock();
  }
  // The returned pointer stays valid when more windows are added, since the vector moves only the
  // unique_ptrs. The check is an EXPECT because gtest's ASSERT macros can't be used in a function
  // that returns a value.
  CountingWnd* Create(int width = 320, int height = 240) {
    windows.push_back(std::make_unique<CountingWnd>());
    CountingWnd* wnd = windows.back().get();
    const RECT rect = {0, 0, width, height};
    EXPECT_TRUE(wnd->CreateWnd("engine", WS_POPUP | WS_VISIBLE, 0, rect, nullptr));
    return wnd;
  }
  // Advances the clock in 5 ms steps, handling what each step makes due.
  void Run(int ms) {
    // Time is rounded up to whole steps of 5, so Run(12) advances 15 ms. The queue is emptied
    // after each step because pending WM_TIMER messages merge into one, and a single large jump
    // would lose frames.
    for (int t = 0; t < ms; t += 5) {
      port::AdvanceClock(5);
      MSG msg;
      while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
    }
  }

  std::vector<std::unique_ptr<CountingWnd>> windows;
};

TEST(TarvexWndClassTest, IsCreatedByItsClassName) {
  std::unique_ptr<CObject> object(CRuntimeClass::CreateObject("CTarvexWnd"));
  ASSERT_TRUE(object);
  EXPECT_TRUE(object->IsKindOf(RUNTIME_CLASS(CWnd)));
  auto* wnd = dynamic_cast<CTarvexWnd*>(object.get());
  ASSERT_NE(wnd, nullptr);
  // Creating the object makes neither a native window nor an engine, so there is no game frame yet
  // and the view has no width.
  EXPECT_EQ(wnd->GetGameFrame(), nullptr);
  EXPECT_EQ(wnd->GetViewWidth(), 0);
}

TEST_F(TarvexWndTest, EachEngineWindowTakesTheNextTimerId) {
  CountingWnd* first = Create();
  CountingWnd* second = Create();
  const UINT_PTR a = first->StartEngine(nullptr, nullptr);
  const UINT_PTR b = second->StartEngine(nullptr, nullptr);
  // Only a lower bound, as earlier tests in the same process may already have used up ids. The two
  // windows here must still get consecutive ones.
  EXPECT_GE(a, TIMER_ENGINE_TICK_FIRST);
  EXPECT_EQ(a, first->GetEngineTimerId());
  EXPECT_EQ(b, a + 1);
}

TEST_F(TarvexWndTest, TimerRunsEngineFramesUntilTheWindowIsDestroyed) {
  CountingWnd* wnd = Create();
  ASSERT_NE(wnd->StartEngine(nullptr, nullptr), 0u);
  int frames = 0;
  bool deleted = false;
  ASSERT_EQ(wnd->GetGameCore()->LoadModule(new FrameCounter(frames, deleted), true, true), TARVEX_RETURN_OK);
  Run(100);
  EXPECT_GE(frames, 10);  // WM_TIMER is coalesced: at least one frame per 10 ms here
  // 100 ms make 20 steps of 5 ms, and each step can dispatch at most one merged timer message,
  // hence no more than 20 frames.
  EXPECT_LE(frames, 20);

  // Destroying the window ends the engine and deletes its modules, but the C++ object still
  // belongs to the fixture, so wnd may be used below.
  wnd->DestroyWindow();
  EXPECT_TRUE(deleted);
  EXPECT_EQ(wnd->GetGameFrame(), nullptr);
  Run(50);  // no timer is left to run a frame on the dead engine
}

TEST_F(TarvexWndTest, AModuleThatFailsToLoadIsLeftOutAndNeverTouched) {
  CountingWnd* wnd = Create();
  bool deleted = false;
  // The start still succeeds: one module that fails to initialise does not stop the others, as the
  // object module below shows.
  ASSERT_NE(wnd->StartEngine(nullptr, new FailingResources(deleted)), 0u);
  EXPECT_TRUE(deleted);
  EXPECT_EQ(wnd->GetGameCore()->FindModule(MODULE_RESOURCE), nullptr);
  EXPECT_NE(wnd->GetGameCore()->FindModule(MODULE_OBJECT), nullptr);
  // A size change after the failed load would reach the deleted module if the window or core still
  // held a pointer to it.
  wnd->SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(500, 400));  // the sanitizer build checks no stale use
  Run(50);
}

TEST_F(TarvexWndTest, SizeChangesReachTheViewOnlyWhenRealAndNew) {
  CountingWnd* wnd = Create();
  wnd->StartEngine(nullptr, nullptr);
  // Creating the window and starting the engine may already have resized the view, so the rows
  // count from here.
  const int before = wnd->m_nResizes;
  struct Step {
    UINT type;
    int cx, cy;
    // The resize count is cumulative over the rows: it stays at 1 through the three ignored
    // messages and reaches 2 when only the width changes to 640.
    int expectWidth, expectHeight, expectResizes;
  };
  const Step steps[] = {
      {SIZE_RESTORED, 400, 300, 400, 300, 1},
      {SIZE_RESTORED, 400, 300, 400, 300, 1},  // same size: nothing redrawn
      {SIZE_MINIMIZED, 0, 0, 400, 300, 1},     // minimised: the view keeps its size
      {SIZE_RESTORED, 0, 300, 400, 300, 1},
      {SIZE_RESTORED, 640, 300, 640, 300, 2},
  };
  for (const Step& s : steps) {
    wnd->SendMessage(WM_SIZE, s.type, MAKELPARAM(s.cx, s.cy));
    EXPECT_EQ(wnd->GetViewWidth(), s.expectWidth) << s.cx << "x" << s.cy;
    EXPECT_EQ(wnd->GetViewHeight(), s.expectHeight) << s.cx << "x" << s.cy;
    EXPECT_EQ(wnd->m_nResizes - before, s.expectResizes) << s.cx << "x" << s.cy;
  }
}

TEST_F(TarvexWndTest, CopyDataBeforeTheEngineStartsGetsTheDefaultAnswer) {
  CountingWnd* wnd = Create();
  char payload[] = "enter";
  COPYDATASTRUCT data = {1, sizeof payload, payload};
  EXPECT_EQ(wnd->GetGameFrame(), nullptr);
  // With no engine to take the data, the message has to fall through to the default handling,
  // whose answer is FALSE.
  EXPECT_EQ(wnd->SendMessage(WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data)), FALSE);
}

TEST_F(TarvexWndTest, MouseWithoutAnInputModuleTakesNoCapture) {
  CountingWnd* wnd = Create();
  wnd->StartEngine(nullptr, nullptr);
  // Removed after the start, so the button messages find a running engine with no input module to
  // pass them to.
  wnd->GetGameCore()->UnloadModule(MODULE_INPUT);
  wnd->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
  EXPECT_NE(GetCapture(), wnd->GetSafeHwnd());
  wnd->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
}

TEST_F(TarvexWndTest, HeadlessEngineWindowIsWrittenToAPng) {
  CountingWnd* wnd = Create(256, 192);
  // Sent before the start so that the view already has its size when the engine comes up.
  wnd->SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(256, 192));
  ASSERT_NE(wnd->StartEngine(nullptr, nullptr), 0u);
  Run(200);
  wnd->UpdateWindow();
  // The process id keeps test programs that run side by side in one folder from overwriting each
  // other's picture.
  const std::string path = "engine_window_" + std::to_string(GetCurrentProcessId()) + ".png";
  ASSERT_TRUE(port::WriteWindowPng(wnd->GetSafeHwnd(), path.c_str()));
  FILE* file = fopen(path.c_str(), "rb");
  ASSERT_NE(file, nullptr);
  unsigned char signature[8] = {};
  EXPECT_EQ(fread(signature, 1, 8, file), 8u);
  fclose(file);
  // In a PNG file the letters follow one leading byte, so the check starts at index 1.
  EXPECT_EQ(signature[1], 'P');
  EXPECT_EQ(signature[2], 'N');
  EXPECT_EQ(signature[3], 'G');
  remove(path.c_str());
}

}  // namespace
}  // namespace Tarvex
