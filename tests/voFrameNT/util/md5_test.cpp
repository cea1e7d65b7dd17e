/*
 * Checks the MD5 code against known digests and checks that its context can be fed in pieces. The
 * one-shot helper hashes a terminated text, while the other tests drive Init, Update and Final
 * themselves or read the state between updates. Digests are compared as lowercase hex.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "voFrameNT/Md5.h"

namespace {

std::string HexOf(const std::string& bytes) {
  // 32 digits and the terminator. The result is copied into the returned string before this buffer
  // goes away.
  char out[33];
  return MD5HexString(bytes.c_str(), out);
}

TEST(Md5, PublishedVectorsAndPaddingBoundaries) {
  struct Case {
    std::string text;
    const char* digest;
  };
  // Padding needs one marker byte and eight length bytes: 55 + 1 + 8 fills a block of 64 exactly,
  // while 56 spills into a second block.
  const Case kCases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
      // Lengths around the 56-byte padding limit and the block edge.
      {std::string(55, 'a'), "ef1772b6dff9a122358552954ad0df65"},
      {std::string(56, 'a'), "3b0c8ac703f828b04c6c197006d17218"},
      {std::string(63, 'a'), "b06521f39153d618550606be297466d5"},
      {std::string(64, 'a'), "014842d480b571495a4a0363793f7367"},
      {std::string(65, 'a'), "c743a45e0d2e6a95cb859adae0248435"},
      {"中文", "bcce109775e8e1972e9f5fcda3e12895"},  // hashed as its GBK bytes
  };
  for (const Case& c : kCases) EXPECT_EQ(HexOf(c.text), c.digest) << c.text.size();
}

TEST(Md5, UpdatesInUnevenPiecesMatchOneUpdate) {
  MD5_CONTEXT ctx;
  MD5Init(&ctx);
  const std::string chunk(997, 'a');  // odd pieces cross every block edge
  size_t done = 0;
  while (done < 1000000) {
    // 1003 pieces of 997 make 999991 bytes, so the last piece is 9 bytes long.
    const size_t take = std::min(chunk.size(), 1000000 - done);
    MD5Update(&ctx, chunk.data(), take);
    done += take;
  }
  MD5Final(&ctx);
  // Zeroed first because BytesToHexString appends to the text already there.
  char hex[33] = {};
  BytesToHexString(ctx.digest, 16, hex);
  EXPECT_STREQ(hex, "7707d6ae4e027c70eea2a935c2296f21");
}

TEST(Md5, StartStateContinuesAnEarlierDigest) {
  // Both lengths are whole blocks of 64, so nothing waits in the buffer and the four state words
  // carry everything needed to go on.
  const std::string first(64, 'x');
  const std::string second(128, 'y');
  MD5_CONTEXT whole;
  MD5Init(&whole);
  MD5Update(&whole, first.data(), first.size());
  uint32_t midway[4];
  std::memcpy(midway, whole.state, sizeof(midway));
  MD5Update(&whole, second.data(), second.size());

  MD5_CONTEXT resumed;
  MD5Init(&resumed, midway);
  // The count restarts at zero, so the states are compared before any final padding, which would
  // include the length.
  EXPECT_EQ(resumed.byteCount, 0u);
  MD5Update(&resumed, second.data(), second.size());
  EXPECT_EQ(std::memcmp(resumed.state, whole.state, sizeof(whole.state)), 0);
}

TEST(Md5, HexTextIsAppended) {
  char text[16] = "id:";
  const uint8_t bytes[] = {0x00, 0xab, 0x7f};
  BytesToHexString(bytes, 3, text);
  EXPECT_STREQ(text, "id:00ab7f");
}

}  // namespace
