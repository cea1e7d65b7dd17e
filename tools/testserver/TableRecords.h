// The records of entering a table: the enter request, its reply block, and the server's
// 136-byte player record that 211011 carries and the long enter request ends with.
#pragma once

#include <cstddef>
#include <cstdint>

namespace testserver {

// Request 200110; 108 bytes, followed by the sender's SERVER_PLAYER when the room asks for it.
struct ENTER_GAME {
  int32_t nUserID = 0;
  int32_t nUserFlags = 0;
  int32_t nGameID = 0;
  int32_t nRoomID = 0;
  int32_t nTableNO = 0;
  int32_t nChairNO = 0;       // for a looker-on, the chair it watches
  char szMachineID[32] = {};
  int32_t bLookOn = 0;
  int32_t nReserved1[3] = {};
  int32_t nQuickCatch = 0;
  int32_t nReserved2[2] = {};
  char szGameCode[4] = {};    // the game code lower-cased, not terminated
  int32_t nRoomWord = 0;
  int32_t nReserved3[4] = {};
};
static_assert(sizeof(ENTER_GAME) == 108);
static_assert(offsetof(ENTER_GAME, nChairNO) == 20);
static_assert(offsetof(ENTER_GAME, szMachineID) == 24);
static_assert(offsetof(ENTER_GAME, bLookOn) == 56);
static_assert(offsetof(ENTER_GAME, nQuickCatch) == 72);
static_assert(offsetof(ENTER_GAME, szGameCode) == 84);
static_assert(offsetof(ENTER_GAME, nRoomWord) == 88);

// A player as the server describes it to clients.
struct SERVER_PLAYER {
  int32_t nUserID = 0;        // > 0, else the client ignores the record
  int32_t nUserFlags = 0;
  int32_t nState = 0;
  int32_t nTableNO = 0;
  int32_t nChairNO = 0;
  int32_t nSex = 0;           // 1 female
  int32_t nCarried = 0;
  int32_t nNetSpeed = 0;
  int32_t nCharacterID = 0;
  char szUserName[32] = {};   // GBK
  char szNickName[16] = {};
  int32_t nSilver = 0;
  int32_t nLevelID = 0;
  int32_t nScore = 0;
  int32_t nDisconnects = 0;
  int32_t nWins = 0;
  int32_t nLosses = 0;
  int32_t nDraws = 0;
  int32_t nGames = 0;
  int32_t nOnlineSeconds = 0;
  int32_t nReserved[4] = {};
};
static_assert(sizeof(SERVER_PLAYER) == 136);
static_assert(offsetof(SERVER_PLAYER, nChairNO) == 16);
static_assert(offsetof(SERVER_PLAYER, nCharacterID) == 32);
static_assert(offsetof(SERVER_PLAYER, szUserName) == 36);
static_assert(offsetof(SERVER_PLAYER, szNickName) == 68);
static_assert(offsetof(SERVER_PLAYER, nSilver) == 84);
static_assert(offsetof(SERVER_PLAYER, nScore) == 92);
static_assert(offsetof(SERVER_PLAYER, nOnlineSeconds) == 116);

// Reply 210200's body: the table as the newcomer finds it.
struct ENTER_REPLY {
  int32_t nReserved0[5] = {};
  int32_t nChairFlags[8] = {};  // bit 1: the chair is ready; chairs 4-7 stay 0
  int32_t nReserved13 = 0;
  int32_t nIdleLimit = -1;      // seconds; read only by rooms that kick idle players
  int32_t nReserved15[259] = {};
};
static_assert(sizeof(ENTER_REPLY) == 1096);
static_assert(offsetof(ENTER_REPLY, nChairFlags) == 20);
static_assert(offsetof(ENTER_REPLY, nIdleLimit) == 56);

constexpr int32_t kChairReady = 0x2;

// 211010's body: who left which chair.
struct PLAYER_LEAVE {
  int32_t nUserID = 0;
  int32_t nChairNO = 0;
  int32_t nReserved[5] = {};
  int32_t nTableNO = 0;
  int32_t bExitAgreed = 0;
};
static_assert(sizeof(PLAYER_LEAVE) == 36);
static_assert(offsetof(PLAYER_LEAVE, nTableNO) == 28);
static_assert(offsetof(PLAYER_LEAVE, bExitAgreed) == 32);

// 201160's body: a chair became ready.
struct CHAIR_READY {
  int32_t nUserID = 0;
  int32_t nRoomID = 0;
  int32_t nTableNO = 0;
  int32_t nChairNO = 0;
  int32_t nReserved[4] = {};
};
static_assert(sizeof(CHAIR_READY) == 32);
static_assert(offsetof(CHAIR_READY, nChairNO) == 12);

}  // namespace testserver
