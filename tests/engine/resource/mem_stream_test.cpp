/*
 * Checks how a growing byte buffer tracks capacity, length and cursor.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/CMemStream.h"

using Tarvex::CMemStream;

TEST(MemStream, GrowsByDoublingAndKeepsBytes) {
  CMemStream s;
  std::string forty(40, 'x');
  EXPECT_EQ(s.Write(forty.data(), 40), 40u);
  EXPECT_EQ(s.GetCapacity(), 64u);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(s.GetAt(0)), 40), forty);
  std::string more(100, 'y');
  s.Write(more.data(), 100);
  EXPECT_EQ(s.GetLength(), 140u);
  // 140 bytes do not fit 128, so doubling goes on to 256.
  EXPECT_EQ(s.GetCapacity(), 256u);
  EXPECT_EQ(*s.GetAt(39), 'x');
  EXPECT_EQ(*s.GetAt(40), 'y');
}

TEST(MemStream, GetAtBounds) {
  CMemStream s;
  s.Write("abc", 3);
  // The offset equal to the length is still a valid position; one further is null.
  EXPECT_NE(s.GetAt(3), nullptr);
  EXPECT_EQ(s.GetAt(4), nullptr);
}

TEST(MemStream, CursorStaysInsideWrittenBytes) {
  CMemStream s;
  s.Write("abcdef", 6);
  s.Skip(1000);
  EXPECT_EQ(s.GetCursorOffset(), 6u) << "Skip stops at the end";
  s.Write("gh", 2);
  EXPECT_EQ(s.GetLength(), 8u);

  s.Seek(2);
  std::string big(60, 'z');
  s.Write(big.data(), 60);  // grows while writing in the middle
  // Writing 60 bytes from offset 2 ends at 62, replacing the old tail and keeping "ab".
  EXPECT_EQ(s.GetLength(), 62u);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(s.GetAt(0)), 3), "abz");
  s.Seek(1000);
  EXPECT_EQ(s.GetCursorOffset(), 62u);

  s.Reset();
  EXPECT_EQ(s.GetLength(), 0u);
  EXPECT_EQ(s.GetAt(1), nullptr);
}
