// Base of the notification dispatch chain: the table, hall and match notifications. OnNotify
// is a switch on the id; the layers above handle their own ids first and pass the others
// down, and ids that no layer knows change nothing. Handlers store what a notification
// carries into the application's records, show a text, or hand the body to the game view,
// the side panel or the frame. Every handler gets the body with its length; a body shorter
// than what its handler reads is refused (logged) before the handler runs, counts are cut to
// what the body and the records hold, and texts are read no further than their field.
//
// UI thread only, under the engine frame lock (the main window holds it around a dispatch).
// Handlers return an int that nobody reads.
#pragma once

#include <vector>

#include "net/RequestRecords.h"
#include "port/mfc.h"

class CGameAppServices;
class CGameViewNotifySink;
class CSubSystemNotifySink;
class CGameFrameNotifySink;

class CGameNotify {
 public:
  virtual ~CGameNotify() = default;

  // Dispatches one notification; the body stays the caller's.
  virtual int OnNotify(int notifyID, const BYTE* data, int length);
  virtual int OnCallPlayer(const BYTE* data, int length);
  // Remembers the notification as the last one (sub-id 0 here), with the tick count.
  virtual void SaveLastNotify(int notifyID, const BYTE* data, int length);
  virtual int OnAdvertText(const BYTE* data, int length);
  virtual int OnChatMsg(const BYTE* data, int length);
  virtual int OnPlayerInfo(const BYTE* data, int length);
  virtual int OnGameAbort(const BYTE* data, int length);
  virtual int OnAskExit(const BYTE* data, int length);
  virtual int OnAnswerExit(const BYTE* data, int length);
  virtual int OnHallForward(const BYTE* data, int length);
  virtual int OnLookerLeave(const BYTE* data, int length);
  virtual int OnEndNotSeated(const BYTE* data, int length);
  virtual int OnEndNoSilver(const BYTE* data, int length);
  virtual int OnEndNoScore(const BYTE* data, int length);
  virtual int OnEndScoreLimit(const BYTE* data, int length);
  virtual int OnEndPlayerRoundLimit(const BYTE* data, int length);
  virtual int OnEndTableRoundLimit(const BYTE* data, int length);
  virtual int OnEndTimeLimit(const BYTE* data, int length);
  virtual int OnEndText(const BYTE* data, int length);
  virtual int OnChatMsgEx(const BYTE* data, int length);
  virtual int OnMatchOver(const BYTE* data, int length);
  virtual int OnIdleRoundsWarning(const BYTE* data, int length);
  virtual int OnScoreAmulet(const BYTE* data, int length);
  virtual int OnPlayerNames(const BYTE* data, int length);
  virtual int OnQRCodeNotify(const BYTE* data, int length);
  virtual int OnPlayerEnter(const BYTE* data, int length);
  virtual int OnPlayerLeave(const BYTE* data, int length);
  virtual int OnRandomTable(const BYTE* data, int length);
  // The hand-start block that follows a random table's player list; nothing here.
  virtual int OnRandomTableStart(const BYTE* data, int length);
  virtual int OnGameStart(const BYTE* data, int length);
  virtual int OnMatchRankList(const BYTE* data, int length);
  // Keeps the text for ShowPendingMessageBoxes: a modal box inside the dispatch would run a
  // message loop under the engine lock and deliver later pushes into this one.
  virtual int OnMessageBox(const BYTE* data, int length);
  virtual int OnMatchBegin(const BYTE* data, int length);
  virtual int OnMatchProgress(const BYTE* data, int length);
  virtual int OnPlayerMatchInfo(const BYTE* data, int length);
  virtual int OnMatchEnd(const BYTE* data, int length);
  virtual int OnMatchResult(const BYTE* data, int length);
  virtual int OnMatchOutFull(const BYTE* data, int length);
  virtual int OnGameTimeout(const BYTE* data, int length);
  virtual int OnMatchSystemCancel(const BYTE* data, int length);
  virtual int OnNotify211202(const BYTE* data, int length);
  virtual int OnSignUpOk(const BYTE* data, int length);
  virtual int OnWithdrawOk(const BYTE* data, int length);
  virtual int OnSignUpFailed(const BYTE* data, int length);
  virtual int OnWithdrawFailed(const BYTE* data, int length);
  virtual int OnNotify211242(const BYTE* data, int length);
  virtual int OnMatchNotice(const BYTE* data, int length);
  virtual int OnPlayerStats(const BYTE* data, int length);
  virtual int OnPlayerSilver(const BYTE* data, int length);
  virtual int OnPlayerScore(const BYTE* data, int length);
  virtual int OnPlayerMoney(const BYTE* data, int length);
  virtual int OnPlayerMoneyEx(const BYTE* data, int length);
  virtual int OnTableChanged(const BYTE* data, int length);
  virtual int OnPlayerValueChange(const BYTE* data, int length);
  virtual int OnNotify211440(const BYTE* data, int length);
  virtual int OnLotteryInfo(const BYTE* data, int length);
  virtual int OnLotteryInfo2(const BYTE* data, int length);
  virtual int OnLotteryResult(const BYTE* data, int length);
  virtual int OnLotteryBroadcast(const BYTE* data, int length);
  virtual int OnSystemNotice(const BYTE* data, int length);
  virtual int OnTaskRewardResult(const BYTE* data, int length);

  const LAST_NOTIFY& GetLastNotify() const { return m_LastNotify; }
  // Shows, over the main window, the boxes that notifications asked for during the
  // dispatch, oldest first; the main window calls it once the dispatch has returned.
  void ShowPendingMessageBoxes();
  const std::vector<CString>& GetPendingMessageBoxes() const { return m_PendingBoxes; }

 protected:
  // FALSE (logged) when the body is shorter than the handler of the id needs.
  static BOOL CheckBodyLength(int notifyID, int length);
  static CGameAppServices* App();
  static CGameViewNotifySink* View();
  static CSubSystemNotifySink* Panel();
  static CGameFrameNotifySink* Frame();
  // Engine message {0, msg, body, length} to the view and/or the panel, where they exist.
  static void SendToView(DWORD msg, const BYTE* data, int length);
  static void SendToPanel(DWORD msg, const BYTE* data, int length);
  static void SendToViewAndPanel(DWORD msg, const BYTE* data, int length);
  // A line for the chat box and a timed box, each only while the main window exists.
  static void AddChatLine(const char* text);
  static void ShowTimedBox(const char* text, int seconds);
  // The chat-box form of a user's display name: outside text, so escaped.
  static CString MarkupDisplayName(int userID);
  static CString MarkupUserName(int userID);
  // The zero-terminated text at `offset`, read no further than the body and maxBytes (-1:
  // the body's end); "" when the body ends before the offset.
  static CString BodyText(const BYTE* data, int length, int offset, int maxBytes = -1);

  LAST_NOTIFY m_LastNotify = {};
  std::vector<CString> m_PendingBoxes;
};
