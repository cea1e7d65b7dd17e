#include "tools/testhall/HallCipher.h"

#include <cstring>

#include "net/ombpack/CPackager.h"

namespace testhall {
namespace {

constexpr int kKeyBits = 128;

// Runs the cipher over whole blocks; `in.size()` is a multiple of the block size.
Bytes Run(const BYTE* key, const Bytes& in, DWORD direction) {
  int outLength = 0;
  // The cipher sizes its output one block past a whole-block input but writes only the input's length.
  Bytes out(in.size() + HallCipher::kBlockSize, 0);
  CEncrypter::Crypt(key, kKeyBits, in.data(), static_cast<int>(in.size()), out.data(), &outLength,
                    OMB_ENCRYPT_AES | direction);
  out.resize(in.size());
  return out;
}

}  // namespace

HallCipher::HallCipher(const BYTE* key) { std::memcpy(m_key, key, kKeySize); }

Bytes HallCipher::Encipher(const Bytes& plain) const {
  if (plain.empty()) return {};
  Bytes padded = plain;
  padded.resize((plain.size() + kBlockSize - 1) / kBlockSize * kBlockSize, 0);
  return Run(m_key, padded, OMB_PACK);
}

bool HallCipher::Decipher(const Bytes& cipher, Bytes* plain) const {
  if (cipher.size() % kBlockSize != 0) return false;
  *plain = cipher.empty() ? Bytes() : Run(m_key, cipher, OMB_UNPACK);
  return true;
}

}  // namespace testhall
