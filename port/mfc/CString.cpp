/*
 * Implements a byte string on top of std::string, held in m_str. Lengths and positions count
 * bytes, while searches, trims and case changes step by whole characters through CharSizeAt, so
 * the second byte of a double-byte character is not mistaken for an ASCII one. Null text pointers
 * are read as empty through OrEmpty. Formatting runs through TranslateFormat and AppendFormatted,
 * and the trims share TrimBy with a predicate. A caller that writes through GetBuffer must call
 * ReleaseBuffer afterwards to set the real length.
 */
#include "port/mfc/CString.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>

using port::mfc::CharSizeAt;

namespace {

const char* OrEmpty(const char* p) { return p ? p : ""; }

// The range '\t' to '\r' covers tab, line feed, vertical tab, form feed and carriage return. The
// test doesn't depend on the locale.
bool IsTrimSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Whether the character of n bytes at ch is one of the characters of set.
bool SetHasChar(std::string_view set, const char* ch, int n) {
  const int len = static_cast<int>(set.size());
  for (int i = 0; i < len;) {
    const int size = CharSizeAt(set.data(), i, len);
    // Sizes must agree before the bytes are compared, so a single-byte character can't match half
    // of a double-byte one. An empty set matches nothing.
    if (size == n && std::memcmp(set.data() + i, ch, static_cast<size_t>(n)) == 0) return true;
    i += size;
  }
  return false;
}

// Bytes of the leading run of characters that are (or are not) in set.
int SpanLength(const std::string& s, int start, std::string_view set, bool including) {
  const int len = static_cast<int>(s.size());
  int i = start;
  while (i < len) {
    const int size = CharSizeAt(s.data(), i, len);
    // With an empty set, including = true stops at once and gives 0, while false runs to the end
    // of s.
    if (SetHasChar(set, s.data() + i, size) != including) break;
    i += size;
  }
  return i - start;
}

// The printf format with the client's "%I64" size prefix spelt the C library's way.
std::string TranslateFormat(const char* format) {
  // Flags, width and precision are copied before the prefix is looked for, so "%-8I64d" becomes
  // "%-8lld". "%I32u" becomes "%u", as the prefix is simply dropped, and "%%" stays as it is.
  std::string out;
  for (const char* p = format; *p; ++p) {
    out.push_back(*p);
    if (*p != '%') continue;
    ++p;
    if (*p == '%') {
      out.push_back('%');
      continue;
    }
    while (*p && std::strchr("-+ #0123456789.*", *p)) out.push_back(*p++);
    if (p[0] == 'I' && p[1] == '6' && p[2] == '4') {
      out += "ll";
      p += 3;
    } else if (p[0] == 'I' && p[1] == '3' && p[2] == '2') {
      p += 3;
    }
    // A format that ends inside a specification must stop here, or the loop's ++p would step over
    // the terminator.
    if (!*p) break;
    out.push_back(*p);
  }
  return out;
}

void AppendFormatted(std::string& out, const char* format, va_list args) {
  const std::string fmt = TranslateFormat(OrEmpty(format));
  char small[512];
  va_list copy;
  // The first vsnprintf uses up the list it is given, so it gets a copy and args stays fresh for
  // the second pass.
  va_copy(copy, args);
  const int needed = std::vsnprintf(small, sizeof small, fmt.c_str(), copy);
  va_end(copy);
  // A formatting error appends nothing; FormatV then leaves an empty string.
  if (needed < 0) return;
  // needed leaves out the terminator: 511 characters still fit in small, while 512 take the second
  // pass.
  if (static_cast<size_t>(needed) < sizeof small) {
    out.append(small, static_cast<size_t>(needed));
    return;
  }
  // vsnprintf also writes a terminator, so the string is made one byte longer for it and cut back
  // afterwards.
  const size_t at = out.size();
  out.resize(at + static_cast<size_t>(needed) + 1);
  std::vsnprintf(out.data() + at, static_cast<size_t>(needed) + 1, fmt.c_str(), args);
  out.resize(at + static_cast<size_t>(needed));
}

}  // namespace

CString::CString(LPCSTR psz) : m_str(OrEmpty(psz)) {}

