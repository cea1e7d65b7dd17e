/*
 * Checks that packing and unpacking give back the same bytes, and that unpacking answers null for
 * damaged data or a size limit that does not fit.
 */
#include "engine/Compression.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

namespace Tarvex {
namespace {

// `length` goes in as the size the caller allows and comes back as the size unpacked. The caller
// owns both buffers, and empty input still yields a non-null one each time.
std::vector<BYTE> RoundTrip(const std::vector<BYTE>& input) {
  DWORD packedLength = 0;
  std::unique_ptr<BYTE[]> packed(CompressData(packedLength, input.data(), static_cast<DWORD>(input.size())));
  EXPECT_TRUE(packed);
  EXPECT_GT(packedLength, 0u);
  DWORD length = static_cast<DWORD>(input.size());
  std::unique_ptr<BYTE[]> plain(UncompressData(length, packed.get(), packedLength));
  EXPECT_TRUE(plain);
  return std::vector<BYTE>(plain.get(), plain.get() + length);
}

TEST(CompressionTest, RoundTripsEmptyRepetitiveAndIncompressibleData) {
  std::vector<BYTE> noise(5000);
  // The fixed seed makes the noise the same in each run.
  std::mt19937 random(7);
  for (BYTE& b : noise) b = static_cast<BYTE>(random());
  const std::vector<std::vector<BYTE>> inputs = {{}, std::vector<BYTE>(10000, 'a'), noise};
  for (const auto& input : inputs) EXPECT_EQ(RoundTrip(input), input) << input.size() << " bytes";
}

TEST(CompressionTest, UncompressRefusesCorruptOrOversizedData) {
  std::vector<BYTE> input(1000, 'z');
  DWORD packedLength = 0;
  std::unique_ptr<BYTE[]> packed(CompressData(packedLength, input.data(), 1000));
  ASSERT_TRUE(packed);

  DWORD length = 1000;
  std::vector<BYTE> corrupt(packed.get(), packed.get() + packedLength);
  // XOR with a non-zero mask is certain to change the byte.
  corrupt[packedLength / 2] ^= 0x5a;
  corrupt[packedLength - 1] ^= 0xff;
  EXPECT_EQ(UncompressData(length, corrupt.data(), packedLength), nullptr);
  EXPECT_EQ(length, 0u);

  length = 999;  // the data is longer than the caller expects
  EXPECT_EQ(UncompressData(length, packed.get(), packedLength), nullptr);

  // Refused for the limit alone: the packed data is intact and holds just 1000 bytes.
  length = kMaxUncompressedSize + 1;
  EXPECT_EQ(UncompressData(length, packed.get(), packedLength), nullptr);
}

}  // namespace
}  // namespace Tarvex
