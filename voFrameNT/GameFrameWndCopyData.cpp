// The hall's blocks to the main window: deciphered, checked against the length their record
// needs, and copied into the application's records.
#include <cstring>
#include <vector>

#include "net/GameConnect.h"
#include "net/ombpack/OMBLog.h"
#include "voFrameNT/GameFrameWnd.h"
#include "voFrameNT/GameFrameWndSinks.h"
#include "voFrameNT/GameWinApp.h"
#include "voFrameNT/HallCipher.h"

namespace {

constexpr int kCipherBlock = 16;
// The notice-download period (seconds) inside the room part of the match enter data.
constexpr int kMatchNoticePeriodAt = 288;

bool IsHallKind(ULONG_PTR kind) {
  return kind == COPYDATA_ENTER_DATA || kind == COPYDATA_LOOKER_ON || kind == COPYDATA_PLAYER_LEFT ||
         kind == COPYDATA_SHOW_PLAYER || kind == COPYDATA_HALL_EXTRA;
}

void LogRefused(const char* what, int kind, int length) {
  const OMBLOGPOS pos = OMBLOG_HERE(OMBLOG_WARN);
  OMBLog_Printf(&pos, "hall block kind %d refused: %s (%d bytes)", kind, what, length);
}

template <typename T>
bool ReadRecord(const BYTE* data, int length, T& out) {
  if (data == nullptr || length < static_cast<int>(sizeof(T))) return false;
  std::memcpy(&out, data, sizeof(T));
  return true;
}

}  // namespace

BOOL CGameFrameWnd::OnCopyData(CWnd* wnd, COPYDATASTRUCT* data) {
  if (data != nullptr && IsHallKind(data->dwData)) {
    const int kind = static_cast<int>(data->dwData);
    const int length = static_cast<int>(data->cbData);
    // Blocks are whole cipher blocks: anything else is not the hall's.
    if (data->lpData == nullptr || length <= 0 || length % kCipherBlock != 0) {
      LogRefused("not whole cipher blocks", kind, length);
    } else {
      const std::vector<BYTE> plain = DecryptHallData(static_cast<const BYTE*>(data->lpData), length);
      const int size = static_cast<int>(plain.size());
      CGameWinApp* app = GetGameApp();
      if (!plain.empty() && app != nullptr) {
        switch (data->dwData) {
          case COPYDATA_ENTER_DATA:
            if (app->IsMatch()) InitMatchFromHall(plain.data(), size);
            else InitGameFromHall(plain.data(), size);
            break;
          case COPYDATA_LOOKER_ON: OnLookerOnBlock(plain.data(), size); break;
          case COPYDATA_PLAYER_LEFT: OnPlayerLeftBlock(plain.data(), size); break;
          case COPYDATA_SHOW_PLAYER: OnShowPlayerBlock(plain.data(), size); break;
          default: break;  // kind 13: nothing to do with it
        }
      }
    }
  }
  // Every block, of any kind, also goes to the game frame as it came.
  return Tarvex::CTarvexWnd::OnCopyData(wnd, data);
}

void CGameFrameWnd::InitGameFromHall(const BYTE* data, int length) {
  CGameWinApp* app = GetGameApp();
  if (app != nullptr && app->CopyGameEnterData(data, length)) {
    PostMessage(WM_GAME_ENTER, 0, 0);
    return;
  }
  FailEnterData("游戏程序初始化失败!");
}

void CGameFrameWnd::InitMatchFromHall(const BYTE* data, int length) {
  CGameWinApp* app = GetGameApp();
  if (app == nullptr || !app->CopyMatchEnterData(data, length)) {
    FailEnterData("比赛程序初始化失败!");
    return;
  }
  int32_t period = 0;
  std::memcpy(&period, data + kMatchNoticePeriodAt, sizeof period);  // the copy checked the length
  if (m_nNotifyTimer != 0) KillTimer(m_nNotifyTimer);
  m_nNotifyTimer = 0;
  // A period of 0 (or less) means the match has no notice to fetch.
  if (period > 0) m_nNotifyTimer = SetTimer(TIMER_MAIN_NOTIFY_DOWNLOAD, static_cast<UINT>(period) * 1000u);
  PostMessage(WM_GAME_ENTER, 0, 0);
}

