// Base64 of RFC 4648 (standard alphabet, "=" padding). The proxy handshake encodes its
// Basic credentials with the byte-array form, which writes no line breaks.
#pragma once

#include <string>
#include <vector>

#include "port/win32_types.h"

class CBase64Coding {
 public:
  virtual ~CBase64Coding() = default;

  // Text form: "\r\n" after every 72 encoded characters. Returns 1.
  virtual int Encode(const std::vector<BYTE>& in, std::string& out) const;
  // Byte-array form: the encoded characters on one line. Returns 1.
  virtual int Encode(const std::vector<BYTE>& in, std::vector<BYTE>& out) const;
};
