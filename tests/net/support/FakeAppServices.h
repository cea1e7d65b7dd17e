// A recording stand-in for the application behind the request senders and the
// notification chain: real records and table data, and every other operation written down
// as one line ("AddChatText:<text>") for the tests to compare. The view, panel and frame
// record what reaches them in the same way. Registers itself while it lives.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "net/GameAppServices.h"
#include "net/NotifySinks.h"
#include "voFrameNT/CGameInfoEx.h"
#include "voFrameNT/CGameRecords.h"
#include "voFrameNT/RecordText.h"

namespace nettest {

using Calls = std::vector<std::string>;

// Records the size and whether the pointer was null, not the bytes. A call with null and 0 gives
// "0 null", while an empty block at a real address gives "0", so a test can tell the two apart.
inline std::string LengthOf(const BYTE* data, int length) {
  return std::to_string(length) + (data ? "" : " null");
}

// Record store for the tests: the chair count is fixed at 4 and the playing state is whatever the
// test last put in the public field.
class FakeRecords : public CGameRecords {
 public:
  int GetChairCount() const override { return 4; }
  BOOL IsGamePlaying() const override { return m_bPlaying; }
  // Returned unchanged by IsGamePlaying, so a test switches the phase by assigning it; nothing in
  // this class changes it.
  BOOL m_bPlaying = FALSE;
};

// Writes into the list owned by FakeAppServices through a reference. View, panel, frame and
// application calls therefore land in one sequence, and a test can check their order across
// objects; the "view:" prefix shows who received the call.
class FakeView : public CGameViewNotifySink {
 public:
  explicit FakeView(Calls& calls) : m_calls(calls) {}
  // Only nMsg and pParam2 are recorded: message 5 with pParam2 7 becomes "view:event 5 7". A test
  // that cares about nParam1 can't see it here.
  int OnEvent(Tarvex::TARVEX_MSG msg) override {
    m_calls.push_back("view:event " + std::to_string(msg.nMsg) + " " + std::to_string(msg.pParam2));
    return 1;
  }
  void OnHandStart(const BYTE*, int length) override { Add("OnHandStart", length); }
  void OnHandEnd(const BYTE*, int length) override { Add("OnHandEnd", length); }
  void ClearTableCards() override { m_calls.push_back("view:ClearTableCards"); }
  void OnEnterGameResume() override { m_calls.push_back("view:OnEnterGameResume"); }
  void OnStartGame(int chair) override { Add("OnStartGame", chair); }
  void OnWaitSolo() override { m_calls.push_back("view:OnWaitSolo"); }
  void StopIdleTimer() override { m_calls.push_back("view:StopIdleTimer"); }
  void OnPlayerOffline(int userID) override { Add("OnPlayerOffline", userID); }
  void OnAskToSeeCards(const BYTE*, int length) override { Add("OnAskToSeeCards", length); }
  void OnCardThrown(const BYTE*, int length) override { Add("OnCardThrown", length); }
  // The id joins the name before the length is added, so id 2 with 12 bytes reads "view:OnGangCard
  // 2 12".
  void OnGangCard(int id, const BYTE*, int length) override { Add("OnGangCard " + std::to_string(id), length); }
  void OnGameMsg(const BYTE*, int length) override { Add("OnGameMsg", length); }
  void OnChatMessage(const BYTE*, int length) override { Add("OnChatMessage", length); }
  void OnWelfareActivity(int id) override { Add("OnWelfareActivity", id); }
  void OnTingInfo(const BYTE*, int length) override { Add("OnTingInfo", length); }
  CQRCodeNotifySink* GetQRCodeModule() override { return m_pQRCode; }
  // Null until a test points it at a sink of its own. The view never deletes it, so the test keeps
  // ownership.
  CQRCodeNotifySink* m_pQRCode = nullptr;

