// Bodies of the table, hall and match requests the connection sends, and the reply blocks its
// senders read. Wire layout: 32-bit little-endian words, zero-terminated GBK texts in fixed
// fields; every byte not named is zero (the senders zero-initialise each body).
#pragma once

#include <cstddef>
#include <cstdint>

#include "net/ReplyCodes.h"
#include "voFrameNT/PlayerRecords.h"

// Request ids of the connection (table, hall and match protocol).
enum : int32_t {
  GR_QUERY_SAFEBOX = 200040,
  GR_TAKE_FROM_SAFEBOX = 200041,
  GR_SAVE_TO_SAFEBOX = 200042,
  GR_GET_SAFEBOX_RANDOM = 200043,
  GR_ENTER_GAME = 200110,
  GR_LOGOFF_GAME = 201120,
  GR_LEAVE_GAME = 201125,
  GR_IS_GAME_PLAYING = 201130,
  GR_GET_TABLE_DATA = 201140,
  GR_START_GAME = 201160,
  GR_201161 = 201161,
  GR_REPORT_NOTIFY_ERROR = 201162,
  GR_START_GAME_EX = 201165,
  GR_201180 = 201180,
  GR_CALL_PLAYER = 201200,
  GR_CHAT = 201210,
  GR_CHAT_EX = 201211,
  GR_ASK_EXIT = 201212,
  GR_ANSWER_EXIT = 201213,
  GR_LOGON_TABLE = 201220,
  GR_MATCH_BEGIN = 201221,
  GR_QUERY_PLAYER_MATCH_INFO = 201230,
  GR_MATCH_SIGN_UP = 201231,
  GR_MATCH_WITHDRAW = 201232,
  GR_CHANGE_TABLE = 201300,
  GR_READY_TO_START = 201302,
  GR_TAKE_SILVER_REWARD = 201303,
  GR_CLAIM_LOW_GUARANTEE = 214000,
  GR_CLAIM_LOW_GUARANTEE_EX = 214001,
  GR_GET_LOW_GUARANTEE_CONFIG = 214010,
  GR_LOTTERY_DRAW = 214102,
  GR_214104 = 214104,
  GR_CLAIM_TASK_REWARD = 214110,
  GR_MJ_ALLOW_LOOKON = 229560,
};

constexpr int MACHINE_ID_SIZE = 32;

// The identity head of most bodies.
struct REQ_TABLE_USER {
  int32_t nUserID;
  int32_t nRoomID;
  int32_t nTableNO;
  int32_t nChairNO;
};
static_assert(sizeof(REQ_TABLE_USER) == 16);
static_assert(offsetof(REQ_TABLE_USER, nRoomID) == 4 && offsetof(REQ_TABLE_USER, nTableNO) == 8);
static_assert(offsetof(REQ_TABLE_USER, nChairNO) == 12);

// The 32-byte body of the plain table requests (201130, 201140, 201160, 201161, 201165,
// 201300, 201302, 229550): the head and zeros.
struct TABLE_USER_BODY {
  REQ_TABLE_USER head;
  uint8_t reserved16[16];
};
static_assert(sizeof(TABLE_USER_BODY) == 32);

// Head, then one or two words (201180, 201200, 201213, 229560).
struct TABLE_USER_VALUES {
  REQ_TABLE_USER head;
  int32_t nValue1;
  int32_t nValue2;
  uint8_t reserved24[16];
};
static_assert(sizeof(TABLE_USER_VALUES) == 40);
static_assert(offsetof(TABLE_USER_VALUES, nValue1) == 16 && offsetof(TABLE_USER_VALUES, nValue2) == 20);
constexpr int REQ_201180_SIZE = 36;  // the head and one word

