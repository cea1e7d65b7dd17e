// The records that cross the wire between the game client and this server. Every field is a
// 32-bit little-endian word; the sizes and offsets are the protocol's and must not move.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

namespace testserver {

static_assert(std::endian::native == std::endian::little,
              "records are copied to and from the wire as they lie in memory");

// The 14 words of a frame that follow its length word.
struct OMB_FRAME_HEAD {
  int32_t nKind = 0;         // 1 a request or push, 2 a reply
  int32_t nFrameSerial = 0;  // the sender's frame counter, 1 for its first frame
  int32_t bCRC = 0;          // 1 when dwCRC holds the checksum
  uint32_t dwCRC = 0;
  int32_t nReserved1 = 0;
  int32_t nReserved2 = 0;
  int32_t nMsgSerial = 0;    // a reply carries the serial of the request it answers
  int32_t nFragIndex = 0;    // 1 for the first fragment of a message
  int32_t bLastFrag = 0;
  int32_t nReserved3 = 0;
  int32_t bNeedReply = 0;
  int32_t nReserved4 = 0;
  int32_t nReserved5 = 0;
  int32_t nDataLen = 0;      // always nFrameLen - 56
};
static_assert(sizeof(OMB_FRAME_HEAD) == 56);

// A frame as it starts on the wire: its length word, then the head, then nDataLen data bytes.
struct FRAME_PREFIX {
  int32_t nFrameLen = 0;  // bytes after this word: 56 + nDataLen
  OMB_FRAME_HEAD head;
};
static_assert(sizeof(FRAME_PREFIX) == 60);
static_assert(offsetof(FRAME_PREFIX, head.nKind) == 4);
static_assert(offsetof(FRAME_PREFIX, head.nFrameSerial) == 8);
static_assert(offsetof(FRAME_PREFIX, head.bCRC) == 12);
static_assert(offsetof(FRAME_PREFIX, head.dwCRC) == 16);
static_assert(offsetof(FRAME_PREFIX, head.nMsgSerial) == 28);
static_assert(offsetof(FRAME_PREFIX, head.nFragIndex) == 32);
static_assert(offsetof(FRAME_PREFIX, head.bLastFrag) == 36);
static_assert(offsetof(FRAME_PREFIX, head.bNeedReply) == 44);
static_assert(offsetof(FRAME_PREFIX, head.nDataLen) == 56);

constexpr int32_t kFrameKindMessage = 1;
constexpr int32_t kFrameKindReply = 2;
constexpr int32_t kMaxChunk = 4000;
constexpr int32_t kHeadLen = static_cast<int32_t>(sizeof(OMB_FRAME_HEAD));
constexpr int32_t kMinFrameLen = kHeadLen + 1;         // 57: a frame carries at least one byte
constexpr int32_t kMaxFrameLen = kHeadLen + kMaxChunk;  // 4056

// The head of every plain message: a request id, a reply code or a notification id.
struct REQUEST_HEAD {
  int32_t nReserved0 = 0;
  int32_t nRequest = 0;
  int32_t nReserved[4] = {};
};
static_assert(sizeof(REQUEST_HEAD) == 24);
static_assert(offsetof(REQUEST_HEAD, nRequest) == 4);

// The head of each packing layer; the layer's body length word follows it.
struct PACK_LAYER_HEAD {
  uint32_t dwFlags = 0;  // 0 plain; 0x100 AES in the outer layer, 0x400 zlib in the inner one
  int32_t nOrigLen = 0;  // length of the inner bytes before the transform
  int32_t nReserved[2] = {};
};
static_assert(sizeof(PACK_LAYER_HEAD) == 16);
static_assert(offsetof(PACK_LAYER_HEAD, nOrigLen) == 4);

constexpr uint32_t kFlagAes = 0x100;
constexpr uint32_t kFlagZlib = 0x400;

}  // namespace testserver