CString::CString(const unsigned char* psz) : CString(reinterpret_cast<LPCSTR>(psz)) {}

// Copies exactly nLength bytes without looking for a terminator, so pch must have that many
// readable. A null pch or a length of zero or less gives an empty string.
CString::CString(LPCSTR pch, int nLength) {
  if (pch && nLength > 0) m_str.assign(pch, static_cast<size_t>(nLength));
}

CString::CString(char ch, int nRepeat) {
  if (nRepeat > 0) m_str.assign(static_cast<size_t>(nRepeat), ch);
}

CString& CString::operator=(LPCSTR psz) {
  m_str = OrEmpty(psz);
  return *this;
}

CString& CString::operator=(char ch) {
  m_str.assign(1, ch);
  return *this;
}

char CString::GetAt(int nIndex) const { return (*this)[nIndex]; }

void CString::SetAt(int nIndex, char ch) {
  // An index outside the string is ignored; SetAt never makes the string longer.
  if (nIndex >= 0 && nIndex < GetLength()) m_str[static_cast<size_t>(nIndex)] = ch;
}

// Only grows the string, filling with zero bytes. After GetBuffer(100) on "abc" the length is 100
// until ReleaseBuffer cuts it. The pointer goes stale once another call reallocates m_str.
LPTSTR CString::GetBuffer(int nMinBufLength) {
  if (nMinBufLength > GetLength()) m_str.resize(static_cast<size_t>(nMinBufLength));
  return m_str.data();
}

// The length is final at once, with a negative one taken as 0, so ReleaseBuffer is needed only if
// the caller writes a shorter text.
LPTSTR CString::GetBufferSetLength(int nNewLength) {
  m_str.resize(static_cast<size_t>(std::max(nNewLength, 0)));
  return m_str.data();
}

void CString::ReleaseBuffer(int nNewLength) {
  if (nNewLength < 0) {
    // A negative length means "up to the first zero byte"; the search is bounded by the size, so a
    // completely filled buffer keeps its full length.
    m_str.resize(strnlen(m_str.data(), m_str.size()));
  } else if (static_cast<size_t>(nNewLength) < m_str.size()) {
    m_str.resize(static_cast<size_t>(nNewLength));
  }
}

void CString::FormatV(LPCTSTR pszFormat, va_list args) {
  // The result is built apart from m_str, so an argument may point into this very string.
  std::string out;
  AppendFormatted(out, pszFormat, args);
  m_str = std::move(out);
}

void CString::AppendFormatV(LPCTSTR pszFormat, va_list args) { AppendFormatted(m_str, pszFormat, args); }

void CString::FormatRaw(LPCTSTR pszFormat, ...) {
  va_list args;
  va_start(args, pszFormat);
  FormatV(pszFormat, args);
  va_end(args);
}

void CString::AppendFormatRaw(LPCTSTR pszFormat, ...) {
  va_list args;
  va_start(args, pszFormat);
  AppendFormatV(pszFormat, args);
  va_end(args);
}

CString& CString::operator+=(const CString& s) {
  m_str += s.m_str;
  return *this;
}

CString& CString::operator+=(LPCSTR psz) {
  m_str += OrEmpty(psz);
  return *this;
}

CString& CString::operator+=(char ch) {
  m_str.push_back(ch);
  return *this;
}

void CString::Append(LPCSTR pch, int nLength) {
  if (pch && nLength > 0) m_str.append(pch, static_cast<size_t>(nLength));
}

// Compares bytes, not characters, and stops at the first zero byte on either side.
int CString::Compare(LPCTSTR psz) const { return std::strcmp(m_str.c_str(), OrEmpty(psz)); }

int CString::CompareNoCase(LPCTSTR psz) const {
  const unsigned char* a = reinterpret_cast<const unsigned char*>(m_str.c_str());
  const unsigned char* b = reinterpret_cast<const unsigned char*>(OrEmpty(psz));
  // Fold only where both sides are at a single-byte character.
  bool inDouble = false;
  for (;; ++a, ++b) {
    unsigned char ca = *a, cb = *b;
    if (!inDouble) {
      ca = static_cast<unsigned char>(AsciiLower(static_cast<char>(ca)));
      cb = static_cast<unsigned char>(AsciiLower(static_cast<char>(cb)));
    }
    if (ca != cb) return ca < cb ? -1 : 1;
    if (ca == 0) return 0;
    inDouble = !inDouble && port::mfc::IsGbkLeadByte(static_cast<char>(ca));
  }
}