void CGameFrameWnd::FailEnterData(const char* text) {
  const OMBLOGPOS pos = OMBLOG_HERE(OMBLOG_INFO);
  OMBLog_Printf(&pos, "%s", text);
  if (CGameWinApp* app = GetGameApp()) app->ShowWaitText(text, TRUE);
  PauseAfterFailure(2000);
  PostMessage(WM_CLOSE);
}

void CGameFrameWnd::OnLookerOnBlock(const BYTE* data, int length) {
  PLAYER_INFO player;
  if (!ReadRecord(data, length, player)) return LogRefused("short looker-on record", COPYDATA_LOOKER_ON, length);
  CGameWinApp* app = GetGameApp();
  for (int i = 0; i < CGameRecords::kMaxLookOns; ++i) {
    PLAYER_INFO* slot = app->GetLookOnInfo(i);
    if (slot == nullptr || slot->nUserID != 0) continue;
    *slot = player;
    ++app->GetTableInfo().nLookOnCount;
    app->SetLookOnCount(app->GetLookOnCount() + 1);
    if (CMainWndFrameSink* frame = GetFrameSink()) frame->OnLookerEnter(*slot);
    return;
  }
  // Every looker-on place is taken: the newcomer is not shown.
}

void CGameFrameWnd::OnPlayerLeftBlock(const BYTE* data, int length) {
  HALL_PLAYER_LEFT record;
  if (!ReadRecord(data, length, record)) return LogRefused("short player-left record", COPYDATA_PLAYER_LEFT, length);
  CGameWinApp* app = GetGameApp();
  if (!m_bTableOpen) return;
  const uint32_t hall = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(app->GetHallWnd()));
  if (record.nTableNO != app->GetTableNO() || record.dwHallWnd != hall) return;
  if (!app->IsLookOn()) {
    // The client logs off only a player its own table's records seat at that chair.
    const PLAYER_INFO* seated = app->GetPlayerInfo(record.nChairNO);
    CGameConnect* connect = app->GetGameConnect();
    if (seated != nullptr && record.nUserID != 0 && seated->nUserID == record.nUserID && connect != nullptr) {
      connect->GC_LogoffGame(record.nUserID, record.nChairNO);
    }
  }
  OnPlayerLeft(record);
}

void CGameFrameWnd::OnShowPlayerBlock(const BYTE* data, int length) {
  PLAYER_INFO player;
  if (!ReadRecord(data, length, player)) return LogRefused("short player record", COPYDATA_SHOW_PLAYER, length);
  CMainWndFrameSink* frame = GetFrameSink();
  if (frame == nullptr) return;
  frame->BuildPlayerBoard(player);
  if (frame->IsPlayerBoardShownFor(player.nUserID)) return;
  POINT cursor = {};
  GetCursorPos(&cursor);
  ScreenToClient(&cursor);
  frame->PlacePlayerBoard(player.nUserID, cursor);
}

void CGameFrameWnd::OnPlayerLeft(const HALL_PLAYER_LEFT& record) {
  CGameWinApp* app = GetGameApp();
  if (app == nullptr) return;
  CString text;
  text.Format("%s已经退出,游戏结束。", (LPCTSTR)app->GetPlayerDisplayName(record.nChairNO));
  app->ShowWaitTextFor(text, 3);
  if (m_nCloseDelayTimer != 0) KillTimer(m_nCloseDelayTimer);
  m_nCloseDelayTimer = SetTimer(TIMER_MAIN_CLOSE_DELAY, MAIN_CLOSE_DELAY_MS);
}
