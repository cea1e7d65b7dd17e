/*
 * Builds dialog windows from binary templates and runs them modeless or modal. Create, both
 * CreateIndirect forms and DoModal find the template bytes and a size limit, then pass them to
 * CreateFromTemplate, which parses them, makes the window and its controls, and sends
 * WM_INITDIALOG. DoModal then pumps messages until EndDialog sets the end flag, and takes the
 * result from a member before destroying the window. OK and Cancel clicks, and WM_CLOSE by
 * default, arrive as commands that OnCommand routes to OnOK and OnCancel.
 */
#include "port/mfc/CDialog.h"

#include <cstring>
#include <string>

#include "port/mfc/CWinThread.h"

IMPLEMENT_DYNAMIC(CDialog, CWnd)

namespace {

// In-memory templates carry no size; they are read no further than this.
constexpr size_t kMaxTemplateBytes = 64 * 1024;

// Reads a dialog template, never past its end.
class TemplateReader {
 public:
  // The bytes are not copied, so they must outlive the reader.
  TemplateReader(const BYTE* bytes, size_t size) : m_bytes(bytes), m_size(size) {}
  bool ok() const { return m_ok; }
  template <class T>
  T Read() {
    T value{};
    // A read that does not fit gives zeros and leaves the position alone. The failure is never
    // cleared, so a caller can do several reads and test ok() once.
    if (m_pos + sizeof(T) > m_size) {
      m_ok = false;
      return value;
    }
    std::memcpy(&value, m_bytes + m_pos, sizeof(T));
    m_pos += sizeof(T);
    return value;
  }
  // Rounds the offset from the template's start up to a multiple of four: 18 becomes 20, and 20
  // stays.
  void Align4() { m_pos = (m_pos + 3) & ~static_cast<size_t>(3); }
  void Skip(size_t n) {
    if (m_pos + n > m_size) m_ok = false;
    m_pos += n;
  }
  // A UTF-16 text, zero-terminated, as ANSI.
  std::string ReadText() {
    std::u16string wide;
    for (WORD w; m_ok && (w = Read<WORD>()) != 0;) wide.push_back(static_cast<char16_t>(w));
    if (wide.empty()) return std::string();
    // Leaves two bytes for each UTF-16 unit, enough for a double-byte code page, and one spare: 3
    // units get 7 bytes. The string is then cut to the converted length.
    std::string out(wide.size() * 2 + 1, '\0');
    const int n = ::WideCharToMultiByte(CP_ACP, 0, reinterpret_cast<LPCWSTR>(wide.data()), static_cast<int>(wide.size()),
                                        out.data(), static_cast<int>(out.size()), nullptr, nullptr);
    out.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return out;
  }
  // A "text or ordinal" field: 0 (nothing), 0xFFFF and an ordinal, or a text.
  std::string ReadTextOrOrdinal(WORD* ordinal) {
    *ordinal = 0;
    const size_t at = m_pos;
    const WORD first = Read<WORD>();
    if (first == 0) return std::string();
    if (first == 0xFFFF) {
      *ordinal = Read<WORD>();
      return std::string();
    }
    // The word just read is the text's first character, so go back and read it again as part of
    // the text.
    m_pos = at;
    return ReadText();
  }

 private:
  const BYTE* m_bytes;
  size_t m_size;
  size_t m_pos = 0;
  bool m_ok = true;
};

const char* PredefinedClass(WORD ordinal) {
  switch (ordinal) {
    case 0x0080: return "Button";
    case 0x0081: return "Edit";
    case 0x0082: return "Static";
    case 0x0083: return "ListBox";
    case 0x0084: return "ScrollBar";
    case 0x0085: return "ComboBox";
    default: return nullptr;
  }
}

}  // namespace

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_nIDHelp(nIDTemplate), m_lpszTemplateName(MAKEINTRESOURCE(nIDTemplate)), m_pParentWnd(pParentWnd) {}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd) {
  HRSRC res = ::FindResourceA(nullptr, MAKEINTRESOURCE(nIDTemplate), RT_DIALOG);
  if (!res) return FALSE;
  const auto* bytes = static_cast<const BYTE*>(::LockResource(::LoadResource(nullptr, res)));
  return bytes && CreateFromTemplate(bytes, ::SizeofResource(nullptr, res), pParentWnd, nullptr);
}

BOOL CDialog::CreateIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd, void* lpDialogInit) {
  if (!lpDialogTemplate) return FALSE;
  return CreateFromTemplate(reinterpret_cast<const BYTE*>(lpDialogTemplate), kMaxTemplateBytes, pParentWnd,
                            lpDialogInit);
}

BOOL CDialog::CreateIndirect(HGLOBAL hDialogTemplate, CWnd* pParentWnd) {
  const auto* bytes = static_cast<const BYTE*>(::GlobalLock(hDialogTemplate));
  if (!bytes) return FALSE;
  // The block stays locked throughout, because the items are parsed while the controls are being
  // created.
  const BOOL ok = CreateFromTemplate(bytes, ::GlobalSize(hDialogTemplate), pParentWnd, nullptr);
  ::GlobalUnlock(hDialogTemplate);
  return ok;
}