 private:
  // Name and value are parted by a space here, whereas FakeAppServices::Add uses a colon. Expected
  // strings in tests depend on that difference.
  void Add(const std::string& name, int value) { m_calls.push_back("view:" + name + " " + std::to_string(value)); }
  Calls& m_calls;
};

class FakePanel : public CSubSystemNotifySink {
 public:
  explicit FakePanel(Calls& calls) : m_calls(calls) {}
  // Same line format as the view, except that message 80000060 also carries text and passes
  // ownership of it. For that message nParam1 must hold a non-null, zero-terminated char array
  // made with new[].
  int OnEvent(Tarvex::TARVEX_MSG msg) override {
    std::string line = "panel:event " + std::to_string(msg.nMsg) + " " + std::to_string(msg.pParam2);
    if (msg.nMsg == 80000060) {  // the advert address is handed over: the panel frees it
      char* text = reinterpret_cast<char*>(msg.nParam1);
      // The text is copied into the line before delete[] releases it; in the other order the line
      // would read freed memory.
      line += std::string(" ") + text;
      delete[] text;
    }
    m_calls.push_back(line);
    return 1;
  }
  void ResumeMatchClock() override { m_calls.push_back("panel:ResumeMatchClock"); }

 private:
  Calls& m_calls;
};

// Frame counterpart of the view and panel, with the prefix "frame:". Player arrivals are recorded
// by name but departures by user ID, so a test must fill the matching field of the record.
class FakeFrame : public CGameFrameNotifySink {
 public:
  explicit FakeFrame(Calls& calls) : m_calls(calls) {}
  void OnPlayerEnter(const PLAYER_INFO& p) override { Add("OnPlayerEnter", RecordText(p.szUserName).GetString()); }
  void OnPlayerLeave(const PLAYER_INFO& p) override { Add("OnPlayerLeave", std::to_string(p.nUserID)); }
  void OnLookerLeave(const PLAYER_INFO& p) override { Add("OnLookerLeave", std::to_string(p.nUserID)); }
  void OnExitRequest(const BYTE*, int length) override { Add("OnExitRequest", std::to_string(length)); }
  void OnRandomTable(const BYTE*, int length) override { Add("OnRandomTable", std::to_string(length)); }
  void PlaySoundByName(const char* name) override { Add("PlaySoundByName", name); }
  void QueueMatchEnd(const BYTE*, int length) override { Add("QueueMatchEnd", std::to_string(length)); }
  // Records all three arguments parted by spaces: text "hi", colour 255 and size 12 give
  // "frame:ShowSystemBoard hi 255 12".
  void ShowSystemBoard(const char* text, COLORREF colour, int size) override {
    Add("ShowSystemBoard", std::string(text) + " " + std::to_string(colour) + " " + std::to_string(size));
  }

 private:
  void Add(const std::string& name, const std::string& value) { m_calls.push_back("frame:" + name + " " + value); }
  Calls& m_calls;
};

// Owns the call list, the records and the three sinks, and is the registered application from
// construction to destruction. The destructor sets the registration to null and doesn't bring back
// an earlier one, so two of these must not overlap in time.
class FakeAppServices : public CGameAppServices {
 public:
  FakeAppServices() : m_View(calls), m_Panel(calls), m_Frame(calls) { SetGameAppServices(this); }
  ~FakeAppServices() override { SetGameAppServices(nullptr); }

  // Own user 1001 at chair 1 of table 7 in room 30 of game 88, in the chair's record.
  PLAYER_INFO& SeatOwnPlayer(const char* name = "me", int silver = 500) {
    // The identity and table number are set before SeatPlayer runs, because SeatPlayer copies
    // GetTableNO() into the chair's record. Seating first would store whatever table number was
    // there before.
    records.SetOwnIdentity(88, 3, 1001, 7, 1, FALSE);
    records.GetRoomInfo().nRoomID = 30;
    records.GetTableInfo().nTableNO = 7;
    // SeatPlayer doesn't touch this count, so a test that seats further players has to raise it
    // itself.
    records.SetPlayerCount(1);
    return SeatPlayer(1, 1001, name, silver);
  }
  PLAYER_INFO& SeatPlayer(int chair, int userID, const char* name, int silver = 0) {
    // The pointer is used without a check, so the chair must be one for which the records hold an
    // entry.
    PLAYER_INFO& p = *records.GetPlayerInfo(chair);
    // Clears the whole record first, so seating someone on a used chair leaves nothing of the
    // previous player. Fields not set below stay zero until the test changes them through the
    // returned reference.
    p = PLAYER_INFO{};
    p.nUserID = userID;
    SetRecordText(p.szUserName, name);
    p.nSilver = silver;
    p.nTableNO = records.GetTableNO();
    p.nChairNO = chair;
    return p;
  }

