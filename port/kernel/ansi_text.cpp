/*
 * Folds, compares and matches byte strings without regard to ASCII case while stepping over GBK
 * pairs. In the pair 0x81 0x41 the second byte looks like 'A' but must stay as it is. The wildcard
 * matcher folds both texts first and then compares plain bytes.
 */
#include "port/kernel/ansi_text.h"

namespace port::detail {

namespace {
unsigned char LowerAscii(unsigned char c) { return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : c; }
}  // namespace

std::string FoldAnsiCase(const std::string& text) {
  std::string folded(text);
  for (size_t i = 0; i < folded.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(folded[i]);
    if (IsGbkLead(c)) {
      ++i;  // keep the trail byte
      continue;
    }
    folded[i] = static_cast<char>(LowerAscii(c));
  }
  return folded;
}

int CompareAnsiNoCase(const char* a, const char* b, size_t count) {
  bool inTrail = false;
  for (size_t i = 0; i < count; ++i) {
    unsigned char ca = static_cast<unsigned char>(a[i]);
    unsigned char cb = static_cast<unsigned char>(b[i]);
    if (!inTrail) {
      // Both sides agree up to here, so a lead byte is a lead on both.
      unsigned char la = LowerAscii(ca), lb = LowerAscii(cb);
      if (la != lb) return la < lb ? -1 : 1;
      inTrail = IsGbkLead(ca);
    } else {
      if (ca != cb) return ca < cb ? -1 : 1;
      inTrail = false;
    }
    // The bytes were equal, so both strings end here; this is what stops the loop when count is
    // left at its default.
    if (ca == 0) return 0;
  }
  return 0;
}

bool MatchWildcardNoCase(const std::string& pattern, const std::string& name) {
  const std::string p = FoldAnsiCase(pattern);
  const std::string n = FoldAnsiCase(name);
  size_t pi = 0, ni = 0, starP = std::string::npos, starN = 0;
  while (ni < n.size()) {
    if (pi < p.size() && (p[pi] == '?' || p[pi] == n[ni])) {
      ++pi;
      ++ni;
    } else if (pi < p.size() && p[pi] == '*') {
      // The star first stands for nothing; its place is kept for a retry.
      starP = pi++;
      starN = ni;
    } else if (starP != std::string::npos) {
      // On a mismatch the latest star takes one more byte: "a*c" on "abbc" tries "", "b", then
      // "bb".
      pi = starP + 1;
      ni = ++starN;
    } else {
      return false;
    }
  }
  while (pi < p.size() && p[pi] == '*') ++pi;
  return pi == p.size();
}

}  // namespace port::detail
