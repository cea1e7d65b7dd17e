// Internal helpers shared by the tile-rules sources.
#pragma once

#include "mahjong/MJRules.h"

namespace mj {

// True for a code that indexes a count table. Codes from hostile ids (or from a replaced
// callback) outside it are never used as an index.
inline bool IsCountSlot(int nCode) { return nCode >= 0 && nCode < MJ_COUNT_SLOTS; }

// A count entry, 0 for a code outside the table.
inline int CountAt(const int* aCounts, int nCode) { return IsCountSlot(nCode) ? aCounts[nCode] : 0; }

}  // namespace mj
