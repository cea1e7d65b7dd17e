/*
 * Gives the framework its settings, file paths and screen scale, and passes wait texts and sign
 * requests on to the communication thread and the hall. The constructor sets the game code first,
 * because the ini path, and through it the match flag and the skin colours, depends on it. Paths
 * start from the program's folder or the hall's, and the hall ones are empty when no hall folder
 * is known. Wait texts are posted as heap copies that the thread then owns; without the thread
 * they are dropped. GetHallSign opens a request, posts its id to the hall and blocks until the
 * answer or the time limit.
 */
#include "voFrameNT/GameWinApp.h"

#include <cmath>
#include <cstring>

#include "engine/TarvexWnd.h"
#include "net/GameCommThread.h"
#include "voFrameNT/ChannelSettings.h"
#include "voFrameNT/PathUtil.h"
#include "voFrameNT/TextUtil.h"

IMPLEMENT_DYNAMIC(CGameWinApp, CWinApp)

namespace {

CString ReadProfileText(const char* section, const char* key, const char* path) {
  // A missing key and an empty value both give an empty string, and text beyond 511 characters is
  // cut.
  char buffer[512] = {};
  GetPrivateProfileString(section, key, "", buffer, sizeof buffer, path);
  return CString(buffer);
}

}  // namespace

CGameWinApp* GetGameApp() { return dynamic_cast<CGameWinApp*>(AfxGetApp()); }

CGameWinApp::CGameWinApp(const char* gameCode, int defaultPort, int verMajor, int verMinor)
    : m_strGameCode(gameCode), m_nDefaultPort(defaultPort), m_nVerMajor(verMajor), m_nVerMinor(verMinor) {
  m_bSmallScreen = GetSystemMetrics(SM_CXSCREEN) <= 800;
  m_bMatch = GetPrivateProfileInt("Test", "IsMatch", 0, GetGameIniPath()) != 0;
  ReadSkinColors();
}

CGameWinApp::~CGameWinApp() {
  // The relaunch is main's last step, not the destructor's: no thread may run by then.
  delete m_pMainFrame;
  m_pMainFrame = nullptr;
}

void CGameWinApp::ReadSkinColors() {
  const CString skin = GetSkinIniPath();
  struct Entry {
    const char* key;
    COLORREF* color;
  } entries[] = {{"AdvHeader", &m_clrAdvHeader},
                 {"AdvText", &m_clrAdvText},
                 {"AdvBk", &m_clrAdvBk},
                 {"AdvGrid", &m_clrAdvGrid},
                 {"PlayerViewHeader", &m_clrPlayerViewHeader},
                 {"PlayerViewText", &m_clrPlayerViewText},
                 {"TitleText", &m_clrTitleText}};
  // Without a skin ini each text is empty; the present colour is handed to ParseRGBString along
  // with it.
  for (const Entry& entry : entries) {
    const CString text = skin.IsEmpty() ? CString() : ReadProfileText("CommColors", entry.key, skin);
    *entry.color = ParseRGBString(text, *entry.color);
  }
}

void CGameWinApp::SetReplayMode(BOOL replay) {
  m_bReplayMode = replay;
  if (replay) m_bOffline = TRUE;  // there is no way back to online
}

// ---- Paths ----

CString CGameWinApp::GetAppDir() const {
  CString dir;
  GetModuleDirectory(dir);
  return dir;
}

CString CGameWinApp::GetGameIniPath() const {
  CString path;
  path.Format("%s%s.ini", (LPCTSTR)GetAppDir(), (LPCTSTR)m_strGameCode);
  return path;
}

CString CGameWinApp::GetSkinIniPath() const {
  const CString configured = ReadProfileText("SKIN", "Path", GetGameIniPath());
  if (!configured.IsEmpty() && FileExists(configured, FALSE)) return configured;
  CString fallback;
  fallback.Format("%sskins\\skin.ini", (LPCTSTR)GetAppDir());
  return FileExists(fallback, FALSE) ? fallback : CString();
}

CString CGameWinApp::GetHallIniPath() const {
  const CString hall = GetHallDir();
  if (hall.IsEmpty()) return CString();
  CString path;
  path.Format("%s%s.ini", (LPCTSTR)hall, "GameHall");
  return path;
}

CString CGameWinApp::GetUserDatPath() const {
  const CString hall = GetHallDir();
  if (hall.IsEmpty()) return CString();
  CString path;
  path.Format("%susers\\%d.dat", (LPCTSTR)hall, GetUserID());
  return path;
}

CString CGameWinApp::GetPortraitDir() const {
  const CString hall = GetHallDir();
  if (hall.IsEmpty()) return CString();
  CString path;
  path.Format("%sShare\\Image\\portrait\\", (LPCTSTR)hall);
  return path;
}

