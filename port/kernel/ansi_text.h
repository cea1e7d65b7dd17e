// Internal to port/: byte-text helpers shared by the string, file-name and profile code.
#pragma once

#include <cstddef>
#include <string>

namespace port::detail {

// A GBK lead byte (0x81-0xFE); the byte after it belongs to the same character.
constexpr bool IsGbkLead(unsigned char c) { return c >= 0x81 && c <= 0xFE; }

// ASCII case folding that leaves GBK double-byte characters whole, so a trail byte that
// happens to be a Latin letter is never changed.
std::string FoldAnsiCase(const std::string& text);

// Compares without regard to ASCII case (GBK-safe); <0, 0, >0 like strcmp. At most
// `count` bytes when count is given.
int CompareAnsiNoCase(const char* a, const char* b, size_t count = static_cast<size_t>(-1));

// Wildcard match ('*' any run, '?' one byte) without regard to ASCII case.
bool MatchWildcardNoCase(const std::string& pattern, const std::string& name);

}  // namespace port::detail
