// The requests the connection makes right after connecting, and the pulse.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "net/GameConnect.h"
#include "voFrameNT/GameWinApp.h"

namespace {

// Upper limit for both times in the pulse; it also keeps them well inside the signed 32-bit words
// they are stored in.
constexpr DWORD kPulseCapMs = 60000;
constexpr int kVersionReplyWords = 2;

// The pieces of the entries' text, split at '|'.
std::vector<std::string> SplitPieces(const std::string& text) {
  // Empty pieces are kept, so positions still match the index list: "a||b" gives "a", "" and "b",
  // and empty text gives one empty piece.
  std::vector<std::string> pieces;
  size_t start = 0;
  for (;;) {
    const size_t bar = text.find('|', start);
    pieces.push_back(text.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
    if (bar == std::string::npos) return pieces;
    start = bar + 1;
  }
}

}  // namespace

// Reads "WxH!page": "320x240!shop" gives 320, 240 and "shop". Without '!' the sizes stay 0 and the
// page empty. With "!shop", or a size lacking 'x' or its width, the page is still set and both
// sizes stay 0.
void ParseActivityEntry(const char* piece, int& width, int& height, CString& page) {
  width = height = 0;
  page.Empty();
  const std::string text = piece != nullptr ? piece : "";
  const size_t bang = text.find('!');
  if (bang == std::string::npos) return;
  page = text.substr(bang + 1).c_str();
  if (bang == 0) return;
  const std::string size = text.substr(0, bang);
  const size_t x = size.find('x');
  if (x == std::string::npos || x == 0) return;
  width = std::atoi(size.substr(0, x).c_str());
  height = std::atoi(size.substr(x + 1).c_str());
}

BOOL CGameConnect::GC_CheckVersion(CString& text, int& serverMajor, int& serverMinor) {
  CString reason;
  int length = 0, code = 0;
  void* data = nullptr;
  const BOOL ok = ProcessRequest(reason, GR_CHECK_VERSION, length, nullptr, code, data, TRUE);
  // The two version words must be there; a shorter reply is no answer.
  if (!ok || data == nullptr || length < kVersionReplyWords * 4) {
    // A reply that is too short still has to be freed; on null, delete[] does nothing.
    delete[] static_cast<BYTE*>(data);
    text.Format("%s", "服务器繁忙，请稍候再试。");
    return FALSE;
  }
  int32_t words[kVersionReplyWords];
  std::memcpy(words, data, sizeof words);
  delete[] static_cast<BYTE*>(data);
  const CGameWinApp* app = GetGameApp();
  const int major = app != nullptr ? app->GetVerMajor() : 0;
  const int minor = app != nullptr ? app->GetVerMinor() : 0;
  if (words[0] == major && words[1] == minor) return TRUE;
  if (words[0] > major) {
    text = "您的游戏程序太旧了,必须下载新的程序才能玩游戏。";
    serverMajor = words[0];
  } else if (words[0] < major) {
    text = "服务正在更新中，请稍候再试。";
  } else if (words[1] > minor) {
    text = "您的游戏程序需要更新。";
    serverMinor = words[1];
  } else {
    text = "服务正在更新中，请稍候再试。";
  }
  return FALSE;
}

BOOL CGameConnect::GC_GetActivityConfig() {
  CGameWinApp* app = GetGameApp();
  int32_t body[10] = {};
  if (app != nullptr) {
    body[0] = app->GetUserID();
    body[1] = app->GetHallRoomID();
  }
  CString text;
  int length = sizeof body, code = 0;
  void* data = nullptr;
  const BOOL ok = ProcessRequest(text, GR_GET_ACTIVITY_CONFIG, length, body, code, data, TRUE);
  if (!ok || data == nullptr || length < static_cast<int>(offsetof(ACTIVITY_CONFIG, szEntries))) {
    delete[] static_cast<BYTE*>(data);
    return FALSE;
  }
  // Read only as far as the reply reaches, and the text always ends.
  ACTIVITY_CONFIG config = {};
  std::memcpy(&config, data, std::min<size_t>(sizeof config, static_cast<size_t>(length)));
  delete[] static_cast<BYTE*>(data);
  config.szEntries[sizeof config.szEntries - 1] = '\0';
  if (app == nullptr) return TRUE;

  app->SetActivityEnabled(config.nEnabled != 0);
  const int count = std::clamp(config.nCount, 0, static_cast<int32_t>(std::size(config.nIndices)));
  const std::vector<std::string> pieces = SplitPieces(config.szEntries);
  for (int i = 0; i < count; ++i) {
    // Index and text are paired by position, so a skipped index skips its piece too and later
    // pairs stay right.
    const int index = config.nIndices[i];
    if (index < 0 || index >= app->GetActivityButtonNameCount()) continue;
    int width = 0, height = 0;
    CString page;
    // A missing piece counts as empty text, which gives size 0 by 0 and no page.
    ParseActivityEntry(i < static_cast<int>(pieces.size()) ? pieces[static_cast<size_t>(i)].c_str() : "", width,
                       height, page);
    app->AddActivity(index, width, height, page);
  }
  return TRUE;
}

// Reports the average and longest reply time since the last pulse: 900 ms over 3 replies gives
// 300. With no replies both words stay 0 and the division is not reached.
void CGameConnect::GC_Pulse() {
  int32_t body[4] = {};
  const CGameWinApp* app = GetGameApp();
  body[0] = app != nullptr ? app->GetUserID() : 0;
  if (m_dwReplyCount > 0) {
    body[1] = static_cast<int32_t>(std::min(m_dwReplyTimeSum / m_dwReplyCount, kPulseCapMs));
    body[2] = static_cast<int32_t>(std::min(m_dwReplyTimeMax, kPulseCapMs));
  }
  // Cleared before the request goes out, so times recorded from here on count towards the next
  // pulse.
  m_dwReplyTimeSum = m_dwReplyCount = m_dwReplyTimeMax = 0;
  CString text;
  int length = sizeof body, code = 0;
  void* data = nullptr;
  ProcessRequest(text, GR_PULSE, length, body, code, data, FALSE);
  delete[] static_cast<BYTE*>(data);
}
