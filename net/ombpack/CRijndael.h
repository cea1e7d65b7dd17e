// AES (FIPS-197) block cipher, used in ECB mode by the packager and the hall-data cipher.
// The key length is given in bits: 128, 192 or 256. A cipher object is not shared between
// threads while its key changes; its tables are constants, ready before any thread runs.
#pragma once

#include <cstdint>

#include "port/win32_types.h"

class CRijndael {
 public:
  CRijndael() = default;
  virtual ~CRijndael() = default;

  // Computes both key schedules from the first bits/8 bytes of `key`. Returns false (and
  // leaves the cipher unkeyed) for a length other than 128, 192 or 256.
  virtual bool MakeKey(const BYTE* key, int bits);
  // One 16-byte block each; input and output may be the same bytes.
  virtual void EncryptBlock(const BYTE* in, BYTE* out) const;
  virtual void DecryptBlock(const BYTE* in, BYTE* out) const;

  // ECB over `length` bytes. *outLength = length - length % 16 + 16; with a null output
  // nothing else is done. A final partial block is zero-padded; when `length` is a multiple
  // of 16 the last 16 output bytes carry no data and are written as zeros.
  void EncryptData(const BYTE* in, int length, BYTE* out, int* outLength) const;
  void DecryptData(const BYTE* in, int length, BYTE* out, int* outLength) const;

  bool IsKeyed() const { return m_nRounds != 0; }

 private:
  template <bool Encrypt>
  void RunData(const BYTE* in, int length, BYTE* out, int* outLength) const;

  int m_nKeyWords = 0;  // Nk
  int m_nRounds = 0;    // Nk + 6, 0 while unkeyed
  uint32_t m_encKey[60] = {};
  uint32_t m_decKey[60] = {};  // round keys of the equivalent inverse cipher
};
