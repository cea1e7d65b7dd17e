// CCmdTarget, CWnd and the window procedure of the class library.
//
// Message maps are replaced by virtual handlers: a derived window overrides OnPaint,
// OnSize, OnTimer, ... with MFC's signatures and nothing has to be declared. A message
// without a handler of its own (private WM_USER/WM_APP ids, ON_MESSAGE entries) is taken
// in an override of WindowProc, which sees every message first; commands (ON_COMMAND,
// ON_BN_CLICKED) arrive in OnCommand. The default of every handler is Default(), the
// default handling of the message being handled, so an override that calls the base
// handler gets what MFC's base handler gives.
//
// Binding: a window created by CreateEx whose class was registered with AfxWndProc (every
// class from AfxRegisterWndClass, the default class, the dialog and control classes of
// this library) reaches its CWnd from its first message (WM_GETMINMAXINFO/WM_NCCREATE) to
// WM_NCDESTROY. A window of a class with another procedure is subclassed as soon as
// CreateWindowEx returns: its creation messages went to that procedure, and DefWindowProc
// of the CWnd then calls it. After WM_NCDESTROY the CWnd is detached (m_hWnd NULL) and
// PostNcDestroy runs; the CWnd may delete itself there.
//
// Threads: a CWnd is used on the thread that owns its window, as its window is.
#pragma once

#include "port/mfc/CDC.h"
#include "port/mfc/CObject.h"
#include "port/mfc/CRect.h"
#include "port/mfc/CString.h"
#include "port/win32.h"

class CWnd;

// The base of the classes that handle messages. Its wait-cursor helpers show the
// system's wait cursor until the matching End call.
class CCmdTarget : public CObject {
  DECLARE_DYNAMIC(CCmdTarget)
 public:
  void BeginWaitCursor();
  void EndWaitCursor();
  void RestoreWaitCursor();

 private:
  HCURSOR m_hcurSaved = nullptr;
};

// Shows the wait cursor for the life of the object.
class CWaitCursor {
 public:
  CWaitCursor();
  ~CWaitCursor();
  CWaitCursor(const CWaitCursor&) = delete;
  CWaitCursor& operator=(const CWaitCursor&) = delete;
  void Restore();

 private:
  HCURSOR m_hcurPrev = nullptr;
};

class CWnd : public CCmdTarget {
  DECLARE_DYNCREATE(CWnd)
 public:
  CWnd() = default;
  // Destroys the window when it still exists (owner thread only).
  ~CWnd() override;

  HWND m_hWnd = nullptr;
  // The procedure that was the window's before this CWnd subclassed it (NULL: none).
  WNDPROC m_pfnSuper = nullptr;

  // Insert-after values of SetWindowPos.
  static const CWnd wndTop;
  static const CWnd wndBottom;
  static const CWnd wndTopMost;
  static const CWnd wndNoTopMost;

  // ---- Binding ----
  // The CWnd bound to hwnd; for a window without one, a temporary CWnd owned by the
  // calling thread (valid until its next idle time). NULL for NULL.
  static CWnd* FromHandle(HWND hWnd);
  // The CWnd bound to hwnd, or NULL.
  static CWnd* FromHandlePermanent(HWND hWnd);
  // Binds this object to a window (subclassing it when its procedure is not AfxWndProc);
  // FALSE when either is already bound.
  BOOL Attach(HWND hWndNew);
  // Unbinds and returns the window, which keeps existing (its procedure is restored).
  HWND Detach();
  HWND GetSafeHwnd() const { return m_hWnd; }
  operator HWND() const { return GetSafeHwnd(); }

