#include "port/mfc/CWinThread.h"

#include <cstring>

namespace {

CWinApp* g_pApp = nullptr;

// The CWinThread running on this thread (set by its entry, and by AfxWinMain).
thread_local CWinThread* t_pThread = nullptr;

}  // namespace

IMPLEMENT_DYNCREATE(CWinThread, CCmdTarget)
IMPLEMENT_DYNAMIC(CWinApp, CWinThread)

CWinThread::CWinThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam)
    : m_pfnThreadProc(pfnThreadProc), m_pThreadParams(pParam) {}

CWinThread::~CWinThread() {
  if (m_hThread && m_hThread != ::GetCurrentThread()) ::CloseHandle(m_hThread);
  if (m_hStarted) ::CloseHandle(m_hStarted);
  if (m_hResume) ::CloseHandle(m_hResume);
  if (t_pThread == this) t_pThread = nullptr;
}

DWORD WINAPI CWinThread::ThreadEntry(LPVOID param) {
  auto* self = static_cast<CWinThread*>(param);
  t_pThread = self;
  self->m_nThreadID = ::GetCurrentThreadId();
  // Make the queue before the creator goes on, so that its first PostThreadMessage lands.
  MSG msg;
  ::PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);
  HANDLE gate = self->m_hResume;
  ::SetEvent(self->m_hStarted);
  // The creator opens the gate once it has stored the thread handle (or on ResumeThread).
  ::WaitForSingleObject(gate, INFINITE);

  int result;
  if (self->m_pfnThreadProc) {
    result = static_cast<int>(self->m_pfnThreadProc(self->m_pThreadParams));
  } else if (self->InitInstance()) {
    result = self->Run();
  } else {
    if (self->m_pMainWnd) self->m_pMainWnd->DestroyWindow();
    result = self->ExitInstance();
  }
  AfxDeleteTempMaps();
  t_pThread = nullptr;
  self->Delete();
  return static_cast<DWORD>(result);
}

BOOL CWinThread::CreateThread(DWORD dwCreateFlags, UINT nStackSize, LPSECURITY_ATTRIBUTES lpSecurityAttrs) {
  if (m_hThread) return FALSE;
  m_bSuspended = (dwCreateFlags & CREATE_SUSPENDED) != 0;
  if (!m_hStarted) m_hStarted = ::CreateEvent(nullptr, TRUE, FALSE, nullptr);
  if (!m_hResume) m_hResume = ::CreateEvent(nullptr, TRUE, FALSE, nullptr);
  HANDLE h = ::CreateThread(lpSecurityAttrs, nStackSize, ThreadEntry, this, 0, nullptr);
  if (!h) return FALSE;
  m_hThread = h;
  ::WaitForSingleObject(m_hStarted, INFINITE);
  if (!m_bSuspended) ::SetEvent(m_hResume);
  return TRUE;
}

DWORD CWinThread::ResumeThread() {
  if (!m_bSuspended) return 0;
  m_bSuspended = false;
  ::SetEvent(m_hResume);
  return 1;
}

BOOL CWinThread::SetThreadPriority(int nPriority) {
  m_nPriority = nPriority;
  return TRUE;
}

BOOL CWinThread::PostThreadMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
  return ::PostThreadMessageA(m_nThreadID, message, wParam, lParam);
}

BOOL CWinThread::InitInstance() { return FALSE; }

int CWinThread::ExitInstance() { return static_cast<int>(m_msgCur.wParam); }

int CWinThread::Run() {
  bool idle = true;
  LONG idleCount = 0;
  for (;;) {
    while (idle && !::PeekMessageA(&m_msgCur, nullptr, 0, 0, PM_NOREMOVE)) {
      if (!OnIdle(idleCount++)) idle = false;
    }
    do {
      if (!PumpMessage()) return ExitInstance();
      if (IsIdleMessage(&m_msgCur)) {
        idle = true;
        idleCount = 0;
      }
    } while (::PeekMessageA(&m_msgCur, nullptr, 0, 0, PM_NOREMOVE));
  }
}

BOOL CWinThread::PumpMessage() {
  if (!::GetMessageA(&m_msgCur, nullptr, 0, 0)) return FALSE;
  if (!PreTranslateMessage(&m_msgCur)) {
    ::TranslateMessage(&m_msgCur);
    ::DispatchMessageA(&m_msgCur);
  }
  return TRUE;
}

BOOL CWinThread::OnIdle(LONG lCount) {
  if (lCount >= 1) AfxDeleteTempMaps();
  return lCount < 1;
}

BOOL CWinThread::IsIdleMessage(MSG* pMsg) { return pMsg->message != WM_PAINT; }

BOOL CWinThread::PreTranslateMessage(MSG* pMsg) {
  if (!pMsg->hwnd) return FALSE;
  // The target window and its parents, up to and including the top-level window.
  for (HWND h = pMsg->hwnd; h; h = ::GetParent(h)) {
    CWnd* wnd = CWnd::FromHandlePermanent(h);
    if (wnd && wnd->PreTranslateMessage(pMsg)) return TRUE;
  }
  return FALSE;
}

void CWinThread::Delete() {
  if (m_bAutoDelete) delete this;
}

