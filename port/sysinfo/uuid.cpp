// UuidCreate over the kernel's random source.
#include <sys/random.h>

#include <cerrno>

#include "port/win32_sysinfo.h"

RPC_STATUS UuidCreate(UUID* uuid) {
  if (!uuid) return RPC_S_UUID_NO_ADDRESS;
  BYTE bytes[16];
  size_t got = 0;
  while (got < sizeof(bytes)) {
    // getrandom may deliver fewer bytes than asked or be interrupted by a signal, so the loop goes
    // on from `got`. The caller's UUID is untouched until all 16 bytes are there.
    const ssize_t n = getrandom(bytes + got, sizeof(bytes) - got, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      return RPC_S_UUID_NO_ADDRESS;
    }
    got += static_cast<size_t>(n);
  }
  bytes[6] = static_cast<BYTE>((bytes[6] & 0x0F) | 0x40);  // version 4
  // The top two bits become 10, so 0xFF turns into 0xBF and 0x00 into 0x80.
  bytes[8] = static_cast<BYTE>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
  uuid->Data1 = DWORD(bytes[0]) | DWORD(bytes[1]) << 8 | DWORD(bytes[2]) << 16 | DWORD(bytes[3]) << 24;
  uuid->Data2 = static_cast<WORD>(bytes[4] | bytes[5] << 8);
  uuid->Data3 = static_cast<WORD>(bytes[6] | bytes[7] << 8);
  for (int i = 0; i < 8; ++i) uuid->Data4[i] = bytes[8 + i];
  return RPC_S_OK;
}
