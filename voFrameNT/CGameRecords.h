// The application's records of the room, the table, the people at it and the match, in the
// binary layouts of the hall and the server, with the copies between them, the lookups, the
// ring of recent hand scores, the last-record file, rank sorting and room switching.
//
// The application class derives from this one and supplies what lies outside the records
// through the virtual hooks at the end (chair count, playing flag, hall window, main window,
// side panel). Every block from outside is given with its length; a block shorter than what
// its counts need is refused and changes nothing. UI thread only.
#pragma once

#include <map>
#include <vector>

#include "port/mfc.h"
#include "port/win32.h"
#include "voFrameNT/MatchRecords.h"
#include "voFrameNT/PlayerRecords.h"
#include "voFrameNT/RoomRecords.h"

class CGameInfo;

class CGameRecords {
 public:
  static constexpr int kMaxPlayers = 8;
  static constexpr int kMaxLookOns = 64;
  static constexpr int kMaxLevelNames = 60;
  static constexpr int kScoreRingSize = 30;

  CGameRecords();
  virtual ~CGameRecords() = default;

  // ---- The own identity, from the command line (own chair and table start at -1) ----
  void SetOwnIdentity(int gameID, int hallRoomID, int userID, int tableNO, int chairNO, BOOL lookOn);
  int GetGameID() const { return m_nGameID; }
  int GetHallRoomID() const { return m_nHallRoomID; }
  int GetUserID() const { return m_nUserID; }
  int GetChairNO() const { return m_nChairNO; }
  int GetOwnTableNO() const { return m_nOwnTableNO; }
  BOOL IsLookOn() const { return m_bLookOn; }
  void SetChairNO(int chair) { m_nChairNO = chair; }
  void SetOwnTableNO(int table) { m_nOwnTableNO = table; }
  void SetLookOn(BOOL lookOn) { m_bLookOn = lookOn; }

  // ---- Copying in (each answers FALSE, changing nothing, for a block too short) ----
  // The hall's game enter data: TRUE when the own user is in it with the command line's
  // chair and looker-on flag.
  virtual BOOL CopyGameEnterData(const BYTE* data, int length);
  // The hall's match enter data (2,548 bytes); the own record goes to chair 0.
  virtual BOOL CopyMatchEnterData(const BYTE* data, int length);
  // MATCH_TABLE_HEAD and its MATCH_PLAYER records; rebuilds the player records. 1 accepted.
  virtual int LoadMatchTable(const BYTE* data, int length);
  // Room id, table number, player count and match id from the head alone.
  void ApplyMatchTableHead(const MATCH_TABLE_HEAD& head);
  void MakePlayerFromMatchPlayer(PLAYER_INFO& player, const MATCH_PLAYER& match, int chair, int table);
  // Between PLAYER_INFO and the server's 136-byte record. Unpacking sets the level name from
  // the level-name map and the experience from the online time; packing writes no level name.
  virtual void UnpackPlayerInfo(PLAYER_INFO& player, const SERVER_PLAYER_INFO& server);
  virtual void PackPlayerInfo(SERVER_PLAYER_INFO& server, const PLAYER_INFO& player);
  // From the 192-byte player record of a recording.
  virtual void UnpackPlayerInfoEx(PLAYER_INFO& player, const PLAYER_INFO_EX& record);
  // Table lists of the server: +4 table, +8 count, +12 user ids, +64 records.
  virtual BOOL LoadTablePlayers(const BYTE* data, int length);
  // +8 table, +12 own chair, +16 count, +68 records placed by their chair fields.
  virtual BOOL LoadTablePlayersByChair(const BYTE* data, int length);
  // +8 count, +60 records; the own chair is kept.
  virtual BOOL UpdateOtherPlayers(const BYTE* data, int length);
  // +0 room id, +4 table, +8 player count, +16 room option, +64 room configuration.
  virtual BOOL SetTableInfo(const BYTE* data, int length);

