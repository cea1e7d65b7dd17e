// CString: a byte string in the system's ANSI code page (GBK).
//
// Lengths and indexes count bytes. The searching and editing members that take a
// character or a character set (Find, ReverseFind, FindOneOf, Replace, Remove, Span*,
// Trim*, Tokenize, MakeUpper/MakeLower, MakeReverse) walk characters: a GBK character is
// a lead byte 0x81-0xFE and the byte after it, and its trail byte (which may equal an
// ASCII letter or '\\') is never matched, changed or split on its own. Out-of-range
// indexes are clamped (Mid, Left, Right, Insert, Delete) or ignored (GetAt gives 0,
// SetAt does nothing); nothing reads or writes outside the string.
#pragma once

#include <compare>
#include <concepts>
#include <cstdarg>
#include <string>
#include <type_traits>

#include "port/win32_types.h"

class CString;

namespace port::mfc {
// What Format passes for one argument: a CString's text pointer, anything else as it is.
inline LPCTSTR FormatArg(const CString& s);
template <class T>
const T& FormatArg(const T& value) {
  return value;
}
}  // namespace port::mfc

class CString {
 public:
  CString() = default;
  CString(const CString&) = default;
  CString(CString&&) noexcept = default;
  CString& operator=(const CString&) = default;
  CString& operator=(CString&&) noexcept = default;
  // A null pointer gives the empty string.
  CString(LPCSTR psz);  // NOLINT: implicit, as callers pass literals where a CString is due
  CString(const unsigned char* psz);
  // nLength bytes from pch (embedded zeros kept); a null pch or a negative length gives "".
  CString(LPCSTR pch, int nLength);
  // ch repeated nRepeat times (none for nRepeat <= 0).
  explicit CString(char ch, int nRepeat = 1);

  CString& operator=(LPCSTR psz);
  CString& operator=(char ch);

  int GetLength() const { return static_cast<int>(m_str.size()); }
  BOOL IsEmpty() const { return m_str.empty(); }
  void Empty() { m_str.clear(); }

  // The byte at nIndex, or 0 outside the string.
  char GetAt(int nIndex) const;
  // Replaces the byte at nIndex; does nothing outside the string.
  void SetAt(int nIndex, char ch);
  template <std::integral I>
  char operator[](I nIndex) const {
    return (nIndex < 0 || static_cast<unsigned long long>(nIndex) >= m_str.size()) ? '\0' : m_str[static_cast<size_t>(nIndex)];
  }

  // The text, zero-terminated; valid until the string is next changed.
  operator LPCTSTR() const { return m_str.c_str(); }
  LPCTSTR GetString() const { return m_str.c_str(); }

  // A writable buffer of at least nMinBufLength bytes plus a terminator, holding the
  // current text. Call ReleaseBuffer before any other member.
  LPTSTR GetBuffer(int nMinBufLength = 0);
  // A writable buffer of exactly nNewLength bytes (plus terminator); the length becomes nNewLength.
  LPTSTR GetBufferSetLength(int nNewLength);
  // Ends a GetBuffer: nNewLength < 0 takes the length up to the first zero byte; a larger
  // length than the buffer is cut to it.
  void ReleaseBuffer(int nNewLength = -1);

  // printf-style formatting of any length (no fixed buffer). CString arguments are passed
  // as their text; "%I64d"/"%I64u"/"%I64x" take 64-bit integers as the client writes them.
  // Every argument must be trivially copyable after that, as printf requires.
  template <class... Args>
  void Format(LPCTSTR pszFormat, const Args&... args) {
    CheckFormatArgs<Args...>();
    FormatRaw(pszFormat, port::mfc::FormatArg(args)...);
  }
  template <class... Args>
  void AppendFormat(LPCTSTR pszFormat, const Args&... args) {
    CheckFormatArgs<Args...>();
    AppendFormatRaw(pszFormat, port::mfc::FormatArg(args)...);
  }
  void FormatV(LPCTSTR pszFormat, va_list args);
  void AppendFormatV(LPCTSTR pszFormat, va_list args);

  CString& operator+=(const CString& s);
  CString& operator+=(LPCSTR psz);
  CString& operator+=(char ch);
  void Append(LPCSTR psz) { *this += psz; }
  void Append(LPCSTR pch, int nLength);
  void AppendChar(char ch) { m_str.push_back(ch); }

  // strcmp order (bytes compared unsigned): < 0, 0 or > 0. A null psz is "".
  int Compare(LPCTSTR psz) const;
  // As Compare, with ASCII letters of single-byte characters folded; GBK characters as they are.
  int CompareNoCase(LPCTSTR psz) const;

