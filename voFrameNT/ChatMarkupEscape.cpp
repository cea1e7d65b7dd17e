#include "voFrameNT/ChatMarkupEscape.h"

CString EscapeChatMarkup(const char* text) {
  CString out;
  if (!text) return out;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
    if (*p >= 0x81 && p[1] != 0) {  // a GBK character: lead and trail byte as they are
      out += static_cast<char>(p[0]);
      out += static_cast<char>(p[1]);
      ++p;
      continue;
    }
    if (*p == '#' || *p == '<' || *p == '>') out += '#';
    out += static_cast<char>(*p);
  }
  return out;
}
