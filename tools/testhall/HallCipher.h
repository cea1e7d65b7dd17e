// The cipher of the blocks exchanged with the client's windows: AES in ECB mode with the first
// 16 bytes of the 128-byte hall key (the network library's CEncrypter, flags AES and a
// direction), so the hall and the client cannot disagree on it.
#pragma once

#include <cstdint>
#include <vector>

#include "port/win32_types.h"

namespace testhall {

using Bytes = std::vector<BYTE>;

class HallCipher {
 public:
  static constexpr int kKeySize = 128;
  static constexpr int kBlockSize = 16;

  // Copies the key (kKeySize bytes).
  explicit HallCipher(const BYTE* key);

  // The block zero-padded to whole cipher blocks and enciphered: the client deciphers into
  // a buffer of the block's length and refuses a partial block. An empty block stays empty.
  Bytes Encipher(const Bytes& plain) const;
  // Deciphers a block of whole cipher blocks into `plain` (same length). False, with
  // `plain` untouched, for a length that is not a multiple of kBlockSize.
  bool Decipher(const Bytes& cipher, Bytes* plain) const;

 private:
  BYTE m_key[kKeySize] = {};
};

}  // namespace testhall