  // ---- Creation ----
  // Creates the window owned by the calling thread. PreCreateWindow may change the
  // CREATESTRUCT (FALSE aborts: PostNcDestroy runs and FALSE is returned). A NULL class
  // gets the library's default class. FALSE when the window could not be created.
  virtual BOOL CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, int x, int y,
                        int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam = nullptr);
  virtual BOOL CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,
                        const RECT& rect, CWnd* pParentWnd, UINT nID, LPVOID lpParam = nullptr);
  // A child window (WS_CHILD is added) with control id nID.
  virtual BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                      CWnd* pParentWnd, UINT nID, void* pContext = nullptr);
  // Destroys the window (owner thread); the CWnd may be deleted by PostNcDestroy before
  // this returns, so callers must not touch it afterwards unless they own it.
  virtual BOOL DestroyWindow();
  virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
  // Runs after WM_NCDESTROY, with the CWnd already detached. Does nothing here.
  virtual void PostNcDestroy();

  // ---- Messages ----
  // Every message of the window comes here first. The default gives the message to its
  // virtual handler, or to DefWindowProc when it has none.
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  // The window's default handling: the procedure this CWnd subclassed, else ::DefWindowProc.
  virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  // The default handling of the message being handled now.
  LRESULT Default();
  // The message being handled by the calling thread's innermost window procedure.
  static const MSG* GetCurrentMessage();
  // Called by the thread's loop for messages to this window or its children before they
  // are dispatched; TRUE keeps the message from being dispatched.
  virtual BOOL PreTranslateMessage(MSG* pMsg);
  // WM_COMMAND (menu and control notifications: HIWORD(wParam) code, LOWORD id, lParam
  // control). TRUE when handled; FALSE lets the default handling run.
  virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);

  LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
  BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
  UINT_PTR SetTimer(UINT_PTR nIDEvent, UINT nElapse, TIMERPROC lpfnTimer = nullptr);
  BOOL KillTimer(UINT_PTR nIDEvent);

  // ---- State and geometry ----
  BOOL ShowWindow(int nCmdShow);
  BOOL IsWindowVisible() const;
  BOOL IsIconic() const;
  BOOL IsZoomed() const;
  BOOL EnableWindow(BOOL bEnable = TRUE);
  BOOL IsWindowEnabled() const;
  void MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint = TRUE);
  void MoveWindow(LPCRECT lpRect, BOOL bRepaint = TRUE);
  BOOL SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags);
  void GetWindowRect(LPRECT lpRect) const;
  void GetClientRect(LPRECT lpRect) const;
  void ClientToScreen(LPPOINT lpPoint) const;
  void ClientToScreen(LPRECT lpRect) const;
  void ScreenToClient(LPPOINT lpPoint) const;
  void ScreenToClient(LPRECT lpRect) const;
  // Centres the window over its parent (a child) or over the desktop's work area.
  void CenterWindow(CWnd* pAlternateOwner = nullptr);
  DWORD GetStyle() const;
  DWORD GetExStyle() const;
  BOOL ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);
  CWnd* GetParent() const;
  // The control id of a child window.
  int GetDlgCtrlID() const;
  CWnd* GetDlgItem(int nID) const;
  void SetDlgItemText(int nID, LPCTSTR lpszString);

  // ---- Painting ----
  void Invalidate(BOOL bErase = TRUE);
  void InvalidateRect(LPCRECT lpRect, BOOL bErase = TRUE);
  void ValidateRect(LPCRECT lpRect);
  void UpdateWindow();
  BOOL RedrawWindow(LPCRECT lpRectUpdate = nullptr, HRGN hrgnUpdate = nullptr,
                    UINT flags = RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
  // A DC on the client area (a temporary CDC of the calling thread): give it back with ReleaseDC.
  CDC* GetDC();
  int ReleaseDC(CDC* pDC);
  // Scroll bars are not drawn by this library: nothing to show or hide.
  void ShowScrollBar(UINT nBar, BOOL bShow = TRUE);

  // ---- Text, focus, capture, misc ----
  void SetWindowText(LPCTSTR lpszString);
  int GetWindowText(LPTSTR lpszStringBuf, int nMaxCount) const;
  void GetWindowText(CString& rString) const;
  int GetWindowTextLength() const;
  CWnd* SetFocus();
  static CWnd* GetFocus();
  CWnd* SetCapture();
  static CWnd* GetCapture();
  BOOL SetForegroundWindow();
  BOOL BringWindowToTop();
  BOOL FlashWindow(BOOL bInvert);
  HICON SetIcon(HICON hIcon, BOOL bBigIcon);
  int MessageBox(LPCTSTR lpszText, LPCTSTR lpszCaption = nullptr, UINT nType = MB_OK);

 protected:
  // Gives a message to its virtual handler; FALSE when it has none (the default handling
  // then runs). *pResult receives the handler's answer.
  virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);

  // The handlers. Each default is Default() (with MFC's translation of its answer).
  virtual int OnCreate(LPCREATESTRUCT lpCreateStruct);
  virtual void OnDestroy();
  // Clears the thread's main window (posting WM_QUIT, as the thread then ends) when this
  // is it, runs the default handling, detaches and calls PostNcDestroy.
  virtual void OnNcDestroy();
  virtual void OnClose();
  virtual void OnPaint();
  virtual BOOL OnEraseBkgnd(CDC* pDC);
  virtual void OnSize(UINT nType, int cx, int cy);
  virtual void OnMove(int x, int y);
  virtual void OnTimer(UINT_PTR nIDEvent);
  virtual void OnLButtonDown(UINT nFlags, CPoint point);
  virtual void OnLButtonUp(UINT nFlags, CPoint point);
  virtual void OnLButtonDblClk(UINT nFlags, CPoint point);
  virtual void OnRButtonDown(UINT nFlags, CPoint point);
  virtual void OnRButtonUp(UINT nFlags, CPoint point);
  virtual void OnRButtonDblClk(UINT nFlags, CPoint point);
  virtual void OnMButtonDown(UINT nFlags, CPoint point);
  virtual void OnMButtonUp(UINT nFlags, CPoint point);
  virtual void OnMouseMove(UINT nFlags, CPoint point);
  // pt is in screen coordinates, as the message gives it.
  virtual BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
  virtual void OnMouseLeave();
  virtual int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);
  virtual void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  virtual void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
  virtual void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
  virtual void OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  virtual void OnSysKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
  virtual BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
  virtual LRESULT OnNcHitTest(CPoint point);
  virtual void OnSetFocus(CWnd* pOldWnd);
  virtual void OnKillFocus(CWnd* pNewWnd);
  virtual void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
  virtual void OnActivateApp(BOOL bActive, DWORD dwThreadID);
  virtual void OnCaptureChanged(CWnd* pWnd);
  // The block is valid only during the call.
  virtual BOOL OnCopyData(CWnd* pWnd, COPYDATASTRUCT* pCopyDataStruct);
  virtual void OnGetMinMaxInfo(MINMAXINFO* lpMMI);
  virtual void OnWindowPosChanging(WINDOWPOS* lpwndpos);
  virtual void OnWindowPosChanged(WINDOWPOS* lpwndpos);
  virtual void OnShowWindow(BOOL bShow, UINT nStatus);
  virtual void OnSettingChange(UINT uFlags, LPCTSTR lpszSection);
  virtual void OnSysCommand(UINT nID, LPARAM lParam);
  // WM_CTLCOLOR*: the brush a child control paints its background with (NULL: default).
  virtual HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);

 private:
  friend LRESULT CALLBACK AfxWndProc(HWND, UINT, WPARAM, LPARAM);
  friend LRESULT AfxCallWndProc(CWnd*, HWND, UINT, WPARAM, LPARAM);
  // One of the insert-after values of SetWindowPos (never bound to a window).
  explicit CWnd(HWND hWndSpecial) : m_hWnd(hWndSpecial) {}
};

// The procedure of every class this library registers: routes each message to the CWnd
// bound to the window (binding the one being created by CreateEx on its first message),
// or to ::DefWindowProc when the window has none.
LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam);
// Calls pWnd->WindowProc with the message as the current one, and finishes WM_NCDESTROY.
LRESULT AfxCallWndProc(CWnd* pWnd, HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam);

// Registers (once per distinct set of arguments) a class with AfxWndProc and these
// settings, and returns its generated name, valid for the life of the process. NULL when
// the class cannot be registered.
LPCTSTR AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor = nullptr, HBRUSH hbrBackground = nullptr,
                            HICON hIcon = nullptr);
// Registers a class given in full (its procedure is used as given); TRUE also when a
// class of that name exists already.
BOOL AfxRegisterClass(WNDCLASS* lpWndClass);

// Frees the calling thread's temporary CWnd and CDC objects (done at idle time).
void AfxDeleteTempMaps();
