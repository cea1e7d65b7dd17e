/*
 * Checks the block cipher against published answers for its three key lengths, then the data
 * functions built on it. A cipher object must be given a key with MakeKey before it can encipher
 * or decipher. The data functions are called twice, first with a null output to learn the size and
 * then with a buffer of that size. The plaintext block is shared by the tests and is never
 * changed.
 */
#include <gtest/gtest.h>

#include <vector>

#include "net/ombpack/CRijndael.h"
#include "tests/net/support/Hex.h"

using nettest::FromHex;
using nettest::ToHex;

namespace {
struct KnownAnswer {
  int bits;
  const char* key;
  const char* cipher;
};
// FIPS-197 appendix C: plaintext 00112233445566778899aabbccddeeff under keys 000102...
constexpr KnownAnswer kFips[] = {
    {128, "000102030405060708090a0b0c0d0e0f", "69c4e0d86a7b0430d8cdb78070b4c55a"},
    {192, "000102030405060708090a0b0c0d0e0f1011121314151617", "dda97ca4864cdfe06eaf70a0ec0d7191"},
    {256, "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f", "8ea2b7ca516745bfeafc49904b496089"},
};
const std::vector<BYTE> kPlain = FromHex("00112233445566778899aabbccddeeff");
}  // namespace

TEST(CRijndael, FipsKnownAnswersInBothDirections) {
  for (const auto& c : kFips) {
    CRijndael aes;
    const auto key = FromHex(c.key);
    ASSERT_TRUE(aes.MakeKey(key.data(), c.bits));
    BYTE out[16], back[16];
    aes.EncryptBlock(kPlain.data(), out);
    EXPECT_EQ(ToHex(out, 16), c.cipher) << c.bits;
    aes.DecryptBlock(out, back);
    EXPECT_EQ(ToHex(back, 16), ToHex(kPlain)) << c.bits;
  }
}

TEST(CRijndael, OnlyTheFirstSixteenKeyBytesCountAt128Bits) {
  // Fills everything behind the first 16 bytes with 0xEE. If MakeKey read further than the bit
  // count allows, the answer would differ from the published one.
  std::vector<BYTE> block(128, 0xEE);
  const auto head = FromHex(kFips[0].key);
  std::copy(head.begin(), head.end(), block.begin());
  CRijndael aes;
  ASSERT_TRUE(aes.MakeKey(block.data(), 128));
  BYTE out[16];
  aes.EncryptBlock(kPlain.data(), out);
  EXPECT_EQ(ToHex(out, 16), kFips[0].cipher);
}

TEST(CRijndael, RefusesOtherKeyLengths) {
  const std::vector<BYTE> key(32, 1);
  // 160 bits is a valid Rijndael key length but not an AES one, and it is refused as well.
  for (int bits : {0, 64, 127, 160, 512}) {
    CRijndael aes;
    EXPECT_FALSE(aes.MakeKey(key.data(), bits)) << bits;
    EXPECT_FALSE(aes.IsKeyed());
  }
}

TEST(CRijndael, DataSizesPaddingAndRoundTrip) {
  CRijndael aes;
  const auto key = FromHex(kFips[0].key);
  ASSERT_TRUE(aes.MakeKey(key.data(), 128));
  struct Case {
    int length, outLength;
  };
  // The output is (length / 16 + 1) * 16 bytes, so a whole number of blocks still gains one: 15
  // gives 16, but 16 gives 32.
  for (const Case c : {Case{0, 16}, Case{15, 16}, Case{16, 32}, Case{17, 32}, Case{48, 64}}) {
    std::vector<BYTE> in(c.length);
    for (int i = 0; i < c.length; ++i) in[i] = static_cast<BYTE>(i * 7 + 1);
    int outLength = -1;
    aes.EncryptData(in.data(), c.length, nullptr, &outLength);
    EXPECT_EQ(outLength, c.outLength) << c.length;
    // The 0xCD filling exposes bytes that are never written; a zeroed buffer would hide a missing
    // final block.
    std::vector<BYTE> out(outLength, 0xCD);
    aes.EncryptData(in.data(), c.length, out.data(), &outLength);
    if (c.length % 16 == 0) {
      // The block that carries nothing is zeros, never stale memory.
      EXPECT_EQ(std::vector<BYTE>(out.end() - 16, out.end()), std::vector<BYTE>(16, 0)) << c.length;
    } else {
      // A partial last block is the tail followed by zeros, enciphered.
      BYTE padded[16] = {}, expected[16];
      std::copy(in.end() - c.length % 16, in.end(), padded);
      // Comparing with a single enciphered block works because the last block does not depend on
      // the one before it. For length 17 it is one data byte and 15 zeros.
      aes.EncryptBlock(padded, expected);
      EXPECT_EQ(ToHex(out.data() + outLength - 16, 16), ToHex(expected, 16)) << c.length;
    }
    int backLength = 0;
    aes.DecryptData(out.data(), outLength, nullptr, &backLength);
    // Deciphering 64 bytes asks for 80, so the output buffer has to be larger than the data that
    // comes back.
    EXPECT_EQ(backLength, outLength + 16);  // the size rule is the same in both directions
    std::vector<BYTE> back(backLength);
    aes.DecryptData(out.data(), outLength, back.data(), &backLength);
    // The padding does not record the original length, so the caller must know it and cut the
    // result itself.
    EXPECT_EQ(std::vector<BYTE>(back.begin(), back.begin() + c.length), in) << c.length;
  }
}