  // ---- Lookups: player records first, then lookers-on; absent users give null, -1, "" or 0 ----
  PLAYER_INFO* FindUserRecord(int userID);
  int GetChairOfUser(int userID) const;
  CString GetUserNameByID(int userID) const;
  CString GetUserDisplayName(int userID) const;
  BOOL IsPlayerUser(int userID) const;
  BOOL IsVisitorUser(int userID) const;
  BOOL IsMemberUser(int userID) const;
  BOOL IsPrivilegedUser(int userID) const;  // a looker-on record wins over a player record
  int GetRefuseFlag(int userID) const;
  // By chair (0-7; other chairs answer 0, "" or null).
  PLAYER_INFO* GetPlayerInfo(int chair);
  const PLAYER_INFO* GetPlayerInfo(int chair) const;
  PLAYER_INFO* GetLookOnInfo(int index);
  int GetUserIDAt(int chair) const;
  BOOL HasPlayerAt(int chair) const;
  CString GetPlayerName(int chair) const;
  CString GetPlayerDisplayName(int chair) const;
  int GetPlayerDuan(int chair) const;  // the match grade, or -1
  MATCH_PLAYER* FindMatchUserRecord(int userID);
  CString GetLevelName(int index) const;

  // ---- Room, table and match ----
  ROOM_INFO& GetRoomInfo() { return m_RoomInfo; }
  TABLE_INFO& GetTableInfo() { return m_TableInfo; }
  int GetRoomID() const { return m_RoomInfo.nRoomID; }
  int GetTableNO() const { return m_TableInfo.nTableNO; }
  int GetPlayerCount() const { return m_nPlayerCount; }
  void SetPlayerCount(int count);
  int GetLookOnCount() const { return m_nLookOnCount; }
  void SetLookOnCount(int count);
  DWORD GetRoomOption() const { return m_RoomInfo.dwRoomOption; }
  DWORD GetRoomConfig() const { return m_RoomInfo.dwRoomConfig; }
  CString GetRoomName() const;
  CString GetRoomName2() const;
  CString GetNoticeHost() const;
  CString GetWebHost() const;
  int GetNoticeNumber() const { return m_RoomInfo.nNoticeNumber; }
  int GetRoomNumberA() const { return m_RoomInfo.nRoomNumberA; }
  int GetRoomNumberB() const { return m_RoomInfo.nRoomNumberB; }
  BOOL IsSilverRoom() const { return (GetRoomOption() & ROOM_OPTION_SILVER) != 0; }
  BOOL IsRoomOptionBit14() const { return (GetRoomOption() & ROOM_OPTION_NO_LEAVING) != 0; }
  BOOL IsRoomConfigBit1() const { return (GetRoomConfig() & ROOM_CONFIG_BIT1) != 0; }
  BOOL IsRoomConfigBit3() const { return (GetRoomConfig() & ROOM_CONFIG_BIT3) != 0; }
  BOOL IsRoomConfigBit6() const { return (GetRoomConfig() & ROOM_CONFIG_BIT6) != 0; }
  BOOL IsRoomConfigBit7() const { return (GetRoomConfig() & ROOM_CONFIG_BIT7) != 0; }
  BOOL CanUseSafeBox() const;
  BOOL CanAskToQuit();
  int GetMatchID() const { return m_MatchTableHead.nMatchID; }
  CString GetMatchName() const;
  CString GetMatchText() const;
  MATCH_TABLE_HEAD& GetMatchTableHead() { return m_MatchTableHead; }
  MATCH_PLAYER* GetMatchPlayer(int index);
  MATCH_INFO& GetMatchInfo() { return m_MatchInfo; }
  MATCH_STATE& GetMatchState() { return m_MatchState; }
  int& GetMatchStateExtra() { return m_nMatchStateExtra; }
  BOOL IsMatchBegun() const { return m_MatchState.nWords[MATCH_PHASE_WORD] >= 500; }
  BOOL IsMatchOver() const { return m_MatchState.nWords[MATCH_PHASE_WORD] >= 600; }
  BOOL IsMatchWaiting() const { return m_MatchState.nWords[MATCH_PHASE_WORD] < 500; }
  BOOL IsUploadRecording() const { return m_MatchTableHead.nUploadFlag != 0; }
  GAME_RESULT& GetGameResult() { return m_GameResult; }
  const std::vector<ROOM_LIST_ENTRY>& GetRoomList() const { return m_RoomList; }
  int GetRoomListMode() const { return m_nRoomListMode; }

