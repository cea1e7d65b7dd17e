// AES-128 in ECB mode under one 16-byte key, from the system's crypto library: a second
// implementation beside the client's own cipher, so that a mistake in either shows.
#pragma once

#include <array>
#include <cstdint>

#include "tools/testserver/Bytes.h"

namespace testserver {

class AesEcb {
 public:
  static constexpr size_t kBlock = 16;
  using Key = std::array<uint8_t, 16>;

  explicit AesEcb(const Key& key) : m_key(key) {}

  // Enciphers or deciphers n bytes, n a multiple of 16; false only when the library fails.
  bool Encrypt(const uint8_t* in, size_t n, uint8_t* out) const { return Run(in, n, out, true); }
  bool Decrypt(const uint8_t* in, size_t n, uint8_t* out) const { return Run(in, n, out, false); }

 private:
  bool Run(const uint8_t* in, size_t n, uint8_t* out, bool encrypt) const;
  Key m_key;
};

}  // namespace testserver
