/*
 * Turns packed messages into frames and incoming bytes back into messages. On the way in,
 * FrameReader::Next takes whole frames off the buffered stream, and MessageJoiner::Add appends
 * their data until a fragment flagged as last completes the message. Both keep state between
 * calls, so each connection needs its own pair, and its frames must be passed on in order of
 * arrival.
 */
#include "tools/testserver/FrameCodec.h"

#include <algorithm>

#include "tools/testserver/Crc32.h"

namespace testserver {

// With 9000 packed bytes and a counter at 7, this writes chunks of 4000, 4000 and 1000 bytes as
// fragments 1, 2 and 3 with frame serials 8, 9 and 10; only the third is flagged last. An empty
// message gives no frame and leaves the counter alone.
Bytes EncodeFrames(const Bytes& packed, int32_t kind, int32_t msgSerial, bool needReply,
                   int32_t* frameSerial) {
  Bytes out;
  int32_t fragment = 0;
  for (size_t offset = 0; offset < packed.size(); offset += kMaxChunk) {
    const size_t n = std::min<size_t>(kMaxChunk, packed.size() - offset);
    FRAME_PREFIX prefix;
    prefix.nFrameLen = kHeadLen + static_cast<int32_t>(n);
    prefix.head.nKind = kind;
    prefix.head.nFrameSerial = ++*frameSerial;
    prefix.head.nMsgSerial = msgSerial;
    prefix.head.nFragIndex = ++fragment;
    prefix.head.bLastFrag = offset + n == packed.size() ? 1 : 0;
    prefix.head.bNeedReply = needReply ? 1 : 0;
    prefix.head.nDataLen = static_cast<int32_t>(n);
    const size_t start = out.size();
    PutBytes(out, &prefix, sizeof prefix);
    out.insert(out.end(), packed.begin() + offset, packed.begin() + offset + n);
    // FrameCrc counts both checksum words as zero, so they can be filled in afterwards. The bCRC
    // of 1 is what makes a reader check dwCRC.
    const uint32_t crc = FrameCrc(out.data() + start, sizeof prefix + n);
    SetInt(out, start + offsetof(FRAME_PREFIX, head.bCRC), 1);
    SetInt(out, start + offsetof(FRAME_PREFIX, head.dwCRC), static_cast<int32_t>(crc));
  }
  return out;
}

// Takes at most one frame per call, so after feeding, the caller repeats it until kNeedMore, which
// leaves the buffered bytes in place.
FrameReader::Status FrameReader::Next(Frame* frame, std::string* error) {
  if (m_dead) {
    *error = "stream already refused";
    return Status::kError;
  }
  if (m_stream.size() < 4) return Status::kNeedMore;
  const int32_t frameLen = GetInt(m_stream.data());
  // Checked before waiting for the rest, so a huge length cannot keep the stream buffering, and a
  // negative one never reaches the cast below.
  if (frameLen < kMinFrameLen || frameLen > kMaxFrameLen) {
    m_dead = true;
    *error = "frame length " + std::to_string(frameLen) + " outside 57..4056";
    return Status::kError;
  }
  // The length word does not count itself: a length of 57 takes 61 bytes off the stream and
  // carries 1 byte of data.
  const size_t total = 4 + static_cast<size_t>(frameLen);
  if (m_stream.size() < total) return Status::kNeedMore;

  std::memcpy(&frame->head, m_stream.data() + 4, sizeof frame->head);
  if (frame->head.bCRC != 0) {
    const uint32_t crc = FrameCrc(m_stream.data(), total);
    if (crc != frame->head.dwCRC) {
      m_dead = true;
      *error = "bad checksum";
      return Status::kError;
    }
  }
  if (frame->head.nDataLen != frameLen - kHeadLen) {
    m_dead = true;
    *error = "data length " + std::to_string(frame->head.nDataLen) + " in a frame of length " +
             std::to_string(frameLen);
    return Status::kError;
  }
  frame->data.assign(m_stream.begin() + sizeof(FRAME_PREFIX), m_stream.begin() + total);
  m_stream.erase(m_stream.begin(), m_stream.begin() + total);
  return Status::kFrame;
}

MessageJoiner::Status MessageJoiner::Add(const Frame& frame, JoinedMessage* message,
                                         std::string* error) {
  const OMB_FRAME_HEAD& h = frame.head;
  if (h.nKind != kFrameKindMessage) {
    *error = "frame kind " + std::to_string(h.nKind) + " from a client";
    return Status::kError;
  }
  if (h.nMsgSerial <= 0 || h.nFragIndex <= 0) {
    *error = "message serial " + std::to_string(h.nMsgSerial) + ", fragment " +
             std::to_string(h.nFragIndex);
    return Status::kError;
  }
  const bool starts = m_fragments == 0;
  // After fragment 2 of message 5 only fragment 3 of message 5 fits; with nothing being joined,
  // only a fragment 1 does.
  if ((starts && h.nFragIndex != 1) ||
      (!starts && (h.nMsgSerial != m_joining.msgSerial || h.nFragIndex != m_fragments + 1))) {
    *error = "fragment " + std::to_string(h.nFragIndex) + " of message " + std::to_string(h.nMsgSerial) +
             " out of order";
    return Status::kError;
  }
  if (starts) {
    m_joining = JoinedMessage{h.nMsgSerial, h.bNeedReply != 0, {}};
  }
  // Tested before appending, so the joined bytes never exceed the limit.
  if (m_joining.packed.size() + frame.data.size() > kMaxMessage) {
    *error = "message longer than " + std::to_string(kMaxMessage) + " bytes";
    return Status::kError;
  }
  m_joining.packed.insert(m_joining.packed.end(), frame.data.begin(), frame.data.end());
  ++m_fragments;
  if (h.bLastFrag == 0) return Status::kPartial;
  *message = std::move(m_joining);
  // The move leaves the old contents unspecified, hence the reset; a fragment count of 0 lets the
  // next frame start a message.
  m_joining = {};
  m_fragments = 0;
  return Status::kMessage;
}

}  // namespace testserver
