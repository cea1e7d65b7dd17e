// The server's codec against answers computed outside it: the CRC check value, the FIPS-197
// AES vector, and the golden frames of the version check and its reply.
#include <gtest/gtest.h>

#include "tests/tools/testserver/support/TestKeys.h"
#include "tools/testserver/Crc32.h"
#include "tools/testserver/FrameCodec.h"
#include "tools/testserver/Packager.h"
#include "tools/testserver/PlainMessage.h"

namespace testserver {
namespace {

using testing::FromHex;
using testing::TestKey;

// The first word counts the bytes after it: 0x8c is 140, and the whole frame has 144. The spaces
// only group the digits, and FromHex passes over them.
const char kVersionRequestFrame[] =
    "8c000000 01000000 01000000 01000000 d730d7d3 00000000 00000000 01000000"
    "01000000 01000000 00000000 01000000 00000000 00000000 54000000"
    "00010000 30000000 00000000 00000000 40000000"
    "8bd7c82bf357e8c6dabdb0b8bbb8b303 f0f90c6f4c7a775daf8b6ee826aa637d"
    "c6a13b37878f5b826f4f8162a1c8d879 00000000000000000000000000000000";

// Here 0x9c is 156, for a frame of 160 bytes. The start-up test in loopback_test.cpp spells out
// the same bytes, so a change of the format has to reach both places.
const char kVersionReplyFrame[] =
    "9c000000 02000000 01000000 01000000 a8c62d68 00000000 00000000 01000000"
    "01000000 01000000 00000000 00000000 00000000 00000000 64000000"
    "00010000 4c000000 00000000 00000000 50000000"
    "9b3b20f61d2f29806efa750e444587a1 341873a38f14deb1ba53091008fb57b5"
    "fd23ad2939a5aa74bdc5f9eb3e01ed6b e37cd363dd7c87a09aff0e3e60e09c82"
    "c6a13b37878f5b826f4f8162a1c8d879";

// Words are little-endian, so the 1 in byte 0 makes the first word, the major version, 1; the
// minor version in the next word stays 0.
Bytes VersionReplyBody() {
  Bytes body(28, 0);
  body[0] = 1;
  return body;
}

TEST(KnownAnswer, CrcCheckValue) {
  const char text[] = "123456789";
  // The length is given by hand because sizeof text would count the closing NUL as a tenth byte.
  EXPECT_EQ(Crc32(reinterpret_cast<const uint8_t*>(text), 9), 0xCBF43926u);
  EXPECT_EQ(Crc32(reinterpret_cast<const uint8_t*>(text), 0), 0u);
}

// The published answer holds for one key only, so this test also pins TestKey(): with another key
// it fails together with the golden frames.
TEST(KnownAnswer, AesFips197AppendixC1) {
  const AesEcb aes(TestKey());
  const Bytes plain = FromHex("00112233445566778899aabbccddeeff");
  Bytes cipher(16), back(16);
  ASSERT_TRUE(aes.Encrypt(plain.data(), 16, cipher.data()));
  EXPECT_EQ(cipher, FromHex("69c4e0d86a7b0430d8cdb78070b4c55a"));
  ASSERT_TRUE(aes.Decrypt(cipher.data(), 16, back.data()));
  EXPECT_EQ(back, plain);
}

TEST(KnownAnswer, EncodesTheGoldenVersionRequestAndReply) {
  const Packager packager(TestKey());
  int32_t frameSerial = 0;
  EXPECT_EQ(EncodeFrames(packager.Pack(EncodePlain(201001, {}), false), kFrameKindMessage, 1, true, &frameSerial),
            FromHex(kVersionRequestFrame));
  // Both golden frames are the first of their connection, so the reply starts from 0 again and not
  // from what the request left in the counter.
  frameSerial = 0;
  EXPECT_EQ(EncodeFrames(packager.Pack(EncodePlain(10, VersionReplyBody()), false), kFrameKindReply, 1, false,
                         &frameSerial),
            FromHex(kVersionReplyFrame));
}

// Takes the way in step by step: bytes to a frame, frames to a joined message, then the packed
// layers, then the plain message. Each step is asserted because the next one uses its result.
TEST(KnownAnswer, DecodesTheGoldenVersionRequest) {
  const Bytes wire = FromHex(kVersionRequestFrame);
  FrameReader reader;
  reader.Feed(wire.data(), wire.size());
  Frame frame;
  std::string error;
  ASSERT_EQ(reader.Next(&frame, &error), FrameReader::Status::kFrame) << error;
  MessageJoiner joiner;
  JoinedMessage message;
  ASSERT_EQ(joiner.Add(frame, &message, &error), MessageJoiner::Status::kMessage) << error;
  EXPECT_EQ(message.msgSerial, 1);
  EXPECT_TRUE(message.needReply);
  auto plain = Packager(TestKey()).Unpack(message.packed, &error);
  ASSERT_TRUE(plain) << error;
  auto decoded = DecodePlain(*plain, &error);
  ASSERT_TRUE(decoded) << error;
  EXPECT_EQ(decoded->id, 201001);
  EXPECT_TRUE(decoded->body.empty());
}

}  // namespace
}  // namespace testserver
