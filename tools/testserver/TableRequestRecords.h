// The bodies of the table requests a seated client sends (start, leave, chat, the activity
// query) and of the pushes and refusals they cause. Fixed-width little-endian words; the
// sizes and offsets are the protocol's.
#pragma once

#include <cstddef>
#include <cstdint>

namespace testserver {

// The head of most table requests; the "32-byte" requests are this and 16 zero bytes.
struct REQ_TABLE_USER {
  int32_t nUserID = 0;
  int32_t nRoomID = 0;
  int32_t nTableNO = 0;
  int32_t nChairNO = 0;
};
static_assert(sizeof(REQ_TABLE_USER) == 16);
static_assert(offsetof(REQ_TABLE_USER, nChairNO) == 12);

constexpr size_t kTableUserRequestSize = 32;  // 201130, 201160, 201165, 201302

// Requests 201125 (waits) and 201120 (does not).
struct LEAVE_GAME {
  int32_t nUserID = 0;      // the user who leaves
  int32_t nRoomID = 0;
  int32_t nTableNO = 0;
  int32_t nChairNO = 0;     // that user's chair
  int32_t bNotSender = 0;   // 1: the leaving user is not the sender
  int32_t nOwnTableNO = 0;
  int32_t nOwnChairNO = 0;
  int32_t nOwnUserID = 0;
  char szMachineID[32] = {};
  int32_t nReserved[8] = {};
};
static_assert(sizeof(LEAVE_GAME) == 96);
static_assert(offsetof(LEAVE_GAME, bNotSender) == 16);
static_assert(offsetof(LEAVE_GAME, nOwnUserID) == 28);
static_assert(offsetof(LEAVE_GAME, szMachineID) == 32);

// Request 201211: one line of table chat.
struct CHAT_LINE {
  REQ_TABLE_USER head;
  char szMachineID[32] = {};
  char szText[80] = {};     // zero-terminated within the field
};
static_assert(sizeof(CHAT_LINE) == 128);
static_assert(offsetof(CHAT_LINE, szMachineID) == 16);
static_assert(offsetof(CHAT_LINE, szText) == 48);

// Push 211200: the head before the chat text, which follows zero-terminated.
struct CHAT_EX_HEAD {
  int32_t nUserID = 0;      // who spoke
  int32_t nReserved1 = 0;
  int32_t nType = 0;
  int32_t nReserved[6] = {};
};
static_assert(sizeof(CHAT_EX_HEAD) == 36);
static_assert(offsetof(CHAT_EX_HEAD, nType) == 8);

constexpr int32_t kChatTypeLine = 8;    // a player's chat line
constexpr char kChatLinePrefix[] = "<>";  // back to the chat box's default style
constexpr char kChatLineEnd[] = "\r\n";

// The data of start refusals 210541 / 210542: the silver carried and the room's limit.
struct CARRY_SILVER_LIMIT {
  int32_t nReserved[2] = {};
  int32_t nSilver = 0;
  int32_t nLimit = 0;       // the room's minimum (210541) or maximum (210542)
};
static_assert(sizeof(CARRY_SILVER_LIMIT) == 16);
static_assert(offsetof(CARRY_SILVER_LIMIT, nSilver) == 8);
static_assert(offsetof(CARRY_SILVER_LIMIT, nLimit) == 12);

// Request 400001 and its answer, push 400002.
struct ACTIVITY_QUERY {
  int32_t nRoomID = 0;
  int32_t nTableNO = 0;
  int32_t nChairNO = 0;
  int32_t nUserID = 0;
  int32_t nActivityID = 0;  // 0: no welfare activity is offered
};
static_assert(sizeof(ACTIVITY_QUERY) == 20);
static_assert(offsetof(ACTIVITY_QUERY, nUserID) == 12);
static_assert(offsetof(ACTIVITY_QUERY, nActivityID) == 16);

}  // namespace testserver
