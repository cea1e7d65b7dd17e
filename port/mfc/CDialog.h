// CDialog and the child controls of the class library.
//
// A dialog is built from a dialog template (the DLGTEMPLATE layout: header, menu, class,
// UTF-16 title, font when DS_SETFONT, then DWORD-aligned items), either in memory
// (CreateIndirect) or registered as resource RT_DIALOG under its id (Create/DoModal with
// an id; see DialogTemplate to write one). Sizes are dialog units: a horizontal unit is a
// quarter, a vertical one an eighth, of the font's character cell (9 points: 6 x 12
// pixels). The dialog window gets WM_INITDIALOG after its controls exist, then shows
// when its style has WS_VISIBLE (DS_CENTER centres it first). Its default handling is
// DefWindowProc; IDOK and IDCANCEL commands reach OnOK and OnCancel.
#pragma once

#include <string>
#include <vector>

#include "port/mfc/CWnd.h"

#ifndef RT_DIALOG
#define RT_DIALOG MAKEINTRESOURCE(5)
#endif
#ifndef DS_SYSMODAL
#define DS_ABSALIGN 0x01
#define DS_SYSMODAL 0x02
#define DS_LOCALEDIT 0x20
#define DS_SETFONT 0x40
#define DS_MODALFRAME 0x80
#define DS_NOIDLEMSG 0x100
#define DS_SETFOREGROUND 0x200
#define DS_CENTER 0x0800
#endif
#ifndef SS_LEFT
#define SS_LEFT 0x0000
#define SS_CENTER 0x0001
#define SS_RIGHT 0x0002
#define SS_BITMAP 0x000E
#define SS_NOTIFY 0x0100
#endif
#ifndef BS_PUSHBUTTON
#define BS_PUSHBUTTON 0x0000
#define BS_DEFPUSHBUTTON 0x0001
#define BS_OWNERDRAW 0x000B
#endif
#ifndef PBM_SETRANGE
#define PBM_SETRANGE (WM_USER + 1)
#define PBM_SETPOS (WM_USER + 2)
#define PBM_DELTAPOS (WM_USER + 3)
#define PBM_SETSTEP (WM_USER + 4)
#define PBM_STEPIT (WM_USER + 5)
#define PBM_SETRANGE32 (WM_USER + 6)
#define PBM_GETRANGE (WM_USER + 7)
#define PBM_GETPOS (WM_USER + 8)
#endif
#define PROGRESS_CLASS "msctls_progress32"

#pragma pack(push, 2)
// The header of a dialog template; the menu, class, title and font follow it.
struct DLGTEMPLATE {
  DWORD style;
  DWORD dwExtendedStyle;
  WORD cdit;
  short x;
  short y;
  short cx;
  short cy;
};
// One control of a dialog template (DWORD-aligned); class, title and creation data follow.
struct DLGITEMTEMPLATE {
  DWORD style;
  DWORD dwExtendedStyle;
  short x;
  short y;
  short cx;
  short cy;
  WORD id;
};
#pragma pack(pop)
static_assert(sizeof(DLGTEMPLATE) == 18);
static_assert(offsetof(DLGTEMPLATE, cdit) == 8 && offsetof(DLGTEMPLATE, cx) == 14);
static_assert(sizeof(DLGITEMTEMPLATE) == 18);
static_assert(offsetof(DLGITEMTEMPLATE, x) == 8 && offsetof(DLGITEMTEMPLATE, id) == 16);
typedef const DLGTEMPLATE* LPCDLGTEMPLATE;

namespace port::mfc {

// Writes a dialog template in code, for CreateIndirect or for RegisterResource under
// RT_DIALOG ("#5"). Texts are ANSI (GBK) and stored as UTF-16, as templates hold them.
class DialogTemplate {
 public:
  // Predefined control classes of templates.
  enum : WORD { kButton = 0x0080, kEdit = 0x0081, kStatic = 0x0082 };

  DialogTemplate(DWORD style, short x, short y, short cx, short cy, const char* title = "", WORD pointSize = 0,
                 const char* face = nullptr);
  void AddItem(WORD classOrdinal, DWORD style, short x, short y, short cx, short cy, WORD id, const char* text = "");
  // A control of a class given by name ("msctls_progress32").
  void AddItem(const char* className, DWORD style, short x, short y, short cx, short cy, WORD id, const char* text = "");
  const std::vector<BYTE>& Bytes() const { return m_bytes; }
  const DLGTEMPLATE* Get() const { return reinterpret_cast<const DLGTEMPLATE*>(m_bytes.data()); }

