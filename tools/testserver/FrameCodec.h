// Frames on the wire: a packed message is cut into chunks of at most 4000 bytes, and each
// chunk travels as one frame (length word, OMB_FRAME_HEAD, data) with a CRC-32.
#pragma once

#include <deque>
#include <string>

#include "tools/testserver/Bytes.h"
#include "tools/testserver/WireRecords.h"

namespace testserver {

// One frame as it arrived, checked for size, checksum and data length.
struct Frame {
  OMB_FRAME_HEAD head;
  Bytes data;
};

// Writes all frames of one message back to back: fragments 1..n with the same message serial,
// the last one flagged, each with its checksum. `frameSerial` is the connection's frame
// counter; each frame takes the next value.
Bytes EncodeFrames(const Bytes& packed, int32_t kind, int32_t msgSerial, bool needReply,
                   int32_t* frameSerial);

// Cuts a byte stream into frames. It refuses, and the stream is dead from then on: a length
// word outside 57..4056 (as soon as the word has arrived), a bad checksum on a frame that
// carries one, and nDataLen other than nFrameLen - 56.
class FrameReader {
 public:
  enum class Status { kNeedMore, kFrame, kError };

  void Feed(const uint8_t* data, size_t n) { m_stream.insert(m_stream.end(), data, data + n); }
  // The next whole frame; kError with `error` set when the stream breaks a rule.
  Status Next(Frame* frame, std::string* error);
  size_t Buffered() const { return m_stream.size(); }

 private:
  Bytes m_stream;
  bool m_dead = false;
};

// A message joined from its fragments.
struct JoinedMessage {
  int32_t msgSerial = 0;
  bool needReply = false;
  Bytes packed;
};

// Joins a client's frames into messages. A client sends only kind 1 with serials and fragment
// numbers above 0, and the fragments of one message in order before the next message;
// anything else is refused.
class MessageJoiner {
 public:
  static constexpr size_t kMaxMessage = 1 << 20;  // far above the longest request

  enum class Status { kPartial, kMessage, kError };
  Status Add(const Frame& frame, JoinedMessage* message, std::string* error);

 private:
  JoinedMessage m_joining;
  int32_t m_fragments = 0;  // 0: no message being joined
};

}  // namespace testserver