struct ENTER_GAME {  // 200110
  int32_t nUserID;
  uint32_t dwUserFlags;  // the own record's second word
  int32_t nGameID;
  int32_t nRoomID;
  int32_t nTableNO;
  int32_t nChairNO;
  char szMachineID[MACHINE_ID_SIZE];
  int32_t nLookOn;
  uint8_t reserved60[12];
  int32_t nQuickCatch;
  uint8_t reserved76[8];
  char szGameCode[4];  // the lower-cased game code, only when it has exactly 4 characters
  int32_t nRoomNumberB;  // room record word +304
  uint8_t reserved92[16];
};
static_assert(sizeof(ENTER_GAME) == 108);
static_assert(offsetof(ENTER_GAME, nGameID) == 8 && offsetof(ENTER_GAME, nChairNO) == 20);
static_assert(offsetof(ENTER_GAME, szMachineID) == 24 && offsetof(ENTER_GAME, nLookOn) == 56);
static_assert(offsetof(ENTER_GAME, nQuickCatch) == 72 && offsetof(ENTER_GAME, szGameCode) == 84);
static_assert(offsetof(ENTER_GAME, nRoomNumberB) == 88);

// The long enter body of rooms with configuration bit 6: the own record packed behind it.
struct ENTER_GAME_EX {
  ENTER_GAME enter;
  SERVER_PLAYER_INFO player;
};
static_assert(sizeof(ENTER_GAME_EX) == 244);
static_assert(offsetof(ENTER_GAME_EX, player) == 108);

struct LOGON_TABLE {  // 201220
  int32_t nUserID;
  uint32_t dwUserFlags;
  int32_t nGameID;
  int32_t nMatchID;
  int32_t nRoomID;
  int32_t nTableNO;
  int32_t nChairNO;
  char szMachineID[MACHINE_ID_SIZE];
  int32_t nLookOn;
  int32_t nRoomNumberA;  // room record word +296
  int32_t nRoomNumberB;  // room record word +304
  uint8_t reserved72[104];
};
static_assert(sizeof(LOGON_TABLE) == 176);
static_assert(offsetof(LOGON_TABLE, nMatchID) == 12 && offsetof(LOGON_TABLE, nChairNO) == 24);
static_assert(offsetof(LOGON_TABLE, szMachineID) == 28 && offsetof(LOGON_TABLE, nLookOn) == 60);
static_assert(offsetof(LOGON_TABLE, nRoomNumberA) == 64 && offsetof(LOGON_TABLE, nRoomNumberB) == 68);

struct LEAVE_GAME {  // 201120, 201125
  int32_t nUserID;     // the user who leaves
  int32_t nRoomID;
  int32_t nTableNO;
  int32_t nChairNO;    // that user's chair
  int32_t bOtherUser;  // 1 when the user who leaves is not the own user
  int32_t nOwnTableNO;
  int32_t nOwnChairNO;
  int32_t nOwnUserID;
  char szMachineID[MACHINE_ID_SIZE];
  uint8_t reserved64[32];
};
static_assert(sizeof(LEAVE_GAME) == 96);
static_assert(offsetof(LEAVE_GAME, bOtherUser) == 16 && offsetof(LEAVE_GAME, nOwnTableNO) == 20);
static_assert(offsetof(LEAVE_GAME, nOwnUserID) == 28 && offsetof(LEAVE_GAME, szMachineID) == 32);

constexpr int CHAT_TEXT_MAX_BYTES = 61;  // cut on a character boundary, then the terminator
struct CHAT_LINE {  // 201210, 201211
  REQ_TABLE_USER head;
  char szMachineID[MACHINE_ID_SIZE];
  char szText[80];
};
static_assert(sizeof(CHAT_LINE) == 128);
static_assert(offsetof(CHAT_LINE, szMachineID) == 16 && offsetof(CHAT_LINE, szText) == 48);

struct SAFEBOX_QUERY {  // 200040, 200043
  int32_t nUserID;
  int32_t nGameID;
  uint8_t reserved8[4];
  char szMachineID[MACHINE_ID_SIZE];
  uint8_t reserved44[32];
};
static_assert(sizeof(SAFEBOX_QUERY) == 76);
static_assert(offsetof(SAFEBOX_QUERY, szMachineID) == 12);