// ---- Application ----

CWinApp::CWinApp(LPCTSTR lpszAppName) {
  if (lpszAppName) {
    m_strAppName = lpszAppName;
    m_pszAppName = m_strAppName;
  }
  m_bAutoDelete = FALSE;
  m_strCmdLine = "";
  m_lpCmdLine = m_strCmdLine.GetBuffer();
  g_pApp = this;
}

CWinApp::~CWinApp() {
  if (g_pApp == this) g_pApp = nullptr;
  m_hThread = nullptr;  // the main thread's pseudo handle is not closed
}

void CWinApp::SetRegistryKey(LPCTSTR lpszRegistryKey) {
  m_strRegistryKey = lpszRegistryKey;
  m_pszRegistryKey = m_strRegistryKey;
}

BOOL CWinApp::InitApplication() { return TRUE; }
BOOL CWinApp::InitInstance() { return TRUE; }

int CWinApp::Run() {
  if (!m_pMainWnd) AfxPostQuitMessage(0);
  return CWinThread::Run();
}

int CWinApp::ExitInstance() { return static_cast<int>(m_msgCur.wParam); }

int AfxWinMain(int argc, char** argv) {
  CWinApp* app = g_pApp;
  if (!app) return -1;
  port::SetCommandLine(argc, argv);
  app->m_strCmdLine = (argc > 1 && argv[1]) ? argv[1] : "";
  app->m_lpCmdLine = app->m_strCmdLine.GetBuffer();
  char path[MAX_PATH] = {};
  ::GetModuleFileNameA(nullptr, path, MAX_PATH);
  const char* base = path;
  for (const char* p = path; *p; ++p) {
    if (*p == '/' || *p == '\\') base = p + 1;
  }
  app->m_strExeName = base;
  const int dot = app->m_strExeName.ReverseFind('.');
  if (dot > 0) app->m_strExeName = app->m_strExeName.Left(dot);
  app->m_pszExeName = app->m_strExeName;
  if (!app->m_pszAppName) {
    app->m_strAppName = app->m_strExeName;
    app->m_pszAppName = app->m_strAppName;
  }
  app->m_hInstance = ::GetModuleHandleA(nullptr);
  app->m_nThreadID = ::GetCurrentThreadId();
  app->m_hThread = ::GetCurrentThread();
  t_pThread = app;

  int code;
  if (!app->InitApplication() || !app->InitInstance()) {
    if (app->m_pMainWnd) app->m_pMainWnd->DestroyWindow();
    code = app->ExitInstance();
  } else {
    code = app->Run();
  }
  AfxDeleteTempMaps();
  return code;
}

CWinApp* AfxGetApp() { return g_pApp; }

CWinThread* AfxGetThread() {
  if (t_pThread) return t_pThread;
  // The main thread before AfxWinMain named it.
  if (g_pApp && g_pApp->m_nThreadID == ::GetCurrentThreadId()) return g_pApp;
  return nullptr;
}

CWnd* AfxGetMainWnd() {
  CWinThread* thread = AfxGetThread();
  return thread ? thread->GetMainWnd() : nullptr;
}

HINSTANCE AfxGetInstanceHandle() {
  if (g_pApp && g_pApp->m_hInstance) return g_pApp->m_hInstance;
  return ::GetModuleHandleA(nullptr);
}

HINSTANCE AfxGetResourceHandle() { return AfxGetInstanceHandle(); }

CWinThread* AfxBeginThread(CRuntimeClass* pThreadClass, int nPriority, UINT nStackSize, DWORD dwCreateFlags,
                           LPSECURITY_ATTRIBUTES lpSecurityAttrs) {
  if (!pThreadClass || !pThreadClass->IsDerivedFrom(RUNTIME_CLASS(CWinThread))) return nullptr;
  auto* thread = static_cast<CWinThread*>(pThreadClass->CreateObject());
  if (!thread) return nullptr;
  thread->SetThreadPriority(nPriority);
  if (!thread->CreateThread(dwCreateFlags, nStackSize, lpSecurityAttrs)) {
    delete thread;
    return nullptr;
  }
  return thread;
}

CWinThread* AfxBeginThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam, int nPriority, UINT nStackSize,
                           DWORD dwCreateFlags, LPSECURITY_ATTRIBUTES lpSecurityAttrs) {
  if (!pfnThreadProc) return nullptr;
  auto* thread = new CWinThread(pfnThreadProc, pParam);
  thread->SetThreadPriority(nPriority);
  if (!thread->CreateThread(dwCreateFlags, nStackSize, lpSecurityAttrs)) {
    delete thread;
    return nullptr;
  }
  return thread;
}

void AfxPostQuitMessage(int nExitCode) { ::PostQuitMessage(nExitCode); }

int AfxMessageBox(LPCTSTR lpszText, UINT nType, UINT) {
  CWnd* main = AfxGetMainWnd();
  CWinApp* app = AfxGetApp();
  const char* caption = (app && app->m_pszAppName) ? app->m_pszAppName : "";
  return ::MessageBoxA(main ? main->m_hWnd : nullptr, lpszText, caption, nType);
}

void AfxEnableControlContainer() {}
