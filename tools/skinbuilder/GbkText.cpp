/*
 * Converts text to GBK through iconv and checks the resulting bytes for trail bytes that would
 * break a name.
 */
#include "tools/skinbuilder/GbkText.h"

#include <iconv.h>

#include <cerrno>
#include <vector>

namespace skin {

std::optional<std::string> Utf8ToGbk(const std::string& utf8) {
  iconv_t cd = iconv_open("GBK", "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  // A GBK character takes at most two bytes, so this room is enough for any input.
  std::vector<char> out(utf8.size() * 2 + 4);
  char* in = const_cast<char*>(utf8.data());
  size_t inLeft = utf8.size();
  char* outPtr = out.data();
  size_t outLeft = out.size();
  size_t rc = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
  iconv_close(cd);
  if (rc == static_cast<size_t>(-1) || inLeft != 0) return std::nullopt;
  return std::string(out.data(), outPtr);
}

bool HasUnsafeTrailByte(const std::string& gbk) {
  for (size_t i = 0; i < gbk.size(); ++i) {
    auto c = static_cast<unsigned char>(gbk[i]);
    if (c >= 0x81 && i + 1 < gbk.size()) {
      // Stepping over the trail byte keeps the scan aligned, so it is not taken for a lead byte
      // next.
      char trail = gbk[++i];
      if (trail == '\\' || trail == '|') return true;
    }
  }
  return false;
}

}  // namespace skin
