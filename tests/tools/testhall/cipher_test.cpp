/*
 * Checks HallCipher against a published AES-128 result, then its padding, its round trip and its
 * refusal of input that isn't whole blocks.
 */
#include <gtest/gtest.h>

#include "tests/tools/testhall/support/HallTestSupport.h"
#include "tools/testhall/HallCipher.h"

namespace {

using halltest::Bytes;

TEST(HallCipher, EnciphersWithTheFirstSixteenKeyBytesAsAes128) {
  // FIPS-197 appendix C.1: only the first 16 of the 128 key bytes may take part.
  const std::vector<BYTE> key = halltest::TestHallKey();
  const testhall::HallCipher cipher(key.data());
  Bytes plain;
  // Gives the bytes 00, 11, 22 up to FF; the last is 15 * 0x11 = 255 and still fits a byte.
  for (int i = 0; i < 16; ++i) plain.push_back(static_cast<BYTE>(i * 0x11));
  EXPECT_EQ(halltest::HexOf(cipher.Encipher(plain)), "69c4e0d86a7b0430d8cdb78070b4c55a");
}

TEST(HallCipher, PadsToWholeBlocksAndRoundTrips) {
  const std::vector<BYTE> key = halltest::TestHallKey();
  const testhall::HallCipher cipher(key.data());
  for (size_t size : {1u, 15u, 16u, 17u, 2548u}) {
    Bytes plain(size);
    for (size_t i = 0; i < size; ++i) plain[i] = static_cast<BYTE>(i * 7 + 1);
    const Bytes sealed = cipher.Encipher(plain);
    EXPECT_EQ(sealed.size() % 16, 0u) << size;
    // Sizes round up to 16: 17 becomes 32 and 2548 becomes 2560, while 16 gains no extra block.
    // The padding is zeros and carries no length, so a reader must know the plain size.
    EXPECT_EQ(sealed.size(), (size + 15) / 16 * 16) << size;
    Bytes opened;
    ASSERT_TRUE(cipher.Decipher(sealed, &opened)) << size;
    EXPECT_EQ(Bytes(opened.begin(), opened.begin() + size), plain) << size;
    EXPECT_EQ(Bytes(opened.begin() + size, opened.end()), Bytes(opened.size() - size, 0)) << size;
  }
}

TEST(HallCipher, RefusesAPartialBlock) {
  const std::vector<BYTE> key = halltest::TestHallKey();
  const testhall::HallCipher cipher(key.data());
  Bytes opened = {9};
  EXPECT_FALSE(cipher.Decipher(Bytes(33, 0), &opened));
  // A refusal leaves the output as it was, while empty input succeeds and clears it.
  EXPECT_EQ(opened, Bytes{9});
  EXPECT_TRUE(cipher.Decipher(Bytes(), &opened));
  EXPECT_TRUE(opened.empty());
}

}  // namespace
