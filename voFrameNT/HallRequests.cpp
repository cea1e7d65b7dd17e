// Signed web addresses, the activity pages, opening a page in the browser or through the
// hall, and the messages posted to the hall's frame window.
#include "voFrameNT/HallRequests.h"

#include <cstring>

#include "engine/TarvexWnd.h"
#include "net/DeploymentSecrets.h"
#include "net/ombpack/OMBLog.h"
#include "voFrameNT/GameWinApp.h"
#include "voFrameNT/HallCipher.h"
#include "voFrameNT/Md5.h"
#include "voFrameNT/PathUtil.h"
#include "voFrameNT/TextUtil.h"
#include "voFrameNT/WebAddress.h"

namespace {

// The v_sign text shared with the web servers; "" when the secrets cannot be read.
std::string VSignText() {
  // The secrets are loaded only while none are in memory; a failed load is tried again at the next
  // call.
  if (!DeploymentSecrets::IsLoaded()) {
    std::string error;
    if (!DeploymentSecrets::LoadBesideExecutable(&error)) {
      const OMBLOGPOS pos = OMBLOG_HERE(OMBLOG_ERROR);
      OMBLog_Printf(&pos, "no v_sign: %s", error.c_str());
      return std::string();
    }
  }
  return DeploymentSecrets::Current().VSign();
}

// Handles carry 32 significant bits, so this fits the records' 32-bit fields, and
// OpenUrlThreadProc can widen the value back.
uint32_t HandleValue(HWND hwnd) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(hwnd)); }

// The field is zeroed first and at most N - 1 bytes are copied, so it ends with a terminator and
// no stale bytes leave with the record. A 256-byte field takes up to 255 bytes of text.
template <size_t N>
void CopyBounded(char (&field)[N], const char* text) {
  std::memset(field, 0, N);
  if (text == nullptr) return;
  const int length = GbkFitLength(text, static_cast<int>(N) - 1);
  std::memcpy(field, text, static_cast<size_t>(length));
}

// Enciphers the block and sends it to the hall as WM_COPYDATA of `kind`; TRUE when sent.
BOOL SendEncipheredToHall(HWND hall, ULONG_PTR kind, const void* data, int length, WPARAM sender) {
  std::vector<BYTE> block = EncryptHallData(static_cast<const BYTE*>(data), length);
  // An empty block means there was no key or no data; nothing is sent then.
  if (block.empty()) return FALSE;
  COPYDATASTRUCT copy = {kind, static_cast<DWORD>(block.size()), block.data()};
  DWORD_PTR result = 0;
  // The send is synchronous, so the local vector outlives the hall's reading of it. TRUE tells
  // that the hall's window procedure returned in time; its own answer in result is not looked at.
  return SendMessageTimeout(hall, WM_COPYDATA, sender, reinterpret_cast<LPARAM>(&copy), SMTO_NORMAL,
                            HALL_SEND_TIMEOUT_MS, &result) != 0;
}

}  // namespace

DWORD WINAPI OpenUrlThreadProc(LPVOID parameter) {
  auto* block = static_cast<OPEN_URL_BLOCK*>(parameter);
  const HINSTANCE browser = ShellExecute(nullptr, nullptr, "iexplore", block->szAddress, nullptr, SW_SHOWNORMAL);
  // ShellExecute reports success with a value above 32; anything else leads to the second attempt.
  if (reinterpret_cast<intptr_t>(browser) <= 32) {
    ShellExecute(nullptr, "open", block->szAddress, nullptr, nullptr, SW_SHOWNORMAL);
  }
  const HWND window = reinterpret_cast<HWND>(static_cast<uintptr_t>(block->dwMainWnd));
  // Exactly one side frees the block: the receiver once the post succeeds, otherwise this thread.
  // A dwMainWnd of 0 fails IsWindow and so ends in the delete.
  if (!IsWindow(window) || !PostMessage(window, WM_GAME_BROWSER_DONE, reinterpret_cast<WPARAM>(block), 0)) {
    delete block;
  }
  return 0;
}

CString CGameWinApp::GetSignedUrl(const char* address, BOOL withSign) {
  CString sign;
  return GetSignedUrlEx(address, withSign, sign);
}

// sign reports what was used: it stays empty when no sign was asked for or none was obtained. In
// the latter case the address still gets uid and an empty sign, so callers that need a valid one
// must test it.
CString CGameWinApp::GetSignedUrlEx(const char* address, BOOL withSign, CString& sign) {
  sign.Empty();
  if (!withSign) return CString(address);
  sign = GetHallSign();
  CString query;
  query.Format("uid=%d&sign=%s", GetUserID(), (LPCTSTR)sign);
  return AppendUrlQuery(address, query);
}