int CString::Find(char ch, int nStart) const {
  const int len = GetLength();
  if (ch == '\0') return -1;
  // The walk takes nStart as the start of a character, so a caller must not pass a position inside
  // a double-byte one.
  for (int i = std::max(nStart, 0); i < len;) {
    const int size = CharSizeAt(m_str.data(), i, len);
    if (size == 1 && m_str[static_cast<size_t>(i)] == ch) return i;
    i += size;
  }
  return -1;
}

int CString::Find(LPCTSTR psz, int nStart) const {
  const std::string_view needle(OrEmpty(psz));
  const int len = GetLength();
  nStart = std::max(nStart, 0);
  if (nStart > len) return -1;
  const std::string_view hay(m_str);
  // i may reach len so that an empty needle matches at the end: Find("", 3) on "abc" gives 3, and
  // Find("", 4) gives -1. The break at len keeps CharSizeAt from being asked about a position past
  // the text.
  for (int i = nStart; i <= len;) {
    if (hay.substr(static_cast<size_t>(i)).starts_with(needle)) return i;
    if (i == len) break;
    i += CharSizeAt(m_str.data(), i, len);
  }
  return -1;
}

int CString::ReverseFind(char ch) const {
  int found = -1;
  // Searches forwards, since character boundaries can't be told reliably from the end. A match is
  // one byte long, so ++i lands on the next character and the whole loop makes a single pass.
  for (int i = 0; (i = Find(ch, i)) >= 0; ++i) found = i;
  return found;
}

int CString::FindOneOf(LPCTSTR pszCharSet) const {
  const std::string_view set(OrEmpty(pszCharSet));
  const int len = GetLength();
  for (int i = 0; i < len;) {
    const int size = CharSizeAt(m_str.data(), i, len);
    if (SetHasChar(set, m_str.data() + i, size)) return i;
    i += size;
  }
  return -1;
}

CString CString::Left(int nCount) const { return Mid(0, nCount); }

CString CString::Right(int nCount) const {
  const int len = GetLength();
  nCount = std::clamp(nCount, 0, len);
  return Mid(len - nCount, nCount);
}

CString CString::Mid(int nFirst) const { return Mid(nFirst, GetLength()); }

CString CString::Mid(int nFirst, int nCount) const {
  const int len = GetLength();
  // nFirst is clamped first so that len - nFirst can't be negative, which the next clamp needs as
  // its upper bound. On 8 bytes, Mid(5, 10) becomes 3 bytes from position 5.
  nFirst = std::clamp(nFirst, 0, len);
  nCount = std::clamp(nCount, 0, len - nFirst);
  return CString(m_str.data() + nFirst, nCount);
}

CString CString::SpanIncluding(LPCTSTR pszCharSet) const {
  return Left(SpanLength(m_str, 0, OrEmpty(pszCharSet), true));
}

CString CString::SpanExcluding(LPCTSTR pszCharSet) const {
  return Left(SpanLength(m_str, 0, OrEmpty(pszCharSet), false));
}

CString& CString::MakeUpper() {
  const int len = GetLength();
  for (int i = 0; i < len;) {
    const int size = CharSizeAt(m_str.data(), i, len);
    if (size == 1) m_str[static_cast<size_t>(i)] = AsciiUpper(m_str[static_cast<size_t>(i)]);
    i += size;
  }
  return *this;
}

CString& CString::MakeLower() {
  const int len = GetLength();
  for (int i = 0; i < len;) {
    const int size = CharSizeAt(m_str.data(), i, len);
    if (size == 1) m_str[static_cast<size_t>(i)] = AsciiLower(m_str[static_cast<size_t>(i)]);
    i += size;
  }
  return *this;
}