constexpr int32_t SAFEBOX_SAVE = 1;
constexpr int32_t SAFEBOX_TAKE = 2;
struct SAFEBOX_TRANSFER {  // 200041, 200042
  int32_t nUserID;
  int32_t nGameID;
  int32_t nRoomID;
  int32_t nTableNO;
  int32_t nChairNO;
  int32_t nAmount;
  int32_t nAnswer;  // the protection-password answer; 0 when saving
  uint8_t reserved28[20];
  char szMachineID[MACHINE_ID_SIZE];
  int32_t nCarriedSilver;  // the own chair's record now
  int32_t nDirection;
  uint8_t reserved88[24];
};
static_assert(sizeof(SAFEBOX_TRANSFER) == 112);
static_assert(offsetof(SAFEBOX_TRANSFER, nAmount) == 20 && offsetof(SAFEBOX_TRANSFER, nAnswer) == 24);
static_assert(offsetof(SAFEBOX_TRANSFER, szMachineID) == 48 && offsetof(SAFEBOX_TRANSFER, nCarriedSilver) == 80);
static_assert(offsetof(SAFEBOX_TRANSFER, nDirection) == 84);

struct SILVER_REWARD {  // 201303
  int32_t nUserID;
  int32_t nGameID;
  int32_t nRoomID;
  int32_t nTableNO;
  int32_t nChairNO;
  int32_t nAmount;
  uint8_t reserved24[4];
  char szMachineID[MACHINE_ID_SIZE];
  uint8_t reserved60[132];
};
static_assert(sizeof(SILVER_REWARD) == 192);
static_assert(offsetof(SILVER_REWARD, nAmount) == 20 && offsetof(SILVER_REWARD, szMachineID) == 28);

// 214001 sends all 136 bytes; 214000 sends the first 104, without the machine id.
constexpr int LOW_GUARANTEE_CLAIM_SHORT = 104;
struct LOW_GUARANTEE_CLAIM {
  REQ_TABLE_USER head;
  char szUserName[36];
  int32_t nValue;
  int32_t nKind;  // 0 or 1
  uint8_t reserved60[12];
  char szMachineID[MACHINE_ID_SIZE];
  uint8_t reserved104[32];
};
static_assert(sizeof(LOW_GUARANTEE_CLAIM) == 136);
static_assert(offsetof(LOW_GUARANTEE_CLAIM, szUserName) == 16 && offsetof(LOW_GUARANTEE_CLAIM, nValue) == 52);
static_assert(offsetof(LOW_GUARANTEE_CLAIM, nKind) == 56 && offsetof(LOW_GUARANTEE_CLAIM, szMachineID) == 72);

struct LOW_GUARANTEE_QUERY {  // 214010
  REQ_TABLE_USER head;
  uint8_t reserved16[4];
  int32_t nValue;
  uint8_t reserved24[296];
};
static_assert(sizeof(LOW_GUARANTEE_QUERY) == 320);
static_assert(offsetof(LOW_GUARANTEE_QUERY, nValue) == 20);

struct LOTTERY_DRAW {  // 214102, 214104
  REQ_TABLE_USER head;
  uint8_t reserved16[12];
  char szUserName[32];
  char szMachineID[MACHINE_ID_SIZE];
  uint8_t reserved92[336];
};
static_assert(sizeof(LOTTERY_DRAW) == 428);
static_assert(offsetof(LOTTERY_DRAW, szUserName) == 28 && offsetof(LOTTERY_DRAW, szMachineID) == 60);

struct TASK_REWARD {  // 214110
  REQ_TABLE_USER head;
  char szUserName[36];
  int32_t nValue;
  uint8_t reserved56[324];
};
static_assert(sizeof(TASK_REWARD) == 380);
static_assert(offsetof(TASK_REWARD, szUserName) == 16 && offsetof(TASK_REWARD, nValue) == 52);

// The dispatcher's record of a notification: id, sub-id, body length, tick count.
struct LAST_NOTIFY {
  int32_t nNotifyID;
  int32_t nSubID;
  int32_t nDataLen;
  uint32_t dwTick;
};
static_assert(sizeof(LAST_NOTIFY) == 16);