BOOL CDialog::InitModalIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd, void* lpDialogInit) {
  m_lpDialogTemplate = lpDialogTemplate;
  m_pParentWnd = pParentWnd;
  m_lpDialogInit = lpDialogInit;
  return lpDialogTemplate != nullptr;
}

// A damaged header gives FALSE before a window exists. A damaged item only ends the control loop,
// and the dialog goes on with the controls made so far.
BOOL CDialog::CreateFromTemplate(const BYTE* bytes, size_t size, CWnd* pParentWnd, void* lpDialogInit) {
  port::mfc::RegisterControlClasses();
  TemplateReader in(bytes, size);
  const auto head = in.Read<DLGTEMPLATE>();
  // An extended template begins with the words 1 and 0xFFFF, which read as a style give
  // 0xFFFF0001.
  if (!in.ok() || (head.style & 0xFFFF0000u) == 0xFFFF0000u) return FALSE;  // extended templates are not read
  WORD ordinal;
  in.ReadTextOrOrdinal(&ordinal);  // menu: dialogs here have none
  const std::string className = in.ReadTextOrOrdinal(&ordinal);
  const std::string title = in.ReadText();
  int cellHeight = 16;
  if (head.style & DS_SETFONT) {
    const WORD points = in.Read<WORD>();
    in.ReadText();  // the face: every face is drawn with the port's font
    // Points become pixels at 96 per inch, with half the divisor added for rounding: 9 points give
    // (864 + 36) / 72 = 12. Without a font the cell is 8 by 16.
    if (points > 0) cellHeight = (points * 96 + 36) / 72;
  }
  if (!in.ok()) return FALSE;
  const int cellWidth = cellHeight / 2;
  // With a 6 by 12 cell, 40 units across are 60 pixels and 14 units down are 21.
  auto px = [cellWidth](int du) { return du * cellWidth / 4; };
  auto py = [cellHeight](int du) { return du * cellHeight / 8; };

  HWND parent = pParentWnd ? pParentWnd->GetSafeHwnd() : nullptr;
  int x = px(head.x), y = py(head.y);
  // The template's position is relative to the parent's client area. A child window takes it as it
  // stands, but a top-level one needs screen coordinates.
  if (parent && !(head.style & WS_CHILD)) {
    POINT origin{0, 0};
    ::ClientToScreen(parent, &origin);
    x += origin.x;
    y += origin.y;
  }
  // Visibility is held back so that the dialog does not appear before its controls exist and
  // WM_INITDIALOG has run; the end of this method tests head.style again.
  const DWORD style = head.style & ~WS_VISIBLE;
  if (!CreateEx(head.dwExtendedStyle, className.empty() ? "#32770" : className.c_str(), title.c_str(), style, x, y,
                px(head.cx), py(head.cy), parent, nullptr, nullptr)) {
    return FALSE;
  }
  for (WORD i = 0; i < head.cdit && in.ok(); ++i) {
    in.Align4();
    const auto item = in.Read<DLGITEMTEMPLATE>();
    WORD classOrdinal;
    std::string itemClass = in.ReadTextOrOrdinal(&classOrdinal);
    WORD textOrdinal;
    const std::string text = in.ReadTextOrOrdinal(&textOrdinal);
    // The inner read consumes the length word, then Skip passes over that many bytes.
    in.Skip(in.Read<WORD>());  // creation data
    if (!in.ok()) break;
    if (classOrdinal) itemClass = PredefinedClass(classOrdinal) ? PredefinedClass(classOrdinal) : "";
    // A control of a class this system lacks is left out; the dialog still works.
    ::CreateWindowExA(item.dwExtendedStyle, itemClass.c_str(), text.c_str(), item.style | WS_CHILD, px(item.x),
                      py(item.y), px(item.cx), py(item.cy), m_hWnd,
                      reinterpret_cast<HMENU>(static_cast<UINT_PTR>(item.id)), AfxGetInstanceHandle(), nullptr);
  }
  // The WM_INITDIALOG handler may destroy the window, so the check below uses the handle it had
  // before.
  HWND self = m_hWnd;
  SendMessage(WM_INITDIALOG, 0, reinterpret_cast<LPARAM>(lpDialogInit));
  if (!::IsWindow(self)) return FALSE;  // destroyed while initialising
  if (head.style & DS_CENTER) CenterWindow();
  if (head.style & WS_VISIBLE) ShowWindow(SW_SHOWNORMAL);
  return TRUE;
}

