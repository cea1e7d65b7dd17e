/*
 * Exercises the server's wire layer in memory, with no socket: encoding into frames, reading
 * frames back, joining fragments into messages, and the opening greeting. ReadAll runs whole
 * buffers through a FrameReader, and MakeFrame makes one frame whose head can be changed while its
 * checksum stays right. Fragment skips the wire and fills a Frame for MessageJoiner directly.
 * Readers and joiners carry state from call to call, so each refused case gets a new one.
 */
#include <gtest/gtest.h>

#include "tools/testserver/Crc32.h"
#include "tools/testserver/FrameCodec.h"
#include "tools/testserver/Greeting.h"

namespace testserver {
namespace {

// Stops at the first status other than kFrame, so a refused frame and an incomplete one both just
// end the list.
std::vector<Frame> ReadAll(const Bytes& wire) {
  FrameReader reader;
  reader.Feed(wire.data(), wire.size());
  std::vector<Frame> frames;
  Frame frame;
  std::string error;
  while (reader.Next(&frame, &error) == FrameReader::Status::kFrame) frames.push_back(frame);
  return frames;
}

// One frame of kind 1 with `n` data bytes and the given head changes, its CRC made after them.
Bytes MakeFrame(size_t n, void (*edit)(OMB_FRAME_HEAD&) = nullptr) {
  // n may be at most 4000: more would be cut into several frames, while the checksum below is
  // taken over the buffer as one.
  int32_t frameSerial = 0;
  Bytes wire = EncodeFrames(Bytes(n, 0x33), kFrameKindMessage, 1, true, &frameSerial);
  if (edit != nullptr) {
    OMB_FRAME_HEAD head;
    std::memcpy(&head, wire.data() + 4, sizeof head);
    edit(head);
    head.bCRC = 0;
    head.dwCRC = 0;
    std::memcpy(wire.data() + 4, &head, sizeof head);
    // The order matters: the edit comes first, then bCRC = 1, and FrameCrc runs while dwCRC is
    // still zero. The checksum then fits the edited head, so a refusal comes from the edited
    // field.
    SetInt(wire, offsetof(FRAME_PREFIX, head.bCRC), 1);
    SetInt(wire, offsetof(FRAME_PREFIX, head.dwCRC), static_cast<int32_t>(FrameCrc(wire.data(), wire.size())));
  }
  return wire;
}

TEST(FrameCodec, CutsMessagesIntoChunksOfAtMost4000) {
  struct Case {
    size_t packed;
    std::vector<int32_t> chunks;
  } const kCases[] = {
      {1, {1}}, {4000, {4000}}, {4001, {4000, 1}}, {8000, {4000, 4000}}, {8001, {4000, 4000, 1}},
  };
  for (const auto& c : kCases) {
    Bytes packed(c.packed);
    // The pattern repeats every 256 bytes, which does not divide 4000, so swapped chunks would
    // show: byte 0 is 0, byte 4000 is 28000 mod 256 = 96.
    for (size_t i = 0; i < packed.size(); ++i) packed[i] = static_cast<uint8_t>(i * 7);
    // Holds the last serial used: from 5, the three frames of 8001 bytes get 6, 7 and 8, and 8 is
    // left here.
    int32_t frameSerial = 5;
    const auto frames = ReadAll(EncodeFrames(packed, kFrameKindReply, 9, false, &frameSerial));
    ASSERT_EQ(frames.size(), c.chunks.size()) << c.packed;
    Bytes joined;
    for (size_t i = 0; i < frames.size(); ++i) {
      const auto& h = frames[i].head;
      EXPECT_EQ(h.nDataLen, c.chunks[i]);
      EXPECT_EQ(h.nFrameSerial, static_cast<int32_t>(6 + i));
      EXPECT_EQ(h.nMsgSerial, 9);
      EXPECT_EQ(h.nFragIndex, static_cast<int32_t>(i + 1));
      EXPECT_EQ(h.bLastFrag, i + 1 == frames.size() ? 1 : 0);
      EXPECT_EQ(h.bCRC, 1);
      joined.insert(joined.end(), frames[i].data.begin(), frames[i].data.end());
    }
    EXPECT_EQ(joined, packed);
    EXPECT_EQ(frameSerial, static_cast<int32_t>(5 + c.chunks.size()));
  }
}

TEST(FrameReader, RefusesALengthOutOfRangeAsSoonAsItsWordArrives) {
  // A length is the data size plus 56, so 56 means no data and 4057 one byte too many. Only this
  // word is fed, so the reader must give kError without waiting for the rest.
  for (int32_t length : {-1, 0, 24, 56, 4057, 100000}) {
    FrameReader reader;
    Bytes word;
    PutInt(word, length);
    reader.Feed(word.data(), 4);
    Frame frame;
    std::string error;
    EXPECT_EQ(reader.Next(&frame, &error), FrameReader::Status::kError) << length;
  }
  for (size_t n : {1u, 4000u}) EXPECT_EQ(ReadAll(MakeFrame(n)).size(), 1u) << n;  // lengths 57 and 4056
}

TEST(FrameReader, ChecksTheChecksumAndTheDataLength) {
  Bytes wire = MakeFrame(10);
  wire.back() ^= 1;
  EXPECT_TRUE(ReadAll(wire).empty());

  Bytes unchecked = MakeFrame(10);
  SetInt(unchecked, offsetof(FRAME_PREFIX, head.bCRC), 0);
  SetInt(unchecked, offsetof(FRAME_PREFIX, head.dwCRC), 0x1234);
  unchecked.back() ^= 1;
  EXPECT_EQ(ReadAll(unchecked).size(), 1u);  // a frame without a checksum is taken as it is

  // Ten data bytes that claim to be nine; MakeFrame renews the checksum, so only the length
  // disagrees.
  EXPECT_TRUE(ReadAll(MakeFrame(10, [](OMB_FRAME_HEAD& h) { h.nDataLen = 9; })).empty());
}

TEST(FrameReader, JoinsFramesAcrossReadsAndSplitsFramesOfOneRead) {
  Bytes two = MakeFrame(100);
  // Both calls start their serial counter at 0, so both frames carry the same frame serial; the
  // reader takes them all the same.
  const Bytes second = MakeFrame(3000);
  two.insert(two.end(), second.begin(), second.end());
  EXPECT_EQ(ReadAll(two).size(), 2u);

  FrameReader reader;
  Frame frame;
  std::string error;
  size_t frames = 0;
  for (uint8_t byte : two) {
    reader.Feed(&byte, 1);
    while (reader.Next(&frame, &error) == FrameReader::Status::kFrame) ++frames;
  }
  EXPECT_EQ(frames, 2u);
  EXPECT_EQ(reader.Buffered(), 0u);
}

Frame Fragment(int32_t kind, int32_t serial, int32_t index, bool last) {
  Frame f;
  f.head.nKind = kind;
  f.head.nMsgSerial = serial;
  f.head.nFragIndex = index;
  f.head.bLastFrag = last ? 1 : 0;
  f.head.bNeedReply = 1;
  // The data names its own serial and index, so the joined bytes show which fragments went in and
  // in what order.
  f.data = {static_cast<uint8_t>(serial), static_cast<uint8_t>(index)};
  return f;
}

TEST(MessageJoiner, JoinsFragmentsInOrder) {
  MessageJoiner joiner;
  JoinedMessage message;
  std::string error;
  EXPECT_EQ(joiner.Add(Fragment(1, 4, 1, false), &message, &error), MessageJoiner::Status::kPartial);
  EXPECT_EQ(joiner.Add(Fragment(1, 4, 2, false), &message, &error), MessageJoiner::Status::kPartial);
  ASSERT_EQ(joiner.Add(Fragment(1, 4, 3, true), &message, &error), MessageJoiner::Status::kMessage);
  EXPECT_EQ(message.msgSerial, 4);
  EXPECT_TRUE(message.needReply);
  EXPECT_EQ(message.packed, (Bytes{4, 1, 4, 2, 4, 3}));
  // A finished message leaves the joiner ready for the next, starting again at fragment 1.
  EXPECT_EQ(joiner.Add(Fragment(1, 5, 1, true), &message, &error), MessageJoiner::Status::kMessage);
}

TEST(MessageJoiner, RefusesWhatAClientNeverSends) {
  struct Case {
    const char* what;
    std::vector<Frame> frames;  // the last one is refused
  } const kCases[] = {
      {"a reply", {Fragment(2, 1, 1, true)}},
      {"kind 0", {Fragment(0, 1, 1, true)}},
      {"serial 0", {Fragment(1, 0, 1, true)}},
      {"fragment 0", {Fragment(1, 1, 0, true)}},
      {"fragment 2 first", {Fragment(1, 1, 2, true)}},
      {"a fragment skipped", {Fragment(1, 1, 1, false), Fragment(1, 1, 3, true)}},
      {"a fragment repeated", {Fragment(1, 1, 1, false), Fragment(1, 1, 1, true)}},
      {"another message inside one", {Fragment(1, 1, 1, false), Fragment(1, 2, 1, true)}},
  };
  for (const auto& c : kCases) {
    MessageJoiner joiner;
    JoinedMessage message;
    std::string error;
    // The earlier fragments must be accepted, which pins the refusal on the last one; a case with
    // one frame skips this loop.
    for (size_t i = 0; i + 1 < c.frames.size(); ++i)
      ASSERT_EQ(joiner.Add(c.frames[i], &message, &error), MessageJoiner::Status::kPartial) << c.what;
    EXPECT_EQ(joiner.Add(c.frames.back(), &message, &error), MessageJoiner::Status::kError) << c.what;
  }
}

TEST(GreetingReader, TakesTheGreetingInPiecesAndLeavesTheRest) {
  Bytes wire = GreetingReader::Encode();
  ASSERT_EQ(wire.size(), 25u);
  wire.push_back(0x8c);  // the first byte of a frame
  GreetingReader reader;
  size_t used = 0;
  std::string error;
  EXPECT_EQ(reader.Feed(wire.data(), 10, &used, &error), GreetingReader::Status::kNeedMore);
  EXPECT_EQ(used, 10u);
  EXPECT_EQ(reader.Feed(wire.data() + 10, wire.size() - 10, &used, &error), GreetingReader::Status::kDone);
  // used counts this call only: 25 - 10 = 15 of the 16 bytes given, leaving the frame's first byte
  // to the caller.
  EXPECT_EQ(used, 15u);
}

TEST(GreetingReader, RefusesAnotherLengthOrText) {
  Bytes wrongLength;
  PutInt(wrongLength, 20);
  GreetingReader a;
  size_t used = 0;
  std::string error;
  EXPECT_EQ(a.Feed(wrongLength.data(), 4, &used, &error), GreetingReader::Status::kError);

  Bytes wrongText = GreetingReader::Encode();
  wrongText[5] = 'a';
  GreetingReader b;
  // The wrong byte is already among these 24, yet the refusal comes only with the 25th: the text
  // is judged when complete, a wrong length at once.
  EXPECT_EQ(b.Feed(wrongText.data(), 24, &used, &error), GreetingReader::Status::kNeedMore);
  EXPECT_EQ(b.Feed(wrongText.data() + 24, 1, &used, &error), GreetingReader::Status::kError);
}

}  // namespace
}  // namespace testserver