CString CGameWinApp::GetCharacterDir(int n) const {
  const CString hall = GetHallDir();
  if (hall.IsEmpty()) return CString();
  CString path;
  path.Format("%sShare\\Image\\Character\\%d\\", (LPCTSTR)hall, n);
  return path;
}

CString CGameWinApp::GetTempDir() const {
  CString path;
  path.Format("%stemp\\", (LPCTSTR)GetAppDir());
  // The folder is created on demand here; GetLastRecordPath names a file in the same folder but
  // creates nothing.
  if (!FileExists(path, TRUE)) CreateDirectory(path, nullptr);
  return path;
}

CString CGameWinApp::GetLastRecordPath() const {
  CString path;
  path.Format("%stemp\\last_record_%d.dat", (LPCTSTR)GetAppDir(), GetUserID());
  return path;
}

// ---- Screen class ----

BOOL CGameWinApp::IsUse2K() {
  RECT work = {};
  SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
  // The work area is measured at every call, before the stored value is looked at, so a change of
  // screen takes effect at once although the ini value is kept. A width of 1999 gives FALSE, and
  // 2000 goes on to the ini value.
  if (work.right - work.left < SCREEN_2K_MIN_WIDTH) return FALSE;
  if (m_nUse2K < 0) {
    // Reads the skin.ini under the program's own folder, even when GetSkinIniPath would return a
    // configured one.
    CString skin;
    skin.Format("%sskins\\skin.ini", (LPCTSTR)GetAppDir());
    m_nUse2K = static_cast<int>(GetPrivateProfileInt("SCREEN", "Use2k", 0, skin));
  }
  return m_nUse2K;
}

int CGameWinApp::ScaleFor2K(int n) {
  if (!IsUse2K()) return n;
  // Rounds up: 12 becomes 15, and 10 becomes 12.5 and then 13.
  return static_cast<int>(std::ceil(n * 15.0 / 12.0));
}

// ---- Activities ----

void CGameWinApp::LoadActivityButtonNames() {
  static const char* const kNames[] = {"btn_签到2", "btn_低保2", "btn_充值2", "btn_兑换2", "btn_任务2",
                                       "btn_抽奖2", "btn_排行2", "btn_举报2", "btn_邮件2"};
  for (const char* name : kNames) m_ActivityButtonNames.emplace_back(name);
}

void CGameWinApp::AddActivity(int index, int width, int height, const char* page) {
  // A repeated index is listed again here, while its page entry is overwritten.
  m_Activities.push_back(index);
  ACTIVITY_PAGE& entry = m_ActivityPages[index];
  entry.nWidth = width;
  entry.nHeight = height;
  entry.strPage = page != nullptr ? page : "";
}

const ACTIVITY_PAGE* CGameWinApp::GetActivityPage(int index) const {
  auto it = m_ActivityPages.find(index);
  // The pointer leads into the map and stays valid as more activities are added, since std::map
  // does not move its entries.
  return it == m_ActivityPages.end() ? nullptr : &it->second;
}

// ---- Wait text and sign ----

DWORD CGameWinApp::GetCommThreadID() const { return m_pCommThread != nullptr ? m_pCommThread->m_nThreadID : 0; }

void CGameWinApp::ShowWaitText(const char* text, BOOL show) {
  if (show) {
    ShowWaitTextFor(text, 0);
  } else if (m_pCommThread != nullptr) {
    m_pCommThread->PostThreadMessage(TM_COMM_SHOW_WAIT_TEXT, 0, 0);
  }
}

void CGameWinApp::ShowWaitTextFor(const char* text, int seconds) {
  if (m_pCommThread == nullptr) return;
  const size_t length = text != nullptr ? std::strlen(text) : 0;
  char* copy = new char[length + 2];
  // A null text becomes an empty copy, not a null wParam, which is what ShowWaitText sends to hide
  // the text. The copy is needed because the caller's text may be gone before the thread reads it.
  std::memcpy(copy, text != nullptr ? text : "", length);
  copy[length] = copy[length + 1] = '\0';
  if (!m_pCommThread->PostThreadMessage(TM_COMM_SHOW_WAIT_TEXT, reinterpret_cast<WPARAM>(copy), seconds)) {
    delete[] copy;  // the thread never saw it
  }
}

HWND CGameWinApp::GetWaitDialogWnd() const {
  return m_pCommThread != nullptr ? m_pCommThread->GetWaitDialogWnd() : nullptr;
}

CString CGameWinApp::GetHallSign() {
  const HWND hall = GetHallWnd();
  if (hall == nullptr || !IsWindow(hall)) return CString();
  CWaitCursor wait;
  // Opened before the post, so an answer that comes at once already finds its request.
  const uint32_t id = m_SignRequests.Open(GetUserID());
  PostMessage(hall, WM_HALL_GET_SIGN, reinterpret_cast<WPARAM>(GetWaitDialogWnd()), static_cast<LPARAM>(id));
  return CString(m_SignRequests.Wait(id, 6000).c_str());
}
