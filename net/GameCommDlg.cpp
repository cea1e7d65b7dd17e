/*
 * Runs a small window with a line of text over a moving bar, which also receives the hall's sign
 * data. CreateHidden registers the template and makes the window; OnInitDialog then attaches the
 * bar and sends the window its skin path, from which LoadSkin takes the bar colours and the
 * background bitmap. ShowText and HideText switch the window and the bar's timer together. The
 * bitmap handle is shared by loading, painting and OnDestroy.
 */
#include "net/GameCommDlg.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "voFrameNT/GameWinApp.h"
#include "voFrameNT/HallCipher.h"
#include "voFrameNT/HallNotice.h"
#include "voFrameNT/TextUtil.h"

IMPLEMENT_DYNAMIC(CGameCommDlg, CDialog)

namespace {

constexpr DWORD kDialogStyle = 0x88000842;  // pop-up, disabled, centred, system-modal, own font
constexpr UINT kCtlColorStatic = 6;         // OnCtlColor's kind for static controls

}  // namespace

void CGameCommDlg::RegisterTemplate() {
  static std::once_flag once;
  std::call_once(once, [] {
    port::mfc::DialogTemplate t(kDialogStyle, 0, 0, 207, 45, "", 9, "宋体");
    t.AddItem(port::mfc::DialogTemplate::kStatic, WS_CHILD | WS_VISIBLE, 5, 32, 197, 9, IDC_COMM_WAIT_BAR);
    t.AddItem(port::mfc::DialogTemplate::kStatic, WS_CHILD | WS_VISIBLE | SS_CENTER, 17, 12, 174, 18,
              IDC_COMM_WAIT_TEXT);
    port::RegisterResource(IDD_COMM_WAIT_DIALOG, "#5", t.Bytes());
  });
}

CGameCommDlg::CGameCommDlg() = default;
CGameCommDlg::~CGameCommDlg() = default;

// The window starts hidden because kDialogStyle has no WS_VISIBLE bit. The template must be
// registered before Create looks it up by its id.
BOOL CGameCommDlg::CreateHidden(CWnd* parent) {
  RegisterTemplate();
  return Create(IDD_COMM_WAIT_DIALOG, parent);
}

BOOL CGameCommDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  SubclassDlgItem(IDC_COMM_WAIT_BAR, &m_WaitBar);
  m_WaitBar.StartTimer(WAIT_BAR_PERIOD_MS);
  CGameWinApp* app = GetGameApp();
  const CString skin = app != nullptr ? app->GetSkinIniPath() : CString();
  // The copy includes the terminating zero and its ownership passes with the message: WindowProc
  // frees it with delete[], so it must come from new[] and must not be used after the send.
  // Without an application the path is empty.
  char* copy = new char[skin.GetLength() + 1];
  std::memcpy(copy, (LPCTSTR)skin, skin.GetLength() + 1);
  SendMessage(WM_COMM_DLG_SKIN, reinterpret_cast<WPARAM>(copy), 0);
  return TRUE;
}

LRESULT CGameCommDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMM_DLG_SKIN) {
    char* path = reinterpret_cast<char*>(wParam);
    // LoadSkin copies the path into m_strSkinIni, so the buffer can be freed right after.
    LoadSkin(path);
    delete[] path;
    return 0;
  }
  return CDialog::WindowProc(message, wParam, lParam);
}

void CGameCommDlg::LoadSkin(const char* skinIniPath) {
  m_strSkinIni = skinIniPath != nullptr ? skinIniPath : "";
  LoadBackground();
  char text[64] = {};
  const char* path = m_strSkinIni;
  GetPrivateProfileString("CommColors", "WaitBarfg", "", text, sizeof text, path);
  // In a COLORREF the low byte is red: 0x1A462E is red 46, green 70, blue 26.
  m_clrBarFg = ParseRGBString(text, 0x1A462E);
  GetPrivateProfileString("CommColors", "WaitBarbg", "", text, sizeof text, path);
  m_clrBarBg = ParseRGBString(text, 0x429473);
  m_WaitBar.SetColors(m_clrBarFg, m_clrBarBg);
  RedrawWindow();
}