CString CGameWinApp::GetWebPageUrl(int kind, int& width, int& height) {
  // Set first, so that the early return leaves no stale size with the caller.
  width = height = 0;
  if (kind < 0 || kind > WEB_PAGE_LAST) return CString();
  const ACTIVITY_PAGE* page = GetActivityPage(kind);
  CString address;
  if (page != nullptr) {
    width = page->nWidth;
    height = page->nHeight;
    address = page->strPage;
  }

  CString part;
  if (kind == WEB_PAGE_CHARGE) {
    // Read once, because the same second must stand in the digested text and in the address for
    // the digest to match.
    const int32_t now = GetTime32();
    CString signed_;
    // The v_sign text enters only the digest; the address carries the digest, never the text
    // itself.
    signed_.Format("hall_id%dgame_id%dgame_code%suser_id%dunix_time%d%s", GetRoomInfo().nHallID, GetGameID(),
                   (LPCTSTR)GetGameCode(), GetUserID(), now, VSignText().c_str());
    char digest[33] = {};
    MD5HexString(signed_, digest);
    part.Format("&v_sign=%s&unix_time=%d", digest, now);
  } else if (kind == WEB_PAGE_REPORT) {
    CString ident;
    // The user id is padded to ten digits, so game 12 and user 345 give "120000000345".
    ident.Format("%d%010d", GetGameID(), GetUserID());
    part.Format("Ident=%s&user_id=%d&acnt=&nick=%s&flag_tab=%d&source=%d&game_name=%s&gver=%d.%d",
                (LPCTSTR)ident, GetUserID(), (LPCTSTR)UrlEncodeUtf8(GetUserNameByID(GetUserID())), m_nReportTabFlag,
                m_nReportSource, (LPCTSTR)UrlEncodeUtf8(GetGameName()), GetVerMajor(), GetVerMinor());
  } else if (kind == WEB_PAGE_MAIL) {
    part.Format("user_id=%d", GetUserID());
  }
  address += part;

  CString sign;
  address = GetSignedUrlEx(address, TRUE, sign);
  // Without a sign the user gets a message and the caller an empty address, which it must not
  // open.
  if (sign.IsEmpty()) {
    ShowMessageBox("对不起，您的网络不稳定，请重新尝试。", nullptr, nullptr, 3, 48, "vof抱歉");
    return CString();
  }
  CString tail;
  // Starts with "&" because GetSignedUrlEx has already added a query.
  tail.Format("&game_id=%d&game_code=%s&hall_id=%d", GetGameID(), (LPCTSTR)GetGameCode(), GetRoomInfo().nHallID);
  return address + tail;
}

void CGameWinApp::OpenWebPage(const char* address, BOOL withSign) {
  // Only the browser may open it, and only the platform's own hosts may see the sign.
  if (!port::IsOpenableWebAddress(address)) {
    const OMBLOGPOS pos = OMBLOG_HERE(OMBLOG_WARN);
    OMBLog_Printf(&pos, "refused to open a link that is not a web address");
    return;
  }
  CWaitCursor wait;
  CString text;
  text.Format("正在打开%s...", (LPCTSTR)CString(address, GbkFitLength(address, 32)));
  ShowWaitTextFor(text, 15);
  // For a host that may not see the sign, the request for one is dropped and the page still opens,
  // unsigned.
  const BOOL sign = withSign && IsSignableAddress(address);
  const CString target = GetSignedUrl(address, sign);

  // On the heap because the thread outlives this call. It belongs to the thread once CreateThread
  // succeeds; until then it is freed here.
  auto* block = new OPEN_URL_BLOCK{};
  block->dwMainWnd = HandleValue(m_pMainFrame != nullptr ? m_pMainFrame->GetSafeHwnd() : nullptr);
  CopyBounded(block->szAddress, target);
  HANDLE thread = ::CreateThread(nullptr, 0, OpenUrlThreadProc, block, 0, nullptr);
  if (thread == nullptr) {
    delete block;
    ShowWaitText(nullptr, FALSE);
    return;
  }
  // Closing the handle does not stop the thread.
  CloseHandle(thread);
}

// TRUE means that the hall window was found, not that the hall took the record. The address is cut
// at 255 bytes here, against 1023 in OpenWebPage.
BOOL CGameWinApp::OpenUrlByHall(const char* address, int value) {
  const HWND hall = GetHallWnd();
  if (hall == nullptr || !IsWindow(hall)) return FALSE;
  HALL_OPEN_URL record = {};
  const HWND main = m_pMainFrame != nullptr ? m_pMainFrame->GetSafeHwnd() : nullptr;
  record.dwMainWnd = HandleValue(main);
  record.nUserID = GetUserID();
  record.nGameID = GetGameID();
  record.nHallRoomID = GetHallRoomID();
  record.nValue = value;
  CopyBounded(record.szAddress, address);
  SendEncipheredToHall(hall, COPYDATA_OPEN_URL, &record, sizeof record, reinterpret_cast<WPARAM>(main));
  return TRUE;
}

BOOL CGameWinApp::SendHallCopyData(int kind, const void* data, int length) {
  const HWND hall = GetHallWnd();
  if (hall == nullptr || !IsWindow(hall)) return FALSE;
  return SendEncipheredToHall(hall, static_cast<ULONG_PTR>(kind), data, length, 0);
}

// Finds the window by its class name instead of using GetHallWnd. The message is only queued,
// possibly for another process, so the parameters must be plain values, not pointers.
BOOL CGameWinApp::PostToHallFrame(UINT message, WPARAM wParam, LPARAM lParam) {
  const HWND frame = FindWindow("GameHallFrame", nullptr);
  return frame != nullptr ? PostMessage(frame, message, wParam, lParam) : 0;
}
