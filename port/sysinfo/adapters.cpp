// GetAdaptersInfo over getifaddrs: every interface with a hardware address, loopback left out.
#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <net/if_arp.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <optional>

#include "port/win32_kernel.h"
#include "port/win32_sysinfo.h"

namespace {

// Guards g_fakeAdapters only. The interface scan itself runs without it.
std::mutex g_fakeLock;
// No value means the real interfaces are listed. An empty vector is different: it stands for a
// machine with no adapters, and GetAdaptersInfo then answers ERROR_NO_DATA.
std::optional<std::vector<port::FakeAdapter>> g_fakeAdapters;

// Linux gives a wireless interface a "wireless" entry under its sysfs folder, so its mere
// existence decides.
bool IsWireless(const char* name) {
  struct stat info;
  const std::string path = std::string("/sys/class/net/") + name + "/wireless";
  return stat(path.c_str(), &info) == 0;
}

std::vector<port::FakeAdapter> MachineAdapters() {
  std::vector<port::FakeAdapter> adapters;
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return adapters;
  for (ifaddrs* entry = list; entry; entry = entry->ifa_next) {
    // getifaddrs returns one entry per address, so an interface can appear several times. Only its
    // AF_PACKET entry holds the hardware address, and ifa_addr may be null.
    if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_PACKET) continue;
    if (entry->ifa_flags & IFF_LOOPBACK) continue;
    const auto* link = reinterpret_cast<const sockaddr_ll*>(entry->ifa_addr);
    if (link->sll_halen == 0) continue;
    port::FakeAdapter adapter;
    adapter.name = entry->ifa_name;
    adapter.type = link->sll_hatype == ARPHRD_ETHER
                       ? (IsWireless(entry->ifa_name) ? IF_TYPE_IEEE80211 : MIB_IF_TYPE_ETHERNET)
                       : MIB_IF_TYPE_OTHER;
    adapter.address.assign(link->sll_addr, link->sll_addr + link->sll_halen);
    adapters.push_back(adapter);
  }
  freeifaddrs(list);
  return adapters;
}

std::vector<port::FakeAdapter> CurrentAdapters() {
  {
    std::lock_guard<std::mutex> lock(g_fakeLock);
    if (g_fakeAdapters) return *g_fakeAdapters;
  }
  return MachineAdapters();
}

}  // namespace

DWORD GetAdaptersInfo(PIP_ADAPTER_INFO info, PULONG size) {
  if (!size) return ERROR_INVALID_PARAMETER;
  const std::vector<port::FakeAdapter> adapters = CurrentAdapters();
  if (adapters.empty()) return ERROR_NO_DATA;
  const ULONG needed = static_cast<ULONG>(adapters.size() * sizeof(IP_ADAPTER_INFO));
  // Callers usually ask twice, first with a null buffer to learn the size. Either way *size
  // receives the bytes needed for every adapter, and nothing is written to info.
  if (!info || *size < needed) {
    *size = needed;
    return ERROR_BUFFER_OVERFLOW;
  }
  // The zero fill also terminates both strings below, since strncpy copies at most one byte less
  // than each array holds.
  std::memset(info, 0, needed);
  for (size_t i = 0; i < adapters.size(); ++i) {
    IP_ADAPTER_INFO& out = info[i];
    const port::FakeAdapter& in = adapters[i];
    // The links point into the caller's own buffer, so a copy of it made elsewhere would still
    // lead back here.
    out.Next = i + 1 < adapters.size() ? &info[i + 1] : nullptr;
    out.ComboIndex = out.Index = static_cast<DWORD>(i + 1);
    std::strncpy(out.AdapterName, in.name.c_str(), sizeof(out.AdapterName) - 1);
    std::strncpy(out.Description, in.name.c_str(), sizeof(out.Description) - 1);
    // A longer hardware address is cut to what Address can hold.
    out.AddressLength = static_cast<UINT>(std::min<size_t>(in.address.size(), MAX_ADAPTER_ADDRESS_LENGTH));
    std::memcpy(out.Address, in.address.data(), out.AddressLength);
    out.Type = in.type;
  }
  return ERROR_SUCCESS;
}

namespace port {

void SetFakeAdapters(const std::vector<FakeAdapter>& adapters) {
  std::lock_guard<std::mutex> lock(g_fakeLock);
  g_fakeAdapters = adapters;
}

void ClearFakeAdapters() {
  std::lock_guard<std::mutex> lock(g_fakeLock);
  g_fakeAdapters.reset();
}

}  // namespace port
