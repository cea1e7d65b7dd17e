// Texts in the fixed buffers of records. A buffer filled from outside may lack its
// terminator; these helpers never read or write past the buffer.
#pragma once

#include <cstring>

#include "port/mfc.h"
#include "voFrameNT/TextUtil.h"

// The text of a fixed buffer, up to its terminator or its end.
template <size_t N>
CString RecordText(const char (&buffer)[N]) {
  return CString(buffer, static_cast<int>(strnlen(buffer, N)));
}

// Copies text into a fixed buffer, cut to N - 1 bytes on a character boundary, terminated.
template <size_t N>
void SetRecordText(char (&buffer)[N], const char* text) {
  SafeStrCopy(buffer, text ? text : "", static_cast<int>(N));
}

// Copies one fixed buffer into another of any size, cut and terminated as above.
template <size_t N, size_t M>
void CopyRecordText(char (&to)[N], const char (&from)[M]) {
  SetRecordText(to, RecordText(from));
}
