/*
 * Checks the Base64 encoder in its two output forms, chosen by the type of the output argument: a
 * string gets line breaks, a byte vector gets one unbroken run. Short inputs must give the same
 * characters in both.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/ombpack/CBase64Coding.h"

namespace {
std::vector<BYTE> Of(const std::string& s) { return {s.begin(), s.end()}; }
}  // namespace

TEST(CBase64Coding, Rfc4648Vectors) {
  const std::pair<const char*, const char*> kVectors[] = {
      {"", ""},          {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
  };
  CBase64Coding coder;
  for (const auto& [in, expected] : kVectors) {
    std::string text;
    std::vector<BYTE> bytes;
    EXPECT_EQ(coder.Encode(Of(in), text), 1);
    EXPECT_EQ(coder.Encode(Of(in), bytes), 1);
    EXPECT_EQ(text, expected);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), expected);
  }
}

TEST(CBase64Coding, TextFormBreaksLinesAfter72CharactersByteFormNever) {
  CBase64Coding coder;
  std::string text;
  coder.Encode(std::vector<BYTE>(54, 'a'), text);
  EXPECT_EQ(text.size(), 74u);
  EXPECT_EQ(text.substr(72), "\r\n");
  // 55 bytes encode to 76 characters: 72, a break, then 4 with no break after the unfinished line,
  // 78 in all. The reused string also shows that Encode replaces earlier content.
  coder.Encode(std::vector<BYTE>(55, 'a'), text);
  EXPECT_EQ(text.size(), 78u);
  EXPECT_EQ(text.substr(72, 2), "\r\n");

  std::vector<BYTE> bytes;
  coder.Encode(std::vector<BYTE>(300, 'a'), bytes);
  EXPECT_EQ(bytes.size(), 400u);
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()).find('\n'), std::string::npos);
}