CString& CString::MakeReverse() {
  const int len = GetLength();
  std::string out(m_str.size(), '\0');
  for (int i = 0; i < len;) {
    const int size = CharSizeAt(m_str.data(), i, len);
    // Each character moves whole to its mirrored place, with its bytes in their old order. In 4
    // bytes made of 'a', a double-byte character and 'b', the pair at 1 goes to 4 - 1 - 2 = 1,
    // while 'a' goes to 3 and 'b' to 0.
    std::memcpy(out.data() + (len - i - size), m_str.data() + i, static_cast<size_t>(size));
    i += size;
  }
  m_str = std::move(out);
  return *this;
}

int CString::Replace(char chOld, char chNew) {
  int count = 0;
  const int len = GetLength();
  // Changes go to a copy while the walk reads m_str, so a new byte can't affect how later
  // characters are split.
  std::string out(m_str);
  for (int i = 0; i < len;) {
    const int size = CharSizeAt(m_str.data(), i, len);
    if (size == 1 && m_str[static_cast<size_t>(i)] == chOld) {
      out[static_cast<size_t>(i)] = chNew;
      ++count;
    }
    i += size;
  }
  m_str = std::move(out);
  return count;
}

int CString::Replace(LPCTSTR pszOld, LPCTSTR pszNew) {
  const std::string_view oldText(OrEmpty(pszOld));
  const std::string_view newText(OrEmpty(pszNew));
  // An empty old text would match at the same position for ever, as from would not advance.
  if (oldText.empty()) return 0;
  std::string out;
  int count = 0;
  int from = 0;
  // m_str stays unchanged until the loop ends, so the positions hold and the arguments may point
  // into it. Replacing "X" by "--" in "aXbX" finds 1 and 3, giving "a--b--". The search resumes
  // after each match, so inserted text is not searched and "aaa" holds "aa" once.
  for (int at; (at = Find(pszOld, from)) >= 0;) {
    out.append(m_str, static_cast<size_t>(from), static_cast<size_t>(at - from));
    out.append(newText);
    from = at + static_cast<int>(oldText.size());
    ++count;
  }
  if (count == 0) return 0;
  out.append(m_str, static_cast<size_t>(from));
  m_str = std::move(out);
  return count;
}

int CString::Remove(char ch) {
  std::string out;
  const int len = GetLength();
  int count = 0;
  for (int i = 0; i < len;) {
    const int size = CharSizeAt(m_str.data(), i, len);
    // Only whole single-byte characters are dropped; a double-byte character containing the byte
    // ch is copied.
    if (size == 1 && m_str[static_cast<size_t>(i)] == ch) {
      ++count;
    } else {
      out.append(m_str, static_cast<size_t>(i), static_cast<size_t>(size));
    }
    i += size;
  }
  m_str = std::move(out);
  return count;
}

int CString::Insert(int nIndex, char ch) {
  // An index outside the string is moved to the nearer end, so a large one appends.
  nIndex = std::clamp(nIndex, 0, GetLength());
  m_str.insert(m_str.begin() + nIndex, ch);
  return GetLength();
}

int CString::Insert(int nIndex, LPCTSTR psz) {
  nIndex = std::clamp(nIndex, 0, GetLength());
  m_str.insert(static_cast<size_t>(nIndex), OrEmpty(psz));
  return GetLength();
}

int CString::Delete(int nIndex, int nCount) {
  const int len = GetLength();
  // A negative index becomes 0 without shortening the count: Delete(-2, 3) removes the first three
  // bytes.
  nIndex = std::max(nIndex, 0);
  if (nCount > 0 && nIndex < len) m_str.erase(static_cast<size_t>(nIndex), static_cast<size_t>(std::min(nCount, len - nIndex)));
  return GetLength();
}