INT_PTR CDialog::DoModal() {
  // A template set by InitModalIndirect takes precedence over the resource name.
  const BYTE* bytes = reinterpret_cast<const BYTE*>(m_lpDialogTemplate);
  size_t size = kMaxTemplateBytes;
  if (!bytes && m_lpszTemplateName) {
    HRSRC res = ::FindResourceA(nullptr, m_lpszTemplateName, RT_DIALOG);
    if (!res) return -1;
    bytes = static_cast<const BYTE*>(::LockResource(::LoadResource(nullptr, res)));
    size = ::SizeofResource(nullptr, res);
  }
  if (!bytes) return -1;
  CWnd* parent = m_pParentWnd ? m_pParentWnd : AfxGetMainWnd();
  HWND parentHwnd = parent ? parent->GetSafeHwnd() : nullptr;
  // Only a parent that was enabled on entry is enabled again, so one that was already disabled
  // stays that way.
  const bool disableParent = parentHwnd && ::IsWindowEnabled(parentHwnd);
  if (disableParent) ::EnableWindow(parentHwnd, FALSE);

  m_bModal = true;
  // Reset before building, because OnInitDialog may already call EndDialog; the window is then not
  // shown here and the loop does not start.
  m_bEnded = false;
  // Stays -1 when the loop ends without EndDialog, as on WM_QUIT.
  m_nModalResult = -1;
  if (!CreateFromTemplate(bytes, size, parent, m_lpDialogInit)) {
    m_bModal = false;
    if (disableParent) ::EnableWindow(parentHwnd, TRUE);
    return -1;
  }
  if (!m_bEnded) ShowWindow(SW_SHOWNORMAL);
  CWinThread* thread = AfxGetThread();
  while (!m_bEnded) {
    MSG msg;
    if (::GetMessageA(&msg, nullptr, 0, 0) <= 0) {
      ::PostQuitMessage(static_cast<int>(msg.wParam));  // for the outer loop
      break;
    }
    const BOOL handled = thread ? thread->PreTranslateMessage(&msg) : FALSE;
    if (!handled) {
      ::TranslateMessage(&msg);
      ::DispatchMessageA(&msg);
    }
  }
  m_bModal = false;
  // Enabled before the dialog goes away; otherwise the system would pass over the disabled parent
  // and activate another window.
  if (disableParent) ::EnableWindow(parentHwnd, TRUE);
  // Copied first, since handlers that run during destruction could call EndDialog again and change
  // it.
  const int result = m_nModalResult;
  DestroyWindow();
  return result;
}

void CDialog::EndDialog(int nResult) {
  m_nModalResult = nResult;
  // The modal window is not destroyed here, so the handler that called this can finish with a live
  // window. The posted message matters because GetMessageA may be blocked on an empty queue.
  if (m_bModal) {
    m_bEnded = true;
    if (m_hWnd) ::PostMessageA(m_hWnd, WM_NULL, 0, 0);  // wakes the modal loop
  } else if (m_hWnd) {
    ::ShowWindow(m_hWnd, SW_HIDE);
  }
}

BOOL CDialog::OnInitDialog() {
  UpdateData(FALSE);
  return TRUE;
}

void CDialog::OnOK() {
  if (UpdateData(TRUE)) EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

void CDialog::DoDataExchange(CDataExchange*) {}

BOOL CDialog::UpdateData(BOOL bSaveAndValidate) {
  // The exchange object lives only for this call, so DoDataExchange must not keep its address.
  CDataExchange dx(this, bSaveAndValidate);
  DoDataExchange(&dx);
  return TRUE;
}

BOOL CDialog::SubclassDlgItem(UINT nID, CWnd* pWnd) {
  HWND item = ::GetDlgItem(m_hWnd, static_cast<int>(nID));
  return (item && pWnd) ? pWnd->Attach(item) : FALSE;
}

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl) {
  // DoDataExchange runs on every UpdateData, in both directions, so a control that is already
  // bound is left alone.
  if (rControl.m_hWnd || !pDX || !pDX->m_pDlgWnd) return;
  HWND item = ::GetDlgItem(pDX->m_pDlgWnd->m_hWnd, nIDC);
  if (item) rControl.Attach(item);
}

BOOL CDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  // BN_CLICKED is 0, so a command whose wParam carries just the id passes this test too.
  if (HIWORD(wParam) == BN_CLICKED) {
    switch (LOWORD(wParam)) {
      case IDOK: OnOK(); return TRUE;
      case IDCANCEL: OnCancel(); return TRUE;
      default: break;
    }
  }
  return CWnd::OnCommand(wParam, lParam);
}

LRESULT CDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Answered here without reaching CWnd::WindowProc; OnInitDialog's return value becomes the
  // message's result.
  if (message == WM_INITDIALOG) return OnInitDialog();
  return CWnd::WindowProc(message, wParam, lParam);
}

LRESULT CDialog::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CLOSE) {
    // Sent as a command instead of calling OnCancel, so an OnCommand override sees closing just
    // like a click on Cancel.
    SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    return 0;
  }
  return CWnd::DefWindowProc(message, wParam, lParam);
}
