// Feeds arbitrary bytes to the pack reader as a pack image: it must accept or refuse
// without reading outside the image, and every entry it accepts must be readable.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/VoFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Tarvex::CVoMemFile pack(data, size);
  if (!pack.IsOpen()) return 0;
  uint64_t sum = 0;
  for (uint32_t i = 0; i < pack.GetCount(); ++i) {
    auto copy = pack.ReadEntryAlloc(i);
    if (!copy) __builtin_trap();
    const uint32_t length = pack.GetEntryAt(i).nLength;
    if (length) sum += copy[0] + copy[length - 1];
    if (copy[length] != 0) __builtin_trap();
  }
  pack.MoveFirst();
  Tarvex::VOR_ENTRY e;
  while (pack.GetEntry(&e) && pack.MoveNext(e.nType)) {
  }
  return static_cast<int>(sum & 0);
}
