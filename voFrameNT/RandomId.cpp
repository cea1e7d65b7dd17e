/*
 * Cuts fresh UUIDs into raw bytes and turns such bytes into hex ids.
 */
#include "voFrameNT/RandomId.h"

#include <cstring>

#include "voFrameNT/Md5.h"

BOOL RandomBytes(BYTE* buffer, int n) {
  for (int done = 0; done < n; done += 16) {
    UUID uuid;
    if (UuidCreate(&uuid) == RPC_S_UUID_NO_ADDRESS) return FALSE;
    // The last piece may be shorter: n = 20 copies 16 bytes, then 4.
    const int piece = n - done < 16 ? n - done : 16;
    std::memcpy(buffer + done, &uuid, piece);
  }
  return TRUE;
}

BOOL GenerateRandomId(char* text) {
  if (!text || text[0] != '\0') return FALSE;
  BYTE bytes[32];
  if (!RandomBytes(bytes, sizeof(bytes))) return FALSE;
  char hex[65] = {};
  BytesToHexString(bytes, sizeof(bytes), hex);
  // Of the 64 digits the first 30 are kept, which stand for 15 bytes.
  std::memcpy(text, hex, 30);
  text[30] = '\0';
  return TRUE;
}
