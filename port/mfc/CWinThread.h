// CWinThread, CWinApp and the application-wide functions of the class library.
//
// A user-interface thread runs InitInstance, then (when it returns TRUE) its message loop
// Run, then ExitInstance; the loop ends at WM_QUIT, which destroying the thread's main
// window posts. Thread messages (posted with no window) reach PreTranslateMessage with
// pMsg->hwnd NULL, where a derived thread handles them (this library has no thread
// message maps); DispatchMessage would drop them.
#pragma once

#include "port/mfc/CString.h"
#include "port/mfc/CWnd.h"
#include "port/win32.h"

#ifndef THREAD_PRIORITY_NORMAL
#define THREAD_PRIORITY_LOWEST (-2)
#define THREAD_PRIORITY_BELOW_NORMAL (-1)
#define THREAD_PRIORITY_NORMAL 0
#define THREAD_PRIORITY_ABOVE_NORMAL 1
#define THREAD_PRIORITY_HIGHEST 2
#endif

typedef UINT (*AFX_THREADPROC)(LPVOID);

class CWinThread : public CCmdTarget {
  DECLARE_DYNCREATE(CWinThread)
 public:
  CWinThread() = default;
  // The worker form: the thread runs pfnThreadProc(pParam) and ends with its result.
  CWinThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam);
  // Closes the thread handle.
  ~CWinThread() override;

  // Starts the thread. It has its message queue before this returns, so
  // PostThreadMessage works at once. CREATE_SUSPENDED: it waits for ResumeThread before
  // InitInstance. FALSE when no thread could be started.
  BOOL CreateThread(DWORD dwCreateFlags = 0, UINT nStackSize = 0, LPSECURITY_ATTRIBUTES lpSecurityAttrs = nullptr);
  DWORD ResumeThread();
  // Priorities are not applied on this system; kept for callers.
  BOOL SetThreadPriority(int nPriority);
  int GetThreadPriority() const { return m_nPriority; }
  BOOL PostThreadMessage(UINT message, WPARAM wParam, LPARAM lParam) const;
  operator HANDLE() const { return m_hThread; }

  // The window whose destruction ends this thread's loop (may be NULL).
  virtual CWnd* GetMainWnd() { return m_pMainWnd; }

  // Overridables, all run on the thread itself.
  // TRUE to run the message loop. CWinThread's answers FALSE.
  virtual BOOL InitInstance();
  // The thread's exit code: by default the WM_QUIT code.
  virtual int ExitInstance();
  // The message loop: PeekMessage/OnIdle while idle, then GetMessage, PreTranslateMessage
  // and DispatchMessage until WM_QUIT; returns ExitInstance().
  virtual int Run();
  // Called while the queue is empty, with a count starting at 0 after each message;
  // return TRUE for more idle calls. The default frees the temporary objects at count 1.
  virtual BOOL OnIdle(LONG lCount);
  // Thread messages, then the target window and its parents' PreTranslateMessage.
  // TRUE keeps the message from being dispatched.
  virtual BOOL PreTranslateMessage(MSG* pMsg);
  // Gets and dispatches one message; FALSE at WM_QUIT.
  virtual BOOL PumpMessage();
  virtual BOOL IsIdleMessage(MSG* pMsg);
  // Deletes the object when m_bAutoDelete is set (done when the thread ends).
  virtual void Delete();

  CWnd* m_pMainWnd = nullptr;
  CWnd* m_pActiveWnd = nullptr;
  BOOL m_bAutoDelete = TRUE;
  HANDLE m_hThread = nullptr;
  DWORD m_nThreadID = 0;
  MSG m_msgCur{};

  AFX_THREADPROC m_pfnThreadProc = nullptr;
  LPVOID m_pThreadParams = nullptr;

 private:
  static DWORD WINAPI ThreadEntry(LPVOID param);
  int m_nPriority = THREAD_PRIORITY_NORMAL;
  HANDLE m_hStarted = nullptr;  // set by the new thread once its queue exists
  HANDLE m_hResume = nullptr;   // set by ResumeThread for a suspended start
  bool m_bSuspended = false;
};

// The application: the main thread's CWinThread. Exactly one exists; its constructor
// makes it the current application (AfxGetApp) and its destructor forgets it.
class CWinApp : public CWinThread {
  DECLARE_DYNAMIC(CWinApp)
 public:
  explicit CWinApp(LPCTSTR lpszAppName = nullptr);
  ~CWinApp() override;

  // Keeps the key name (nothing is stored in a registry on this system).
  void SetRegistryKey(LPCTSTR lpszRegistryKey);

  // Called once before InitInstance; TRUE to go on.
  virtual BOOL InitApplication();
  // TRUE to run the loop. CWinApp's answers TRUE.
  BOOL InitInstance() override;
  // Without a main window the loop ends at once (nothing could end it otherwise).
  int Run() override;
  int ExitInstance() override;

  HINSTANCE m_hInstance = nullptr;
  // The text after the program name: the first command-line argument, as given.
  LPTSTR m_lpCmdLine = nullptr;
  int m_nCmdShow = SW_SHOWNORMAL;
  LPCTSTR m_pszAppName = nullptr;
  // The executable's file name without folder and extension.
  LPCTSTR m_pszExeName = nullptr;
  LPCTSTR m_pszRegistryKey = nullptr;
  LPCTSTR m_pszProfileName = nullptr;

 private:
  friend int AfxWinMain(int argc, char** argv);
  CString m_strAppName, m_strExeName, m_strRegistryKey, m_strCmdLine;
};

// The executable's main() calls this: it records the command line (argv[1] becomes
// m_lpCmdLine), runs InitApplication and InitInstance on the application object, the
// loop when InitInstance answered TRUE, and ExitInstance; returns the exit code. -1 when
// no application object exists.
int AfxWinMain(int argc, char** argv);

// The application object, or NULL before it is constructed.
CWinApp* AfxGetApp();
// The CWinThread of the calling thread (the application on the main thread), or NULL for
// a thread that this library did not start.
CWinThread* AfxGetThread();
// The main window of the calling thread's CWinThread, or NULL.
CWnd* AfxGetMainWnd();
HINSTANCE AfxGetInstanceHandle();
HINSTANCE AfxGetResourceHandle();
// Starts a user-interface thread of a class derived from CWinThread (created through its
// run-time class), or a worker thread. NULL when it cannot be created or started.
CWinThread* AfxBeginThread(CRuntimeClass* pThreadClass, int nPriority = THREAD_PRIORITY_NORMAL, UINT nStackSize = 0,
                           DWORD dwCreateFlags = 0, LPSECURITY_ATTRIBUTES lpSecurityAttrs = nullptr);
CWinThread* AfxBeginThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam, int nPriority = THREAD_PRIORITY_NORMAL,
                           UINT nStackSize = 0, DWORD dwCreateFlags = 0,
                           LPSECURITY_ATTRIBUTES lpSecurityAttrs = nullptr);
// Ends the calling thread's loop: posts WM_QUIT.
void AfxPostQuitMessage(int nExitCode);
// A modal message box owned by the calling thread's main window, captioned with the
// application's name; keeps dispatching the thread's messages while it is up.
int AfxMessageBox(LPCTSTR lpszText, UINT nType = MB_OK, UINT nIDHelp = 0);
// Control-container set-up: nothing to do on this system.
void AfxEnableControlContainer();
