// Layout of a resource pack (.vor): a 176-byte header, a table of 32-byte entries
// addressed by resource key, then the raw data of every entry. Little-endian, no
// compression, no cipher.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Tarvex {

struct VOR_HEADER {
  uint8_t reserved1[100];  // not read
  uint32_t nCount;         // entries used for look-up bounds and iteration
  uint32_t nTableCount;    // entries stored in the table
  uint8_t reserved2[68];   // not read
};
static_assert(sizeof(VOR_HEADER) == 176);
static_assert(offsetof(VOR_HEADER, nCount) == 100);
static_assert(offsetof(VOR_HEADER, nTableCount) == 104);

struct VOR_ENTRY {
  uint32_t nKey1;    // RS hash of the key text
  uint32_t nKey2;    // JS hash of the key text
  uint32_t nKey3;    // x31 hash of the key text
  uint32_t nOffset;  // from the start of the file
  uint32_t nLength;
  uint32_t nType;  // RS hash of the lower-case extension with its dot
  uint8_t reserved[8];
};
static_assert(sizeof(VOR_ENTRY) == 32);
static_assert(offsetof(VOR_ENTRY, nKey1) == 0 && offsetof(VOR_ENTRY, nKey2) == 4 && offsetof(VOR_ENTRY, nKey3) == 8);
static_assert(offsetof(VOR_ENTRY, nOffset) == 12 && offsetof(VOR_ENTRY, nLength) == 16);
static_assert(offsetof(VOR_ENTRY, nType) == 20);

constexpr size_t kVorTableOffset = sizeof(VOR_HEADER);

}  // namespace Tarvex
