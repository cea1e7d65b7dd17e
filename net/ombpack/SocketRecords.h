// Records of the game-server wire and of the messages between the socket worker and its
// receivers. Wire integers are 32-bit little-endian; lengths and serials are signed.
#pragma once

#include <cstddef>
#include <cstdint>

#include "port/win32.h"

// Head of every plain message: word 1 is the request id, the reply code or the
// notification id (1 and 2 are the pseudo-notifications "closed" and "failed").
struct REQUEST_HEAD {
  int32_t nReserved0;
  int32_t nRequest;
  int32_t nReserved[4];
};
static_assert(sizeof(REQUEST_HEAD) == 24);
static_assert(offsetof(REQUEST_HEAD, nRequest) == 4);

// A message between threads. `pDataPtr` is an array-new block of `nDataLen` bytes or null;
// whoever holds the record last frees the body with OMB_FreeRequestData and the record with delete.
struct REQUEST {
  REQUEST_HEAD head;
  int32_t nDataLen;
  BYTE* pDataPtr;
};

// Describes one incoming message (wParam of WM_OMB_NOTIFY, and the head of a joined message).
// `nToken` lets a receiver drop messages of a connection that has since been closed.
struct SOCKET_CONTEXT {
  int32_t nSocket;
  int32_t nMsgSerial;
  int32_t bNeedReply;
  int32_t nToken;
  int32_t nReserved1;
  int32_t nReserved2;
};
static_assert(sizeof(SOCKET_CONTEXT) == 24);
static_assert(offsetof(SOCKET_CONTEXT, nMsgSerial) == 4);
static_assert(offsetof(SOCKET_CONTEXT, bNeedReply) == 8);
static_assert(offsetof(SOCKET_CONTEXT, nToken) == 12);

// The 56 bytes that follow a frame's length word; the chunk follows `nDataLen`.
// Offsets below are within the head; on the wire each is 4 more (after nFrameLen).
struct OMB_FRAME_HEAD {
  int32_t nKind;
  int32_t nFrameSerial;
  int32_t bCRC;
  uint32_t dwCRC;
  int32_t nReserved1;
  int32_t nReserved2;
  int32_t nMsgSerial;
  int32_t nFragIndex;
  int32_t bLastFrag;
  int32_t nReserved3;
  int32_t bNeedReply;
  int32_t nReserved4;
  int32_t nReserved5;
  int32_t nDataLen;
};
static_assert(sizeof(OMB_FRAME_HEAD) == 56);
static_assert(offsetof(OMB_FRAME_HEAD, nKind) == 0);
static_assert(offsetof(OMB_FRAME_HEAD, nFrameSerial) == 4);
static_assert(offsetof(OMB_FRAME_HEAD, bCRC) == 8);
static_assert(offsetof(OMB_FRAME_HEAD, dwCRC) == 12);
static_assert(offsetof(OMB_FRAME_HEAD, nMsgSerial) == 24);
static_assert(offsetof(OMB_FRAME_HEAD, nFragIndex) == 28);
static_assert(offsetof(OMB_FRAME_HEAD, bLastFrag) == 32);
static_assert(offsetof(OMB_FRAME_HEAD, bNeedReply) == 40);
static_assert(offsetof(OMB_FRAME_HEAD, nDataLen) == 52);

// Frame kinds.
constexpr int32_t OMB_KIND_MESSAGE = 1;  // a request from the client, a push from the server
constexpr int32_t OMB_KIND_REPLY = 2;

// Sizes of the frame on the wire: the length word, the head, then at most 4000 data bytes.
constexpr int OMB_FRAME_LENGTH_SIZE = 4;
constexpr int OMB_FRAME_HEAD_SIZE = static_cast<int>(sizeof(OMB_FRAME_HEAD));
constexpr int OMB_MAX_CHUNK = 4000;
constexpr int OMB_MIN_FRAME_LEN = OMB_FRAME_HEAD_SIZE + 1;             // 57: at least one data byte
constexpr int OMB_MAX_FRAME_LEN = OMB_FRAME_HEAD_SIZE + OMB_MAX_CHUNK;  // 4056

// Head of one packager layer; the 32-bit body length and the body follow it.
struct PACK_LAYER_HEAD {
  uint32_t dwFlags;  // 0: body is the inner bytes as they are; else the transform's flag word
  int32_t nOrigLen;  // length of the inner bytes before the transform
  int32_t nReserved1;
  int32_t nReserved2;
};
static_assert(sizeof(PACK_LAYER_HEAD) == 16);
static_assert(offsetof(PACK_LAYER_HEAD, nOrigLen) == 4);

// Pseudo-notification ids posted by the client itself, never sent by a server.
constexpr int32_t OMB_NOTIFY_CLOSED = 1;
constexpr int32_t OMB_NOTIFY_FAILED = 2;

// Messages of the socket library.
constexpr UINT WM_OMB_NOTIFY = 2025;           // wParam: new SOCKET_CONTEXT*, lParam: new REQUEST*
constexpr UINT WM_OMB_SOCKET = 0x2B11;         // socket events of the worker's hidden window
constexpr UINT WM_OMB_THREAD_READY = 0x2B12;   // thread message: the worker answers with its started event
