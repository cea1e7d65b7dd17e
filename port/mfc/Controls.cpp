// The control and dialog window classes, and the CStatic, CButton and CProgressCtrl
// wrappers over them.
#include <algorithm>
#include <mutex>

#include "port/mfc/CDialog.h"
#include "port/mfc/CWinThread.h"

// Implements static, button and progress bar controls as window classes with their own procedures,
// plus thin wrapper objects over them. A wrapper's Create registers the classes and then makes the
// window, so state lives with the window and not in the C++ object: the button keeps a pressed
// flag in GWLP_USERDATA, the progress bar a pointer to its range, position and step. The progress
// wrapper's calls become PBM_ messages that its procedure answers from that state. Clicks travel
// the other way, as WM_COMMAND sent to the parent.
IMPLEMENT_DYNAMIC(CStatic, CWnd)
IMPLEMENT_DYNAMIC(CButton, CWnd)
IMPLEMENT_DYNAMIC(CProgressCtrl, CWnd)

namespace {

// Win32 accepts a system colour index plus one in place of a brush handle, so COLOR_BTNFACE (15)
// becomes 16. No GDI object is created, so there is nothing to delete.
HBRUSH SysBrush(int index) { return reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(index + 1)); }

// Static: its background is the brush its parent answers to WM_CTLCOLORSTATIC (none:
// the button face; NULL_BRUSH: transparent).
LRESULT CALLBACK StaticProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    // Claims the erase as done, because WM_PAINT fills the whole client area itself.
    case WM_ERASEBKGND: return TRUE;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = ::BeginPaint(hwnd, &ps);
      HWND parent = ::GetParent(hwnd);
      auto brush = reinterpret_cast<HBRUSH>(
          parent ? ::SendMessageA(parent, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(hwnd))
                 : 0);
      RECT rc;
      ::GetClientRect(hwnd, &rc);
      ::FillRect(dc, &rc, brush ? brush : SysBrush(COLOR_BTNFACE));
      ::EndPaint(hwnd, &ps);
      return 0;
    }
    default: return ::DefWindowProcA(hwnd, msg, wParam, lParam);
  }
}

// Button: a press and a release inside it is a click, told to the parent.
LRESULT CALLBACK ButtonProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    // With CS_DBLCLKS the second press of a quick pair arrives as WM_LBUTTONDBLCLK; treating it as
    // a press lets both clicks count. The capture brings the release here even when the mouse has
    // left the button.
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      ::SetWindowLongPtrA(hwnd, GWLP_USERDATA, 1);
      ::SetCapture(hwnd);
      return 0;
    case WM_LBUTTONUP: {
      const bool pressed = ::GetWindowLongPtrA(hwnd, GWLP_USERDATA) != 0;
      ::SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
      if (::GetCapture() == hwnd) ::ReleaseCapture();
      RECT rc;
      ::GetClientRect(hwnd, &rc);
      // The coordinates must be read as signed: under capture a release left of or above the
      // button gives negative values, such as -5.
      const POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      if (pressed && ::PtInRect(&rc, pt) && ::IsWindowEnabled(hwnd)) {
        // Sent last because the parent's handler runs before SendMessageA returns and may destroy
        // this button; nothing after it may use hwnd.
        if (HWND parent = ::GetParent(hwnd)) {
          ::SendMessageA(parent, WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(hwnd), BN_CLICKED), reinterpret_cast<LPARAM>(hwnd));
        }
      }
      return 0;
    }
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = ::BeginPaint(hwnd, &ps);
      RECT rc;
      ::GetClientRect(hwnd, &rc);
      ::FillRect(dc, &rc, SysBrush(COLOR_BTNFACE));
      ::EndPaint(hwnd, &ps);
      return 0;
    }
    default: return ::DefWindowProcA(hwnd, msg, wParam, lParam);
  }
}

struct ProgressState {
  int lower = 0;
  int upper = 100;
  int pos = 0;
  int step = 10;
};

// Creates the state on first use, so a message handler can rely on a non-null result. The window
// owns it until WM_NCDESTROY.
ProgressState* StateOf(HWND hwnd) {
  auto* state = reinterpret_cast<ProgressState*>(::GetWindowLongPtrA(hwnd, GWLP_USERDATA));
  if (!state) {
    state = new ProgressState;
    ::SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(state));
  }
  return state;
}

// Shared by the messages that move the bar; returns the position before the change. The limits are
// ordered first because std::clamp needs low <= high, while a range may be given reversed, such as
// 100 to 0.
int SetProgressPos(HWND hwnd, ProgressState* s, int pos) {
  const int previous = s->pos;
  s->pos = std::clamp(pos, std::min(s->lower, s->upper), std::max(s->lower, s->upper));
  if (s->pos != previous) ::InvalidateRect(hwnd, nullptr, FALSE);
  return previous;
}

