/*
 * Exercises the byte buffer's growth and its front and back operations, then checks the checksum
 * class against a fixed value and zlib's crc32. The random input comes from a fixed seed, so a
 * failing length fails again on the next run.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <random>
#include <vector>

#include "net/ombpack/CBuffer.h"
#include "net/ombpack/CCrc32.h"

TEST(CBuffer, GrowsInWholeKilobytesAndNeverShrinks) {
  CBuffer b;
  EXPECT_EQ(b.GetLength(), 0);
  EXPECT_EQ(b.GetData(0), nullptr);
  const std::vector<BYTE> k(1024, 7);
  b.Append("x", 1);
  EXPECT_EQ(b.GetCapacity(), 1024u);
  // 1 + 1024 = 1025 bytes no longer fit one kilobyte, so a second is added; the next two appends
  // reach 3073 bytes and need four.
  b.Append(k.data(), 1024);
  EXPECT_EQ(b.GetCapacity(), 2048u);
  b.Append(k.data(), 1024);
  b.Append(k.data(), 1024);
  EXPECT_EQ(b.GetCapacity(), 4096u);
  b.Clear();
  EXPECT_EQ(b.GetLength(), 0);
  EXPECT_EQ(b.GetCapacity(), 4096u);

  CBuffer fresh;
  // Clear on a buffer that never held anything still allocates the first kilobyte.
  fresh.Clear();
  EXPECT_EQ(fresh.GetCapacity(), 1024u);
}

TEST(CBuffer, PrependReadAndRemoveWorkFromTheFront) {
  CBuffer b;
  b.Append("cdef", 4);
  b.Prepend("ab", 2);
  ASSERT_EQ(b.GetLength(), 6);
  EXPECT_EQ(std::memcmp(b.GetData(), "abcdef", 6), 0);
  EXPECT_EQ(b.Remove(1), 1);
  char out[10] = {};
  // Asking for more than is held takes what is there, even beyond the capacity.
  EXPECT_EQ(b.Read(out, 5000), 5);
  EXPECT_STREQ(out, "bcdef");
  EXPECT_EQ(b.GetLength(), 0);
  b.Append("wxyz", 4);
  EXPECT_EQ(b.Remove(10), 4);
  EXPECT_EQ(b.GetData(1), nullptr);  // beyond the bytes held
}

TEST(CCrc32, MatchesTheCheckValueAndZlib) {
  EXPECT_EQ(CCrc32::Compute("123456789", 9), 0xCBF43926u);
  EXPECT_EQ(CCrc32::Compute("abc", 0), 0u);
  EXPECT_EQ(CCrc32::Compute(nullptr, 5), 0u);

  std::mt19937 rng(42);
  for (int n : {1, 3, 16, 1000, 4060}) {
    std::vector<BYTE> data(n);
    for (auto& byte : data) byte = static_cast<BYTE>(rng());
    const DWORD expected = static_cast<DWORD>(crc32(0, data.data(), n));
    EXPECT_EQ(CCrc32::Compute(data.data(), n), expected) << n;
    // The bare table step, split anywhere, composes to the same checksum.
    const DWORD first = CCrc32::Update(data.data(), n / 2, 0xFFFFFFFFu);
    // Update takes and returns the raw register: start it from all ones and invert only after the
    // last part. For n = 1 the first part is empty and must leave the register unchanged.
    EXPECT_EQ(~CCrc32::Update(data.data() + n / 2, n - n / 2, first), expected) << n;
  }
}