 private:
  void Align4();
  void PutWord(WORD w);
  void PutText(const char* ansi);
  void PutItemHeader(DWORD style, short x, short y, short cx, short cy, WORD id);
  std::vector<BYTE> m_bytes;
};

}  // namespace port::mfc

// The data exchange of a dialog: m_bSaveAndValidate is TRUE when controls are read.
class CDataExchange {
 public:
  CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate) : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd) {}
  BOOL m_bSaveAndValidate;
  CWnd* m_pDlgWnd;
};

// Binds a CWnd to the dialog's control nIDC (once).
void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);

class CDialog : public CWnd {
  DECLARE_DYNAMIC(CDialog)
 public:
  CDialog() = default;
  explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);

  // Modeless: builds the dialog (not shown unless its style has WS_VISIBLE). FALSE when
  // the template is missing or malformed, or a window cannot be made.
  BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
  BOOL CreateIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd = nullptr, void* lpDialogInit = nullptr);
  BOOL CreateIndirect(HGLOBAL hDialogTemplate, CWnd* pParentWnd = nullptr);
  // Makes DoModal build the dialog from this template (kept by the caller until then).
  BOOL InitModalIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd = nullptr, void* lpDialogInit = nullptr);

  // Modal: builds the dialog from its template id, disables the parent, and runs a nested
  // message loop (the thread's PreTranslateMessage and dispatch, timers included) until
  // EndDialog; then destroys the window and returns EndDialog's value. -1 when the dialog
  // cannot be built. A WM_QUIT ends the loop too and is posted again for the outer loop.
  virtual INT_PTR DoModal();
  // Ends a modal dialog with nResult; hides a modeless one.
  void EndDialog(int nResult);

  // The window is built and its controls exist. TRUE lets the system set the focus.
  virtual BOOL OnInitDialog();
  virtual void OnOK();
  virtual void OnCancel();
  virtual void DoDataExchange(CDataExchange* pDX);
  // Calls DoDataExchange; bSaveAndValidate TRUE reads the controls.
  BOOL UpdateData(BOOL bSaveAndValidate = TRUE);

  // Binds pWnd to the dialog's control nID (subclassing it).
  BOOL SubclassDlgItem(UINT nID, CWnd* pWnd);

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // WM_CLOSE becomes the IDCANCEL command, as in every dialog.
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  UINT m_nIDHelp = 0;
  LPCTSTR m_lpszTemplateName = nullptr;
  CWnd* m_pParentWnd = nullptr;

 private:
  BOOL CreateFromTemplate(const BYTE* bytes, size_t size, CWnd* pParentWnd, void* lpDialogInit);
  LPCDLGTEMPLATE m_lpDialogTemplate = nullptr;
  void* m_lpDialogInit = nullptr;
  bool m_bModal = false;
  bool m_bEnded = false;
  int m_nModalResult = -1;
};

// A static text (or picture) control.
class CStatic : public CWnd {
  DECLARE_DYNAMIC(CStatic)
 public:
  BOOL Create(LPCTSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID = 0xffff);
};

// A push button: a click (press and release inside it) sends WM_COMMAND with BN_CLICKED
// and the button's id to its parent.
class CButton : public CWnd {
  DECLARE_DYNAMIC(CButton)
 public:
  BOOL Create(LPCTSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
};

// A progress bar keeping a range (default 0-100) and a position within it; it draws the
// done part in the highlight colour.
class CProgressCtrl : public CWnd {
  DECLARE_DYNAMIC(CProgressCtrl)
 public:
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  void SetRange(short nLower, short nUpper);
  void SetRange32(int nLower, int nUpper);
  void GetRange(int& nLower, int& nUpper) const;
  // Returns the previous position; the position is clamped to the range.
  int SetPos(int nPos);
  int GetPos() const;
  int OffsetPos(int nPos);
  int SetStep(int nStep);
  int StepIt();
};

namespace port::mfc {
// Registers the control and dialog classes ("#32770", "Static", "Button",
// "msctls_progress32"); done by the first dialog or control made. Safe to call again.
void RegisterControlClasses();
}  // namespace port::mfc