namespace {

// Trims characters for which `trim` is true; left and/or right.
template <class Pred>
void TrimBy(std::string& s, bool left, bool right, Pred trim) {
  const int len = static_cast<int>(s.size());
  int first = 0;
  int i = 0;
  if (left) {
    while (i < len) {
      const int size = CharSizeAt(s.data(), i, len);
      if (!trim(s.data() + i, size)) break;
      i += size;
    }
    first = i;
  }
  int end = len;
  if (right) {
    // Walk forward: a trail byte seen from the end could pass for a single-byte character.
    end = first;
    for (int j = first; j < len;) {
      const int size = CharSizeAt(s.data(), j, len);
      // end is the position after the last character to keep. For "  ab " trimmed on both sides,
      // first is 2 and end goes from 2 to 3 to 4, then the final space leaves it, so 2 bytes
      // remain. If every character is trimmed, end stays at first and the result is empty.
      if (!trim(s.data() + j, size)) end = j + size;
      j += size;
    }
  }
  s = s.substr(static_cast<size_t>(first), static_cast<size_t>(end - first));
}

auto SpacePred() {
  return [](const char* c, int n) { return n == 1 && IsTrimSpace(*c); };
}
auto CharPred(char target) {
  return [target](const char* c, int n) { return n == 1 && *c == target; };
}
// The predicate holds a view of the caller's text, not a copy, so it must not outlive the trim
// call. An empty or null set trims nothing.
auto SetPred(const char* set) {
  return [view = std::string_view(OrEmpty(set))](const char* c, int n) { return SetHasChar(view, c, n); };
}

}  // namespace

CString& CString::Trim() { TrimBy(m_str, true, true, SpacePred()); return *this; }
CString& CString::Trim(char chTarget) { TrimBy(m_str, true, true, CharPred(chTarget)); return *this; }
CString& CString::Trim(LPCTSTR pszTargets) { TrimBy(m_str, true, true, SetPred(pszTargets)); return *this; }
CString& CString::TrimLeft() { TrimBy(m_str, true, false, SpacePred()); return *this; }
CString& CString::TrimLeft(char chTarget) { TrimBy(m_str, true, false, CharPred(chTarget)); return *this; }
CString& CString::TrimLeft(LPCTSTR pszTargets) { TrimBy(m_str, true, false, SetPred(pszTargets)); return *this; }
CString& CString::TrimRight() { TrimBy(m_str, false, true, SpacePred()); return *this; }
CString& CString::TrimRight(char chTarget) { TrimBy(m_str, false, true, CharPred(chTarget)); return *this; }
CString& CString::TrimRight(LPCTSTR pszTargets) { TrimBy(m_str, false, true, SetPred(pszTargets)); return *this; }

// Callers start with iStart at 0 and go on until it is -1; the last token still leaves it
// non-negative. For ",a,,b" split at ",", the calls return "a" with iStart 3, "b" with 6, then an
// empty string with -1. Runs of delimiters are skipped, so no empty tokens appear between them.
CString CString::Tokenize(LPCTSTR pszTokens, int& iStart) const {
  const int len = GetLength();
  const std::string_view tokens(OrEmpty(pszTokens));
  if (iStart >= 0 && iStart < len) {
    // Without delimiters the whole rest is one token, and iStart = len makes the next call report
    // the end.
    if (tokens.empty()) {
      const CString rest = Mid(iStart);
      iStart = len;
      return rest;
    }
    const int skip = SpanLength(m_str, iStart, tokens, true);
    if (iStart + skip < len) {
      const int from = iStart + skip;
      const int count = SpanLength(m_str, from, tokens, false);
      iStart = from + count + 1;
      return Mid(from, count);
    }
  }
  iStart = -1;
  return CString();
}

// The operators append to a copy of the left operand, so both operands stay unchanged and a null
// text pointer adds nothing.
CString operator+(const CString& a, const CString& b) {
  CString r(a);
  r += b;
  return r;
}
CString operator+(const CString& a, LPCSTR b) {
  CString r(a);
  r += b;
  return r;
}
CString operator+(LPCSTR a, const CString& b) {
  CString r(a);
  r += b;
  return r;
}
CString operator+(const CString& a, char b) {
  CString r(a);
  r += b;
  return r;
}
CString operator+(char a, const CString& b) {
  CString r(a);
  r += b;
  return r;
}

// Lets CString be the key of an unordered_map, as in CMap. It hashes the full length through a
// view, so no text is copied and bytes after an embedded zero count too.
size_t std::hash<CString>::operator()(const CString& s) const noexcept {
  return std::hash<std::string_view>()(std::string_view(s.GetString(), static_cast<size_t>(s.GetLength())));
}
