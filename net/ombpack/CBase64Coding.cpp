/*
 * Turns bytes into Base64 text. Both Encode overloads share EncodeInto, which hands each character
 * to a callback, so they differ only in where characters go and whether lines are broken.
 */
#include "net/ombpack/CBase64Coding.h"

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr size_t kLineLength = 72;

template <typename Sink>
void EncodeInto(const std::vector<BYTE>& in, Sink put) {
  size_t at = 0;
  for (; at + 3 <= in.size(); at += 3) {
    // Three bytes make 24 bits, cut into four 6-bit indexes: 4D 61 6E gives "TWFu".
    const unsigned v = (in[at] << 16) | (in[at + 1] << 8) | in[at + 2];
    put(kAlphabet[v >> 18]), put(kAlphabet[(v >> 12) & 63]), put(kAlphabet[(v >> 6) & 63]), put(kAlphabet[v & 63]);
  }
  const size_t rest = in.size() - at;
  // Leftover bytes are filled up with zero bits and "=": 4D gives "TQ==", 4D 61 gives "TWE=".
  if (rest == 1) {
    const unsigned v = in[at] << 16;
    put(kAlphabet[v >> 18]), put(kAlphabet[(v >> 12) & 63]), put('='), put('=');
  } else if (rest == 2) {
    const unsigned v = (in[at] << 16) | (in[at + 1] << 8);
    put(kAlphabet[v >> 18]), put(kAlphabet[(v >> 12) & 63]), put(kAlphabet[(v >> 6) & 63]), put('=');
  }
}

}  // namespace

int CBase64Coding::Encode(const std::vector<BYTE>& in, std::string& out) const {
  out.clear();
  size_t onLine = 0;
  EncodeInto(in, [&](char c) {
    out.push_back(c);
    // The break follows the 72nd character at once, so 54 input bytes give one full line that
    // still ends in "\r\n".
    if (++onLine == kLineLength) {
      out += "\r\n";
      onLine = 0;
    }
  });
  return 1;
}

int CBase64Coding::Encode(const std::vector<BYTE>& in, std::vector<BYTE>& out) const {
  out.clear();
  EncodeInto(in, [&](char c) { out.push_back(static_cast<BYTE>(c)); });
  return 1;
}