// 201162. The mahjong layer (the live one) sends all 128 bytes, the base the first 56.
constexpr int NOTIFY_ERROR_BASE_SIZE = 56;
struct NOTIFY_ERROR {
  REQ_TABLE_USER head;
  int32_t nLookOn;
  int32_t nNotifyID;  // the notification whose handler failed
  int32_t nSubID;     // its message id when it is a game message (mahjong layer), else 0
  int32_t nDataLen;
  uint32_t dwTick;    // when the failure was reported
  LAST_NOTIFY last;   // the notification dispatched before it
  uint8_t reserved52[76];
};
static_assert(sizeof(NOTIFY_ERROR) == 128);
static_assert(offsetof(NOTIFY_ERROR, nLookOn) == 16 && offsetof(NOTIFY_ERROR, nNotifyID) == 20);
static_assert(offsetof(NOTIFY_ERROR, nSubID) == 24 && offsetof(NOTIFY_ERROR, nDataLen) == 28);
static_assert(offsetof(NOTIFY_ERROR, dwTick) == 32 && offsetof(NOTIFY_ERROR, last) == 36);

struct ASK_EXIT {  // 201212
  REQ_TABLE_USER head;
  uint8_t reserved16[4];
  char szReason[64];  // a reason of 64 characters or more fills it without a terminator
};
static_assert(sizeof(ASK_EXIT) == 84);
static_assert(offsetof(ASK_EXIT, szReason) == 20);

struct MATCH_BEGIN_BODY {  // 201221
  int32_t nUserID;
  int32_t nMatchID;
  int32_t nRoomID;
  int32_t nRoomNumberB;
  uint8_t reserved16[16];
};
static_assert(sizeof(MATCH_BEGIN_BODY) == 32);

struct PLAYER_MATCH_INFO_QUERY {  // 201230
  int32_t nRoomID;
  int32_t nUserID;
  int32_t nTargetUserID;
  uint8_t reserved12[20];
};
static_assert(sizeof(PLAYER_MATCH_INFO_QUERY) == 32);

struct MATCH_SIGN_UP_BODY {  // 201231, 201232
  int32_t nUserID;
  int32_t nGameID;
  int32_t nRoomID;
  uint8_t reserved12[44];
};
static_assert(sizeof(MATCH_SIGN_UP_BODY) == 56);

// ---- Replies ----

// The head of the player list that 210210 starts with in rooms that hide identities:
// word 2 is the count of 136-byte records that follow.
constexpr int ENTER_PLAYER_LIST_HEAD_SIZE = 60;
constexpr int ENTER_PLAYER_LIST_COUNT_OFFSET = 8;
constexpr int ENTER_PLAYER_LIST_MAX = 8;

struct SAFEBOX_BALANCE {  // 200040: the first 32 bytes
  int32_t nWord0;
  int32_t nSafeSilver;
  int32_t nWord2;
  uint8_t reserved12[20];
};
static_assert(sizeof(SAFEBOX_BALANCE) == 32);
static_assert(offsetof(SAFEBOX_BALANCE, nSafeSilver) == 4 && offsetof(SAFEBOX_BALANCE, nWord2) == 8);

struct SAFEBOX_RANDOM {  // 200043: the first 20 bytes
  int32_t nWord0;
  int32_t nRandom;  // what the protection-password answer is computed from
  uint8_t reserved8[12];
};
static_assert(sizeof(SAFEBOX_RANDOM) == 20);
static_assert(offsetof(SAFEBOX_RANDOM, nRandom) == 4);

constexpr int LOW_GUARANTEE_CONFIG_SIZE = 124;  // the first bytes of the 214010 reply
struct LOW_GUARANTEE_CONFIG {
  uint8_t bytes[LOW_GUARANTEE_CONFIG_SIZE];
};
static_assert(sizeof(LOW_GUARANTEE_CONFIG) == 124);