  // ---- Match rank list ----
  // Replaces the rank list from a notification body (head, then entries; the count is cut
  // to 100 and to what the body holds). FALSE for a body shorter than the head.
  BOOL SetMatchRankList(const BYTE* data, int length);
  MATCH_RANK_HEAD& GetMatchRankHead() { return m_RankHead; }
  const std::vector<MATCH_RANK_ENTRY>& GetMatchRankEntries() const { return m_RankEntries; }
  // Own entry first, then the leading entries (when flagged), then by ascending sort key;
  // then tells the side panel and the game view. Answers the number of entries.
  virtual int SortMatchRankList();

  // ---- Hand scores ----
  // values: one per chair below the chair count.
  virtual void AddHandScores(const int* values);
  void ClearHandScores();
  int GetHandScore(int chair, int slot) const;
  int GetHandScoreSum(int chair) const;
  int GetHandCounter() const { return m_nHandCounter; }

  // ---- Last record ----
  virtual void SaveLastRecord();
  // Reads the 448-byte last-record file into buffer; FALSE when it cannot be read whole.
  virtual BOOL LoadLastRecord(LAST_RECORD_FILE* buffer);

  // ---- Room switching ----
  // The neighbouring room before (previous = 1) or after (0) the current one that the own
  // score or silver qualifies for, or -1.
  int FindSwitchRoom(int previous) const;
  // Asks the hall to move to roomID and closes the window when the hall took it. FALSE for
  // -1, while a hand is running, without a room list, outside the list, or when the send
  // failed.
  virtual BOOL RequestRoomSwitch(int roomID);
  BOOL SwitchToPrevRoom() { return RequestRoomSwitch(FindSwitchRoom(1)); }
  BOOL SwitchToNextRoom() { return RequestRoomSwitch(FindSwitchRoom(0)); }

  // ---- What the application supplies ----
  virtual int GetChairCount() const = 0;
  virtual BOOL IsGamePlaying() const { return FALSE; }
  virtual CGameInfo* GetGameInfo() { return nullptr; }
  // "%stemp\last_record_%d.dat" of the executable's folder and the own user id.
  virtual CString GetLastRecordPath() const { return CString(); }
  // Read by the table data: the small-screen flag and the application's sound player.
  virtual BOOL IsSmallScreen() const { return FALSE; }
  virtual void PlaySoundRes(int /*soundID*/, int /*flags*/) {}

 protected:
  // Enciphers the block and sends it to the hall window as WM_COPYDATA of the given kind;
  // TRUE when the hall window exists and took it.
  virtual BOOL SendHallCopyData(int /*kind*/, const void* /*data*/, int /*length*/) { return FALSE; }
  virtual void PostMainWindowClose() {}
  virtual void SetMainWindowTitle(const char* /*title*/) {}
  virtual void OnMatchRankSorted() {}

 private:
  void ClearPlayers();
  void ClearLookOns();
  const PLAYER_INFO* FindRecord(int userID) const;
  void StoreLevelNames(const char* list);

  int m_nGameID = 0;
  int m_nHallRoomID = 0;
  int m_nUserID = 0;
  int m_nOwnTableNO = -1;
  int m_nChairNO = -1;
  BOOL m_bLookOn = FALSE;

  ROOM_INFO m_RoomInfo = {};
  TABLE_INFO m_TableInfo = {};
  PLAYER_INFO m_Players[kMaxPlayers] = {};
  PLAYER_INFO m_LookOns[kMaxLookOns] = {};
  int m_nPlayerCount = 0;
  int m_nLookOnCount = 0;
  std::map<int, CString> m_LevelNames;
  std::vector<ROOM_LIST_ENTRY> m_RoomList;
  int m_nRoomListMode = 0;

  MATCH_TABLE_HEAD m_MatchTableHead = {};
  MATCH_PLAYER m_MatchPlayers[kMaxPlayers] = {};
  MATCH_INFO m_MatchInfo = {};
  MATCH_STATE m_MatchState = {};
  int m_nMatchStateExtra = 0;
  MATCH_RANK_HEAD m_RankHead = {};
  std::vector<MATCH_RANK_ENTRY> m_RankEntries;
  GAME_RESULT m_GameResult = {};

  int m_HandScores[kMaxPlayers][kScoreRingSize] = {};
  int m_HandScoreSums[kMaxPlayers] = {};
  int m_nHandCounter = 0;
};