LRESULT CALLBACK ProgressProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_NCDESTROY:
      // SetWindowLongPtrA returns the old value, so the pointer is cleared and fetched in one
      // step. It is null if no state was created, which delete accepts.
      delete reinterpret_cast<ProgressState*>(::SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0));
      return 0;
    case PBM_SETRANGE:
    case PBM_SETRANGE32: {
      ProgressState* s = StateOf(hwnd);
      const LRESULT previous = MAKELRESULT(s->lower, s->upper);
      s->lower = msg == PBM_SETRANGE ? LOWORD(lParam) : static_cast<int>(wParam);
      s->upper = msg == PBM_SETRANGE ? HIWORD(lParam) : static_cast<int>(lParam);
      // Pulls the position into the new range: 80 becomes 50 when the range changes to 0 to 50.
      SetProgressPos(hwnd, s, s->pos);
      return previous;
    }
    case PBM_GETRANGE: return wParam ? StateOf(hwnd)->lower : StateOf(hwnd)->upper;
    case PBM_SETPOS: return SetProgressPos(hwnd, StateOf(hwnd), static_cast<int>(wParam));
    case PBM_DELTAPOS: {
      ProgressState* s = StateOf(hwnd);
      // The cast to int restores the sign of a negative offset carried in wParam.
      return SetProgressPos(hwnd, s, s->pos + static_cast<int>(wParam));
    }
    case PBM_GETPOS: return StateOf(hwnd)->pos;
    case PBM_SETSTEP: {
      ProgressState* s = StateOf(hwnd);
      const int previous = s->step;
      s->step = static_cast<int>(wParam);
      return previous;
    }
    case PBM_STEPIT: {
      // Past the end the bar starts again from the beginning, as progress bars do.
      ProgressState* s = StateOf(hwnd);
      int next = s->pos + s->step;
      // Carries the overshoot over: in 0 to 100, position 95 with step 10 gives 105, then 5.
      // Landing exactly on 100 does not wrap.
      if (next > s->upper) next = s->lower + (next - s->upper);
      // The same for a negative step: position 5 with step -10 gives -5, then 95.
      if (next < s->lower) next = s->upper - (s->lower - next);
      return SetProgressPos(hwnd, s, next);
    }
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = ::BeginPaint(hwnd, &ps);
      const ProgressState* s = StateOf(hwnd);
      RECT rc;
      ::GetClientRect(hwnd, &rc);
      ::FillRect(dc, &rc, SysBrush(COLOR_BTNFACE));
      const int span = s->upper - s->lower;
      // Guards the division below; an empty or reversed range draws no bar.
      if (span > 0) {
        RECT done = rc;
        // Widened to 64 bits because width times position can exceed an int. A width of 200 at
        // position 25 of 0 to 100 fills 50 pixels.
        done.right = rc.left + static_cast<LONG>(static_cast<long long>(rc.right - rc.left) * (s->pos - s->lower) / span);
        HBRUSH bar = ::CreateSolidBrush(RGB(0, 120, 215));
        ::FillRect(dc, &done, bar);
        ::DeleteObject(bar);
      }
      ::EndPaint(hwnd, &ps);
      return 0;
    }
    default: return ::DefWindowProcA(hwnd, msg, wParam, lParam);
  }
}

void RegisterOne(const char* name, WNDPROC proc, UINT style, HBRUSH background) {
  WNDCLASS wc{};
  wc.style = style;
  wc.lpfnWndProc = proc;
  wc.hInstance = AfxGetInstanceHandle();
  wc.hCursor = ::LoadCursorA(nullptr, IDC_ARROW);
  wc.hbrBackground = background;
  wc.lpszClassName = name;
  AfxRegisterClass(&wc);
}

}  // namespace

namespace port::mfc {

// Must run before a window of these classes is created; repeated calls cost little, as the work
// happens once per process. The dialog class uses AfxWndProc directly, while the controls have
// their own procedures and are therefore subclassed by their CWnd.
void RegisterControlClasses() {
  static std::once_flag once;
  std::call_once(once, [] {
    RegisterOne("#32770", AfxWndProc, CS_DBLCLKS, SysBrush(COLOR_BTNFACE));
    RegisterOne("Static", StaticProc, 0, nullptr);
    RegisterOne("Button", ButtonProc, CS_DBLCLKS, nullptr);
    RegisterOne(PROGRESS_CLASS, ProgressProc, 0, nullptr);
  });
}

}  // namespace port::mfc

BOOL CStatic::Create(LPCTSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  port::mfc::RegisterControlClasses();
  return CWnd::Create("Static", lpszText, dwStyle, rect, pParentWnd, nID);
}

BOOL CButton::Create(LPCTSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  port::mfc::RegisterControlClasses();
  return CWnd::Create("Button", lpszCaption, dwStyle, rect, pParentWnd, nID);
}

BOOL CProgressCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  port::mfc::RegisterControlClasses();
  return CWnd::Create(PROGRESS_CLASS, nullptr, dwStyle, rect, pParentWnd, nID);
}

void CProgressCtrl::SetRange(short nLower, short nUpper) {
  SendMessage(PBM_SETRANGE, 0, MAKELPARAM(nLower, nUpper));
}
void CProgressCtrl::SetRange32(int nLower, int nUpper) { SendMessage(PBM_SETRANGE32, static_cast<WPARAM>(nLower), nUpper); }
// Asks twice, since PBM_GETRANGE returns one limit per call: nonzero wParam selects the lower,
// zero the upper.
void CProgressCtrl::GetRange(int& nLower, int& nUpper) const {
  nLower = static_cast<int>(SendMessage(PBM_GETRANGE, TRUE, 0));
  nUpper = static_cast<int>(SendMessage(PBM_GETRANGE, FALSE, 0));
}
int CProgressCtrl::SetPos(int nPos) { return static_cast<int>(SendMessage(PBM_SETPOS, static_cast<WPARAM>(nPos), 0)); }
int CProgressCtrl::GetPos() const { return static_cast<int>(SendMessage(PBM_GETPOS, 0, 0)); }
int CProgressCtrl::OffsetPos(int nPos) { return static_cast<int>(SendMessage(PBM_DELTAPOS, static_cast<WPARAM>(nPos), 0)); }
int CProgressCtrl::SetStep(int nStep) { return static_cast<int>(SendMessage(PBM_SETSTEP, static_cast<WPARAM>(nStep), 0)); }
int CProgressCtrl::StepIt() { return static_cast<int>(SendMessage(PBM_STEPIT, 0, 0)); }
