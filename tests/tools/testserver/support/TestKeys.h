// The key the known answers were computed with: block 2 of a test key table begins
// 00 01 02 ... 0F. Never a deployment key.
#pragma once

#include <string>

#include "tools/testserver/AesEcb.h"
#include "tools/testserver/Bytes.h"

namespace testserver::testing {

inline AesEcb::Key TestKey() {
  AesEcb::Key key{};
  for (size_t i = 0; i < key.size(); ++i) key[i] = static_cast<uint8_t>(i);
  return key;
}

// A secrets file's text whose socket key table has TestKey() at the start of block 2.
inline std::string TestSecretsText() {
  std::string table(1024, '0');
  static const char kHex[] = "0123456789abcdef";
  for (int i = 0; i < 16; ++i) {
    table[2 * (256 + i)] = kHex[i >> 4];
    table[2 * (256 + i) + 1] = kHex[i & 15];
  }
  return "[SECRETS]\nSocketKeyTable=" + table + "\nHallKey=" + std::string(256, '1') +
         "\nVSign=abcdefgh12345678\n";
}

inline Bytes FromHex(const std::string& text) {
  Bytes out;
  int high = -1;
  for (char c : text) {
    int v = -1;
    if (c >= '0' && c <= '9') v = c - '0';
    else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
    if (v < 0) continue;  // spaces and line breaks
    if (high < 0) {
      high = v;
    } else {
      out.push_back(static_cast<uint8_t>(high << 4 | v));
      high = -1;
    }
  }
  return out;
}

}  // namespace testserver::testing