  CGameRecords& GetRecords() override { return records; }
  CGameInfoEx& GetGameInfo() override { return info; }
  CGameNotify* GetGameNotify() override { return notify; }
  CString GetGameName() override { return "测试麻将"; }
  CString GetGameCode() override { return gameCode; }
  BOOL IsQuickCatch() override { return quickCatch; }
  BOOL IsMatch() override { return match; }
  BOOL IsRejectKanPaiAsk() override { return rejectKanPai; }
  // Writes 15 characters and the terminator, so the caller's buffer needs at least 16 bytes.
  void GetMachineUniqueID(char* out) override { std::strcpy(out, "MACHINE-ID-0123"); }
  HWND GetMainWindow() override { return mainWindow; }
  HWND GetHallWindow() override { return nullptr; }
  void BringMainWindowToFront() override { Add("BringMainWindowToFront"); }
  void ClearPlayerLeftFlag() override { Add("ClearPlayerLeftFlag"); }
  // The flag is recorded as a number: TRUE gives "SetRunningGame:1" and FALSE gives
  // "SetRunningGame:0".
  void SetRunningGame(BOOL running) override { Add("SetRunningGame", std::to_string(running)); }
  void SetGameStarted() override { Add("SetGameStarted"); }
  void SetGameEnded() override { Add("SetGameEnded"); }
  void CloseConnection() override { Add("CloseConnection"); }
  // This and the handlers below that take a block record its length only: 24 bytes give
  // "OnEnterGameOK:24", and a null pointer with length 0 gives "OnEnterGameOK:0 null".
  void OnEnterGameOK(const BYTE* d, int n) override { Add("OnEnterGameOK", LengthOf(d, n)); }
  void OnEnterGameOKPlayers(const BYTE* d, int n) override { Add("OnEnterGameOKPlayers", LengthOf(d, n)); }
  void OnEnterGameOKTable(const BYTE* d, int n) override { Add("OnEnterGameOKTable", LengthOf(d, n)); }
  void OnLogonTableOK(const BYTE* d, int n) override { Add("OnLogonTableOK", LengthOf(d, n)); }
  void OnMatchNotSignedUp(const BYTE* d, int n) override { Add("OnMatchNotSignedUp", LengthOf(d, n)); }
  void ShowErrorAndQuit(const BYTE* d, int n) override { Add("ShowErrorAndQuit", LengthOf(d, n)); }
  void OnMatchWashout(const BYTE* d, int n) override { Add("OnMatchWashout", LengthOf(d, n)); }
  void OnMatchStarted(const BYTE* d, int n) override { Add("OnMatchStarted", LengthOf(d, n)); }
  void OnMatchEnded(const BYTE* d, int n) override { Add("OnMatchEnded", LengthOf(d, n)); }
  void OnMatchSystemCancelled(const BYTE* d, int n) override { Add("OnMatchSystemCancelled", LengthOf(d, n)); }
  void OnMatchSelfCancelled(const BYTE* d, int n) override { Add("OnMatchSelfCancelled", LengthOf(d, n)); }
  void OnMatchWaitSignUpCheck(const BYTE* d, int n) override { Add("OnMatchWaitSignUpCheck", LengthOf(d, n)); }
  void OnMatchSystemRejected(const BYTE* d, int n) override { Add("OnMatchSystemRejected", LengthOf(d, n)); }
  void OnMatchLate(const BYTE* d, int n) override { Add("OnMatchLate", LengthOf(d, n)); }
  void OnCarrySilverTooLittle(const BYTE* d, int n) override { Add("OnCarrySilverTooLittle", LengthOf(d, n)); }
  void OnCarrySilverTooMuch(const BYTE* d, int n) override { Add("OnCarrySilverTooMuch", LengthOf(d, n)); }
  void ApplyGameResult(const BYTE* d, int n) override { Add("ApplyGameResult", LengthOf(d, n)); }
  void UpdatePlayerStats(const BYTE* d, int n) override { Add("UpdatePlayerStats", LengthOf(d, n)); }
  void SetPlayerSilver(const BYTE* d, int n) override { Add("SetPlayerSilver", LengthOf(d, n)); }
  void SetPlayerScore(const BYTE* d, int n) override { Add("SetPlayerScore", LengthOf(d, n)); }
  void OnPlayerMoneyChanged(const BYTE* d, int n) override { Add("OnPlayerMoneyChanged", LengthOf(d, n)); }
  void OnPlayerMoneyChangedEx(const BYTE* d, int n) override { Add("OnPlayerMoneyChangedEx", LengthOf(d, n)); }
  void SetPlayerNames(const BYTE* d, int n) override { Add("SetPlayerNames", LengthOf(d, n)); }
  // The answer is fixed at TRUE here and at FALSE for UpdatePlayerFlag, so a caller that acts on
  // the result meets one of each.
  BOOL UpdatePlayerValue(const BYTE* d, int n) override { Add("UpdatePlayerValue", LengthOf(d, n)); return TRUE; }
  BOOL UpdatePlayerFlag(const BYTE* d, int n) override { Add("UpdatePlayerFlag", LengthOf(d, n)); return FALSE; }
  // The address becomes a std::string, so it must not be null. An empty one is recorded as the
  // bare name, without a colon.
  void SetAdvertPage(const char* address) override { Add("SetAdvertPage", address); }
  void SetChargeUrl(const char* address) override { Add("SetChargeUrl", address); }
  void AddChatText(const char* text) override { Add("AddChatText", text); }
  void ShowLeaveBox(const char* text, int seconds, int icon, const char* emoticon) override {
    // Fields are joined with "|" because the texts may contain spaces: "bye", 5, 1 and "x" give
    // "ShowLeaveBox:bye|5|1|x". The first text is wrapped in std::string so that + joins strings
    // instead of adding pointers.
    Add("ShowLeaveBox", std::string(text) + "|" + std::to_string(seconds) + "|" + std::to_string(icon) + "|" + emoticon);
  }
  void ShowLeaveBoxEx(const char* title, const char* text, int seconds, const char* ok, const char* cancel) override {
    Add("ShowLeaveBoxEx", std::string(title) + "|" + text + "|" + std::to_string(seconds) + "|" + ok + "|" + cancel);
  }
  void ShowWaitText(const char* text, BOOL show) override { Add("ShowWaitText", std::string(text) + "|" + std::to_string(show)); }
  // Clearing hasView, hasPanel or hasFrame makes the matching getter return null, so a test can
  // run its caller with that part absent. The sink object itself stays alive.
  CGameViewNotifySink* GetMainGame() override { return hasView ? &m_View : nullptr; }
  CSubSystemNotifySink* GetSubSystem() override { return hasPanel ? &m_Panel : nullptr; }
  CGameFrameNotifySink* GetGameFrame() override { return hasFrame ? &m_Frame : nullptr; }