  // Index of the first character ch (a single-byte character) at or after nStart, or -1.
  int Find(char ch, int nStart = 0) const;
  // Index of the first occurrence of psz that starts on a character at or after nStart, or -1.
  // An empty psz is found at nStart (when nStart is within the string).
  int Find(LPCTSTR psz, int nStart = 0) const;
  // Index of the last character ch, or -1.
  int ReverseFind(char ch) const;
  // Index of the first character that is also a character of pszCharSet, or -1.
  int FindOneOf(LPCTSTR pszCharSet) const;

  CString Left(int nCount) const;
  CString Right(int nCount) const;
  CString Mid(int nFirst) const;
  CString Mid(int nFirst, int nCount) const;
  // The leading characters that are (are not) in pszCharSet.
  CString SpanIncluding(LPCTSTR pszCharSet) const;
  CString SpanExcluding(LPCTSTR pszCharSet) const;

  CString& MakeUpper();
  CString& MakeLower();
  // Reverses the order of the characters; a GBK character keeps its two bytes in order.
  CString& MakeReverse();

  // Replaces every single-byte character chOld with chNew; returns how many.
  int Replace(char chOld, char chNew);
  // Replaces every occurrence of pszOld (found as Find finds it, left to right, not
  // overlapping) with pszNew (null = ""); an empty pszOld replaces nothing. Returns how many.
  int Replace(LPCTSTR pszOld, LPCTSTR pszNew);
  // Removes every single-byte character ch; returns how many.
  int Remove(char ch);
  // Inserts before byte nIndex (clamped to 0..length); returns the new length.
  int Insert(int nIndex, char ch);
  int Insert(int nIndex, LPCTSTR psz);
  // Removes nCount bytes from nIndex (clamped to the string); returns the new length.
  int Delete(int nIndex, int nCount = 1);

  // Trimming removes leading/trailing characters: white space (ASCII space, \t \n \v \f \r),
  // one given character, or any character of a set.
  CString& Trim();
  CString& Trim(char chTarget);
  CString& Trim(LPCTSTR pszTargets);
  CString& TrimLeft();
  CString& TrimLeft(char chTarget);
  CString& TrimLeft(LPCTSTR pszTargets);
  CString& TrimRight();
  CString& TrimRight(char chTarget);
  CString& TrimRight(LPCTSTR pszTargets);

  // The next token at or after iStart, delimited by characters of pszTokens; iStart moves
  // past the token and its delimiter. At the end it returns "" and sets iStart to -1.
  CString Tokenize(LPCTSTR pszTokens, int& iStart) const;

  friend CString operator+(const CString& a, const CString& b);
  friend CString operator+(const CString& a, LPCSTR b);
  friend CString operator+(LPCSTR a, const CString& b);
  friend CString operator+(const CString& a, char b);
  friend CString operator+(char a, const CString& b);

  friend bool operator==(const CString& a, const CString& b) { return a.Compare(b) == 0; }
  friend bool operator==(const CString& a, LPCSTR b) { return a.Compare(b) == 0; }
  friend std::strong_ordering operator<=>(const CString& a, const CString& b) { return a.Compare(b) <=> 0; }
  friend std::strong_ordering operator<=>(const CString& a, LPCSTR b) { return a.Compare(b) <=> 0; }

 private:
  template <class... Args>
  static constexpr void CheckFormatArgs() {
    static_assert(((std::is_trivially_copyable_v<std::decay_t<decltype(port::mfc::FormatArg(std::declval<const Args&>()))>>) && ...),
                  "CString::Format takes printf arguments (numbers, pointers, texts, CStrings)");
  }
  void FormatRaw(LPCTSTR pszFormat, ...);
  void AppendFormatRaw(LPCTSTR pszFormat, ...);

  std::string m_str;
};

typedef CString CStringA;

namespace port::mfc {
inline LPCTSTR FormatArg(const CString& s) { return s.GetString(); }

// GBK character rules shared by the class library.
inline bool IsGbkLeadByte(char c) {
  auto b = static_cast<unsigned char>(c);
  return b >= 0x81 && b <= 0xFE;
}
// Bytes of the character at pos in a text of len bytes: 2 for a lead byte with a byte
// after it, else 1.
inline int CharSizeAt(const char* text, int pos, int len) {
  return (IsGbkLeadByte(text[pos]) && pos + 1 < len) ? 2 : 1;
}
}  // namespace port::mfc

template <>
struct std::hash<CString> {
  size_t operator()(const CString& s) const noexcept;
};
