/*
 * Builds a dialog template in memory as one growing byte buffer. The constructor writes the
 * header, menu, class, title and optional font; each AddItem then appends one control and raises
 * the item count in the header. Data is only appended, so controls must be added in the order they
 * are to appear.
 */
#include <cstring>
#include <string>

#include "port/mfc/CDialog.h"

namespace port::mfc {

DialogTemplate::DialogTemplate(DWORD style, short x, short y, short cx, short cy, const char* title, WORD pointSize,
                               const char* face) {
  // The flag tells a reader that a point size and face name follow the title, so it must agree
  // with what is written below.
  if (face) style |= DS_SETFONT;
  const DLGTEMPLATE head{style, 0, 0, x, y, cx, cy};
  m_bytes.resize(sizeof head);
  std::memcpy(m_bytes.data(), &head, sizeof head);
  PutWord(0);  // no menu
  PutWord(0);  // the dialog class
  PutText(title);
  if (style & DS_SETFONT) {
    PutWord(pointSize);
    PutText(face ? face : "");
  }
}

// Item headers must start on a 4-byte boundary counted from the buffer's start: 21 bytes grow to
// 24.
void DialogTemplate::Align4() {
  while (m_bytes.size() % 4) m_bytes.push_back(0);
}

void DialogTemplate::PutWord(WORD w) {
  m_bytes.push_back(static_cast<BYTE>(w & 0xFF));
  m_bytes.push_back(static_cast<BYTE>(w >> 8));
}

void DialogTemplate::PutText(const char* ansi) {
  const int length = ansi ? static_cast<int>(std::strlen(ansi)) : 0;
  if (length > 0) {
    // One unit per input byte is room enough, since a double-byte character becomes a single unit.
    std::u16string wide(static_cast<size_t>(length), u'\0');
    const int n = ::MultiByteToWideChar(CP_ACP, 0, ansi, length, reinterpret_cast<LPWSTR>(wide.data()), length);
    for (int i = 0; i < n; ++i) PutWord(static_cast<WORD>(wide[static_cast<size_t>(i)]));
  }
  PutWord(0);
}

void DialogTemplate::PutItemHeader(DWORD style, short x, short y, short cx, short cy, WORD id) {
  Align4();
  const DLGITEMTEMPLATE item{style, 0, x, y, cx, cy, id};
  const size_t at = m_bytes.size();
  m_bytes.resize(at + sizeof item);
  std::memcpy(m_bytes.data() + at, &item, sizeof item);
  // Copied out and back because the byte buffer is not a DLGTEMPLATE object.
  DLGTEMPLATE head;
  std::memcpy(&head, m_bytes.data(), sizeof head);
  ++head.cdit;
  std::memcpy(m_bytes.data(), &head, sizeof head);
}

void DialogTemplate::AddItem(WORD classOrdinal, DWORD style, short x, short y, short cx, short cy, WORD id,
                             const char* text) {
  PutItemHeader(style, x, y, cx, cy, id);
  // 0xFFFF marks the next word as a class ordinal instead of the first character of a class name.
  PutWord(0xFFFF);
  PutWord(classOrdinal);
  PutText(text);
  PutWord(0);  // no creation data
}

void DialogTemplate::AddItem(const char* className, DWORD style, short x, short y, short cx, short cy, WORD id,
                             const char* text) {
  PutItemHeader(style, x, y, cx, cy, id);
  PutText(className);
  PutText(text);
  PutWord(0);
}

}  // namespace port::mfc