  // Calls since the last Take, oldest first.
  Calls Take() {
    Calls out;
    // Swapping empties the list in place. The sinks hold references to this same object, so they
    // go on recording into it after each Take.
    out.swap(calls);
    return out;
  }

  // Declared ahead of the sinks, so it is built before they bind to it and destroyed after them.
  Calls calls;
  FakeRecords records;
  CGameInfoEx info;
  // Null by default; a test that needs the notification chain assigns its own object, which is not
  // deleted here.
  CGameNotify* notify = nullptr;
  CString gameCode = "FERQ";
  BOOL quickCatch = FALSE;
  BOOL match = FALSE;
  BOOL rejectKanPai = FALSE;
  // Texts go out only while the main window exists; any non-null handle does here.
  HWND mainWindow = reinterpret_cast<HWND>(static_cast<uintptr_t>(0x5000));
  bool hasView = true;
  bool hasPanel = true;
  bool hasFrame = true;
  FakeView m_View;
  FakePanel m_Panel;
  FakeFrame m_Frame;

 private:
  // An empty value leaves out the colon, so "SetGameStarted" is recorded as the plain name.
  void Add(const std::string& name, const std::string& value = "") {
    calls.push_back(value.empty() ? name : name + ":" + value);
  }
};

}  // namespace nettest
