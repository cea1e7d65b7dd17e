/*
 * Locates the hall program through an INI file in the Windows system folder and derives a text id
 * for the machine. The id comes from the Ethernet addresses when there are any; otherwise the INI
 * file supplies it, and a newly generated id is written back there so that later calls can find it
 * again.
 */
#include "voFrameNT/ChannelSettings.h"

#include <cstring>
#include <vector>

#include "voFrameNT/Md5.h"
#include "voFrameNT/RandomId.h"
#include "voFrameNT/TextUtil.h"

namespace {

constexpr int kMacBufferSize = 128;
constexpr int kMaxEthernetAdapters = 4;
constexpr int kMachineIdSize = 32;  // 31 characters and the terminator

}  // namespace

CString GetChannelSettingsPath() {
  char folder[MAX_PATH] = {};
  GetSystemDirectory(folder, sizeof(folder));
  CString path;
  path.Format("%s\\wbtz.ini", folder);
  return path;
}

CString GetHallExePath() {
  char exePath[MAX_PATH] = {};
  GetPrivateProfileString("SYSTEM", "ExePath", "", exePath, sizeof(exePath), GetChannelSettingsPath());
  return CString(exePath);
}

// The directory part keeps its trailing backslash, so "D:\Games\hall.exe" gives "D:\Games\" and a
// file name can be appended directly.
CString GetHallDir() {
  const CString exePath = GetHallExePath();
  if (exePath.IsEmpty()) return CString();
  char drive[_MAX_DRIVE] = {};
  char dir[_MAX_DIR] = {};
  _splitpath(exePath, drive, dir, nullptr, nullptr);
  return CString(drive) + dir;
}

// Packs the addresses one after another without separators and returns the number of adapters, not
// bytes; 0 means none and -1 a failed query. The buffer must hold kMacBufferSize bytes.
int GetEthernetMacAddresses(BYTE* buffer) {
  ULONG size = 0;
  // The first call has no buffer and only asks for the size, so ERROR_BUFFER_OVERFLOW is the
  // expected answer here.
  DWORD result = GetAdaptersInfo(nullptr, &size);
  if (result == ERROR_NO_DATA) return 0;
  if (result != ERROR_BUFFER_OVERFLOW || size == 0) return -1;
  std::vector<BYTE> list(size);
  auto* adapters = reinterpret_cast<PIP_ADAPTER_INFO>(list.data());
  if (GetAdaptersInfo(adapters, &size) != ERROR_SUCCESS) return -1;
  int count = 0;
  int used = 0;
  for (PIP_ADAPTER_INFO adapter = adapters; adapter && count < kMaxEthernetAdapters; adapter = adapter->Next) {
    if (adapter->Type != MIB_IF_TYPE_ETHERNET) continue;
    const int length = static_cast<int>(adapter->AddressLength);
    if (length > MAX_ADAPTER_ADDRESS_LENGTH || used + length > kMacBufferSize) break;
    std::memcpy(buffer + used, adapter->Address, length);
    used += length;
    ++count;
  }
  return count;
}

// out must hold at least kMachineIdSize bytes, since both sources write up to that limit.
void GetMachineUniqueID(char* out) {
  out[0] = '\0';
  const CString settings = GetChannelSettingsPath();
  BYTE macs[kMacBufferSize] = {};
  if (GetEthernetMacAddresses(macs) > 0) {
    char hex[2 * kMacBufferSize + 1] = {};
    BytesToHexString(macs, kMacBufferSize, hex);
    SafeStrCopy(out, hex, kMachineIdSize);
  } else {
    GetPrivateProfileString("SYSTEM", "UniqueID", "", out, kMachineIdSize, settings);
  }
  TrimSpaces(out);
  // Reached with an empty id when the INI file has none or only spaces. The id is stored only if
  // generation succeeded.
  if (out[0] == '\0' && GenerateRandomId(out)) {
    WritePrivateProfileString("SYSTEM", "UniqueID", out, settings);
  }
}