// The bitmap file is named relative to the skin ini's own folder.
void CGameCommDlg::LoadBackground() {
  // Frees the old bitmap so that loading another skin does not leak it. The handle stays null when
  // the skin names no file, and OnPaint then fills with the button-face colour.
  if (m_hBkBitmap != nullptr) DeleteObject(m_hBkBitmap);
  m_hBkBitmap = nullptr;
  char name[MAX_PATH] = {};
  const char* ini = m_strSkinIni;
  GetPrivateProfileString("BitmapResource", "CommDlgBK", "", name, sizeof name, ini);
  if (name[0] == '\0') return;
  CString path = m_strSkinIni;
  // ReverseFind gives -1 when nothing is found, so the larger result is the last separator of
  // either kind. In "C:\skin\a.ini" it is 7, and Left(8) keeps "C:\skin\".
  const int slash = std::max(path.ReverseFind('\\'), path.ReverseFind('/'));
  path = slash >= 0 ? path.Left(slash + 1) : CString();
  path += name;
  m_hBkBitmap = static_cast<HBITMAP>(LoadImage(nullptr, path, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
}

void CGameCommDlg::DrawBackground(CDC& dc) {
  BITMAP info = {};
  if (GetObject(m_hBkBitmap, sizeof info, &info) == 0) return;
  CRect client;
  GetClientRect(&client);
  HDC memory = CreateCompatibleDC(dc.GetSafeHdc());
  // The old object must go back before DeleteDC: DeleteObject fails on a bitmap that is still
  // selected into a device context.
  HGDIOBJ old = ::SelectObject(memory, m_hBkBitmap);
  ::StretchBlt(dc.GetSafeHdc(), 0, 0, client.Width(), client.Height(), memory, 0, 0, info.bmWidth, info.bmHeight,
               SRCCOPY);
  ::SelectObject(memory, old);
  DeleteDC(memory);
}

void CGameCommDlg::ShowText(const char* text, int seconds) {
  RedrawWindow();
  SetDlgItemText(IDC_COMM_WAIT_TEXT, text);
  SetForegroundWindow();
  ShowWindow(SW_SHOWNORMAL);
  m_WaitBar.StartTimer(WAIT_BAR_PERIOD_MS);
  // 3 seconds become 3000 ms. Setting the same id again restarts a running timer, so a new timed
  // text gets its full time.
  if (seconds > 0) m_nHideTimer = SetTimer(TIMER_WAIT_TEXT_HIDE, static_cast<UINT>(seconds) * 1000);
}

void CGameCommDlg::HideText() {
  ShowWindow(SW_HIDE);
  m_WaitBar.StopTimer();
}

void CGameCommDlg::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent == TIMER_WAIT_TEXT_HIDE) {
    HideText();
    // A window timer repeats until it is killed; this one must fire once per text.
    KillTimer(TIMER_WAIT_TEXT_HIDE);
    m_nHideTimer = 0;
    return;
  }
  CDialog::OnTimer(nIDEvent);
}

void CGameCommDlg::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  if (m_hBkBitmap != nullptr)
    DrawBackground(dc);
  else
    dc.FillSolidRect(&client, GetSysColor(COLOR_BTNFACE));
  // The background covers the whole client area, the bar's place included, so the bar is drawn
  // last.
  m_WaitBar.Redraw();
}

BOOL CGameCommDlg::OnEraseBkgnd(CDC* pDC) {
  if (m_hBkBitmap == nullptr || pDC == nullptr) return CDialog::OnEraseBkgnd(pDC);
  DrawBackground(*pDC);
  return TRUE;
}

HBRUSH CGameCommDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  if (nCtlColor == kCtlColorStatic) {
    // The transparent mode and the null brush let the dialog's background show behind the text.
    pDC->SetBkMode(TRANSPARENT);
    return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
  }
  return CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
}

void CGameCommDlg::OnDestroy() {
  if (m_nHideTimer != 0) KillTimer(TIMER_WAIT_TEXT_HIDE);
  m_nHideTimer = 0;
  m_WaitBar.StopTimer();
  // The destructor does not free the bitmap, so it has to be released here.
  if (m_hBkBitmap != nullptr) DeleteObject(m_hBkBitmap);
  m_hBkBitmap = nullptr;
  CDialog::OnDestroy();
}

BOOL CGameCommDlg::OnCopyData(CWnd* pWnd, COPYDATASTRUCT* data) {
  if (data != nullptr && data->dwData == COPYDATA_HALL_SIGN) {
    // The block owns the decrypted bytes; Answer gets a pointer that is valid only until this
    // branch ends.
    const std::vector<BYTE> block = DecryptHallData(static_cast<const BYTE*>(data->lpData), static_cast<int>(data->cbData));
    if (CGameWinApp* app = GetGameApp()) {
      app->GetHallSignRequests().Answer(block.data(), static_cast<int>(block.size()));
    }
  }
  return CDialog::OnCopyData(pWnd, data);
}
