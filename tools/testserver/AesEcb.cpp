/*
 * Runs both directions of the cipher through the same OpenSSL calls, with a fresh context each
 * time, so calls share nothing but the key.
 */
#include "tools/testserver/AesEcb.h"

#include <openssl/evp.h>

#include <climits>
#include <memory>

namespace testserver {

bool AesEcb::Run(const uint8_t* in, size_t n, uint8_t* out, bool encrypt) const {
  // OpenSSL takes the length as an int, hence the upper bound. With padding off only whole blocks
  // can pass: 32 bytes are accepted, 20 are refused.
  if (n % kBlock != 0 || n > INT_MAX) return false;
  if (n == 0) return true;
  std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(),
                                                                       EVP_CIPHER_CTX_free);
  if (!ctx) return false;
  if (EVP_CipherInit_ex(ctx.get(), EVP_aes_128_ecb(), nullptr, m_key.data(), nullptr, encrypt ? 1 : 0) != 1)
    return false;
  EVP_CIPHER_CTX_set_padding(ctx.get(), 0);  // the protocol pads with zeros itself
  int written = 0, tail = 0;
  if (EVP_CipherUpdate(ctx.get(), out, &written, in, static_cast<int>(n)) != 1) return false;
  if (EVP_CipherFinal_ex(ctx.get(), out + written, &tail) != 1) return false;
  return static_cast<size_t>(written + tail) == n;
}

}  // namespace testserver
