/*
 * Turns a stored file name into key text, and key text into three hashes. The name is split at its
 * last dot: the extension is lower-cased and mapped to a kind suffix, while the base keeps its
 * case and bytes. KeyOfText then hashes the same joined text three ways.
 */
#include "tools/skinbuilder/ResourceKey.h"

#include <cctype>

namespace skin {
namespace {

// The hashes take each byte as a signed 8-bit value, as the client does.
uint32_t SignedByte(char c) {
  // Sign extension matters for GBK bytes: 0xB0 becomes 0xFFFFFFB0, which subtracts 80 modulo 2^32
  // instead of adding 176.
  return static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(c)));
}

}  // namespace

uint32_t RsHash(const std::string& bytes) {
  uint32_t h = 0, a = 63689;
  for (char c : bytes) {
    h = h * a + SignedByte(c);
    // The multiplier changes after each byte, and both products wrap modulo 2^32. For "ab", h is
    // 97 after the first byte, then 97 * (63689 * 378551) + 98.
    a *= 378551;
  }
  return h & 0x7fffffffu;
}

uint32_t JsHash(const std::string& bytes) {
  uint32_t h = 1315423911u;
  for (char c : bytes) h ^= (h << 5) + (h >> 2) + SignedByte(c);
  return h & 0x7fffffffu;
}

uint32_t X31Hash(const std::string& bytes) {
  uint32_t h = 0;
  // Bytes count as unsigned here, so 0xB0 adds 176, and all 32 bits of the result are kept.
  for (char c : bytes) h = h * 31 + static_cast<unsigned char>(c);
  return h;
}

ResourceKey KeyOfText(const std::string& keyText) {
  return {RsHash(keyText), JsHash(keyText), X31Hash(keyText)};
}

std::string KindSuffix(const std::string& ext) {
  struct Kind {
    const char* suffix;
    const char* extensions[14];
  };
  // A nullptr ends each list for the loop below. The first row fills all 14 slots with 13
  // extensions and its nullptr, so another image type needs a larger array.
  static const Kind kKinds[] = {
      {".imge", {".pps", ".bmp", ".png", ".gif", ".jpg", ".jpeg", ".ico", ".tga", ".tif", ".mng",
                 ".pcx", ".wbmp", ".wmf", nullptr}},
      {".sound", {".mp3", ".wav", ".mid", ".ogg", ".sound", nullptr}},
      {".text", {".txt", ".doc", nullptr}},
      {".ini", {".ini", ".voi", nullptr}},
      {".vedio", {".avi", ".rm", ".rmvb", ".mpeg", nullptr}},
      {".script", {".vos", ".lua", nullptr}},
      {".flash", {".swf", ".flv", nullptr}},
      {".http", {".htm", ".html", ".asp", ".aspx", ".jsp", ".php", ".cgi", nullptr}},
  };
  for (const Kind& k : kKinds)
    for (const char* const* e = k.extensions; *e; ++e)
      if (ext == *e) return k.suffix;
  return ext;
}

std::string LowerExtension(const std::string& fileName) {
  size_t dot = fileName.rfind('.');
  if (dot == std::string::npos) return {};
  std::string ext = fileName.substr(dot);
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext;
}

// "Photo.PNG" gives "Photo.imge", so "Photo.png" and "Photo.jpg" share one key text. A name
// without a dot is returned unchanged.
std::string KeyTextOfFile(const std::string& fileName) {
  size_t dot = fileName.rfind('.');
  std::string base = dot == std::string::npos ? fileName : fileName.substr(0, dot);
  return base + KindSuffix(LowerExtension(fileName));
}

}  // namespace skin
