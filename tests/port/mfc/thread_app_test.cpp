/*
 * Runs threads, an application and dialogs from start to end and checks how each one finishes. A
 * thread or application loop ends when its main window is destroyed, and the exit code then comes
 * from ExitInstance. The dialogs are built from templates in memory and are driven by posted
 * messages or injected mouse input. Thread objects have automatic deletion turned off, since the
 * tests read their handles and fields after the thread has ended and then delete them.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include <cstring>

#include "port/mfc.h"
#include "port/port_ui.h"

namespace {

constexpr UINT kTmPing = WM_APP + 10;

// A user-interface thread with a hidden main window; it answers thread messages.
class CPingThread : public CWinThread {
  DECLARE_DYNCREATE(CPingThread)
 public:
  // Both fields are written on the new thread and read by the test, hence atomic.
  static std::atomic<int> pings;
  static std::atomic<bool> exited;

  BOOL InitInstance() override {
    // Without this the object could be gone before the test waits on its handle and reads its exit
    // code.
    m_bAutoDelete = FALSE;
    m_hidden.CreateEx(0, AfxRegisterWndClass(0), "hidden", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr);
    m_pMainWnd = &m_hidden;
    return TRUE;
  }
  BOOL PreTranslateMessage(MSG* pMsg) override {
    // A message without a window was posted to the thread itself. DispatchMessage has no window to
    // give it to, so it is handled here, and TRUE keeps it from being dispatched.
    if (!pMsg->hwnd && pMsg->message == kTmPing) {
      ++pings;
      if (pMsg->wParam == 1) m_pMainWnd->DestroyWindow();  // ends the loop
      return TRUE;
    }
    return CWinThread::PreTranslateMessage(pMsg);
  }
  int ExitInstance() override {
    exited = true;
    // Becomes the thread's exit code, which the test reads back.
    return 7;
  }

 private:
  CWnd m_hidden;
};
std::atomic<int> CPingThread::pings{0};
std::atomic<bool> CPingThread::exited{false};

}  // namespace

IMPLEMENT_DYNCREATE(CPingThread, CWinThread)

namespace {

TEST(Threads, UserInterfaceThreadRunsItsLoopUntilItsMainWindowGoes) {
  CWinThread* thread = AfxBeginThread(RUNTIME_CLASS(CPingThread));
  ASSERT_NE(thread, nullptr);
  // The queue exists as soon as AfxBeginThread returns.
  EXPECT_TRUE(thread->PostThreadMessage(kTmPing, 0, 0));
  // The first ping just counts; this one has wParam 1, so it counts and destroys the main window.
  // That gives two pings in all.
  EXPECT_TRUE(thread->PostThreadMessage(kTmPing, 1, 0));
  // The checks below and the delete rely on the thread having ended, so a timeout stops the test
  // here.
  ASSERT_EQ(::WaitForSingleObject(thread->m_hThread, 5000), WAIT_OBJECT_0);
  DWORD code = 0;
  ::GetExitCodeThread(thread->m_hThread, &code);
  EXPECT_EQ(code, 7u);
  EXPECT_EQ(CPingThread::pings, 2);
  EXPECT_TRUE(CPingThread::exited);
  EXPECT_EQ(thread->m_pMainWnd, nullptr);
  delete thread;
}

TEST(Threads, WorkerThreadEndsWithItsResultAndSuspendedStartWaits) {
  // Static, so the lambda can use it without a capture and still convert to a plain thread
  // function.
  static std::atomic<bool> ran{false};
  CWinThread* worker = AfxBeginThread(
      [](LPVOID p) -> UINT {
        ran = true;
        return *static_cast<UINT*>(p);
      },
      new UINT(5), THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
  ASSERT_NE(worker, nullptr);
  // The suspended start makes this change possible before the thread can run and finish.
  worker->m_bAutoDelete = FALSE;
  // A zero timeout only polls: the handle stays unsignalled while the thread is suspended.
  EXPECT_EQ(::WaitForSingleObject(worker->m_hThread, 0), WAIT_TIMEOUT);
  EXPECT_FALSE(ran);
  worker->ResumeThread();
  ASSERT_EQ(::WaitForSingleObject(worker->m_hThread, 5000), WAIT_OBJECT_0);
  DWORD code = 0;
  ::GetExitCodeThread(worker->m_hThread, &code);
  EXPECT_EQ(code, 5u);
  // The worker only reads its parameter, so the test frees it, and must do so before the object
  // holding the pointer goes.
  delete static_cast<UINT*>(worker->m_pThreadParams);
  delete worker;
}

// An application whose main window closes itself once the loop runs.
class CTestApp : public CWinApp {
 public:
  std::string cmdLine;
  bool exitRan = false;
  BOOL initResult = TRUE;

  BOOL InitInstance() override {
    cmdLine = m_lpCmdLine;
    // Failing here skips the window and the loop, yet ExitInstance still runs and supplies the
    // code 9.
    if (!initResult) return FALSE;
    m_main.CreateEx(0, AfxRegisterWndClass(0), "main", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr);
    m_pMainWnd = &m_main;
    EXPECT_EQ(AfxGetMainWnd(), &m_main);
    // Posted rather than sent, so the window closes once the message loop has started and not
    // inside InitInstance.
    m_main.PostMessage(WM_CLOSE);
    return TRUE;
  }
  int ExitInstance() override {
    exitRan = true;
    // After a normal run the base class returns 0 here, which makes the expected code 3.
    return initResult ? CWinApp::ExitInstance() + 3 : 9;
  }

 private:
  CWnd m_main;
};

TEST(Application, WinMainRunsInitLoopAndExit) {
  struct Case {
    BOOL init;
    int code;
  } cases[] = {{TRUE, 3}, {FALSE, 9}};
  for (const Case& c : cases) {
    // The object registers itself as the current application while it lives. It goes at the end of
    // each pass, so AfxGetApp returns null after the loop.
    CTestApp app;
    app.initResult = c.init;
    EXPECT_EQ(AfxGetApp(), &app);
    char prog[] = "/opt/game/client.exe";
    char arg[] = "\"1|host|3\"";
    char* argv[] = {prog, arg, nullptr};
    // The program path is left out of the command line, and the quotes around the argument are
    // kept.
    EXPECT_EQ(AfxWinMain(2, argv), c.code);
    EXPECT_EQ(app.cmdLine, "\"1|host|3\"");
    EXPECT_TRUE(app.exitRan);
    EXPECT_EQ(app.m_pMainWnd, nullptr);  // destroying it cleared it and ended the loop
  }
  EXPECT_EQ(AfxGetApp(), nullptr);
}

constexpr UINT kDlgId = 142;
constexpr UINT kEndMe = WM_APP + 20;

class CEndingDialog : public CDialog {
 public:
  CEndingDialog() : CDialog(kDlgId) {}
  bool initSeen = false;
  CRect textRect;

 protected:
  BOOL OnInitDialog() override {
    // The template's controls already exist when this handler runs.
    initSeen = GetDlgItem(1009) != nullptr;
    if (CWnd* text = GetDlgItem(1009)) text->GetWindowRect(&textRect);
    // The message waits in the queue until the modal loop runs; WindowProc then passes 42 to
    // EndDialog, and DoModal returns it.
    PostMessage(kEndMe, 42);
    return CDialog::OnInitDialog();
  }
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == kEndMe) {
      EndDialog(static_cast<int>(wParam));
      return 0;
    }
    return CDialog::WindowProc(message, wParam, lParam);
  }
};

TEST(Dialogs, ModalDialogFromRegisteredTemplateEndsByPostedMessage) {
  port::mfc::DialogTemplate t(WS_POPUP | DS_CENTER, 0, 0, 207, 45, "等待", 9, "宋体");
  t.AddItem(PROGRESS_CLASS, WS_VISIBLE, 5, 32, 197, 9, 1008);
  t.AddItem(port::mfc::DialogTemplate::kStatic, WS_VISIBLE, 17, 12, 174, 18, 1009, "正在连接");
  // Registered under the same id that the dialog's constructor passes on, which is how DoModal
  // finds the template.
  port::RegisterResource(kDlgId, "#5", t.Bytes());

  CEndingDialog dlg;
  EXPECT_EQ(dlg.DoModal(), 42);
  EXPECT_TRUE(dlg.initSeen);
  // 9 points: a dialog unit is 12/4 x 12/8 pixels, so 174 x 18 units are 261 x 27 pixels.
  EXPECT_EQ(dlg.textRect.Width(), 261);
  // Both axes come to 1.5 pixels a unit: 174 x 1.5 = 261 and 18 x 1.5 = 27.
  EXPECT_EQ(dlg.textRect.Height(), 27);
  EXPECT_EQ(dlg.m_hWnd, nullptr);
}

TEST(Dialogs, ModelessDialogKeepsItsControlsAndTexts) {
  // Without WS_VISIBLE the dialog stays hidden until ShowWindow is called.
  port::mfc::DialogTemplate t(WS_POPUP, 0, 0, 100, 40, "wait", 9, "宋体");
  t.AddItem(port::mfc::DialogTemplate::kStatic, 0, 2, 2, 50, 10, 1009, "");
  t.AddItem(port::mfc::DialogTemplate::kButton, 0, 60, 2, 30, 12, IDCANCEL, "X");
  CDialog dlg;
  ASSERT_TRUE(dlg.CreateIndirect(t.Get()));
  EXPECT_FALSE(dlg.IsWindowVisible());
  dlg.SetDlgItemText(1009, "请稍候");
  CString text;
  dlg.GetDlgItem(1009)->GetWindowText(text);
  EXPECT_STREQ(text, "请稍候");

  CProgressCtrl bar;
  ASSERT_TRUE(bar.Create(WS_VISIBLE, CRect(0, 0, 50, 5), &dlg, 1008));
  bar.SetRange(0, 10);
  // SetPos returns the previous position, 0, while 15 is stored as 10.
  EXPECT_EQ(bar.SetPos(15), 0);
  EXPECT_EQ(bar.GetPos(), 10);  // clamped to the range

  dlg.ShowWindow(SW_SHOW);
  // A click on the IDCANCEL button reaches OnCancel, which hides a modeless dialog.
  HWND button = ::GetDlgItem(dlg.m_hWnd, IDCANCEL);
  // A click needs the press and the release over the button. Both are queued, so nothing happens
  // until the loop below dispatches them.
  port::InjectMouse(button, WM_LBUTTONDOWN, 3, 3, MK_LBUTTON);
  port::InjectMouse(button, WM_LBUTTONUP, 3, 3, 0);
  MSG msg;
  while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageA(&msg);
  EXPECT_FALSE(dlg.IsWindowVisible());
  // Destroying the dialog takes its child windows along, including the progress bar added later.
  dlg.DestroyWindow();
  EXPECT_FALSE(::IsWindow(bar.m_hWnd));
}

TEST(Dialogs, MalformedTemplatesAreRefused) {
  // Six bytes are fewer than the fixed header of a dialog template.
  const BYTE tooShort[6] = {0};
  CDialog a;
  HGLOBAL block = ::GlobalAlloc(GMEM_FIXED, sizeof tooShort);
  std::memcpy(::GlobalLock(block), tooShort, sizeof tooShort);
  ::GlobalUnlock(block);
  EXPECT_FALSE(a.CreateIndirect(block));
  ::GlobalFree(block);
  // No template is registered under this id, so DoModal reports -1.
  CDialog missing(9999);
  EXPECT_EQ(missing.DoModal(), -1);
}

}  // namespace
