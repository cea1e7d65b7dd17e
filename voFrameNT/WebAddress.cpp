/*
 * Takes web addresses apart by scanning their text and decides whether a host is on an enciphered
 * list. For that decision the address is reduced to its host, the list is decrypted from its file,
 * and both sides are lower-cased so that an exact comparison is enough. An empty host stands for
 * an address that is not usable, and it leads to a refusal, as an unreadable list does.
 */
#include "voFrameNT/WebAddress.h"

#include <strings.h>

#include <cstring>

#include "voFrameNT/HallCipher.h"
#include "voFrameNT/PathUtil.h"

namespace {

constexpr int kDomainRecordSize = 64;

CString Lower(CString text) {
  text.MakeLower();
  return text;
}

}  // namespace

CString AppendUrlQuery(const char* address, const char* query) {
  CString result(address != nullptr ? address : "");
  if (query == nullptr || *query == '\0') return result;
  result += result.Find('?') < 0 ? "?" : "&";
  result += query;
  return result;
}

CString UrlHostOf(const char* address) {
  if (address == nullptr) return CString();
  const char* rest = nullptr;
  if (strncasecmp(address, "http://", 7) == 0) rest = address + 7;
  else if (strncasecmp(address, "https://", 8) == 0) rest = address + 8;
  else return CString();
  // A backslash ends the host as well, since browsers read it as '/' in such addresses.
  const size_t authority = std::strcspn(rest, "/?#\\");
  CString host(rest, static_cast<int>(authority));
  const int at = host.ReverseFind('@');
  if (at >= 0) host = host.Mid(at + 1);
  const int colon = host.Find(':');
  if (colon >= 0) host = host.Left(colon);
  return Lower(host);
}

CString UrlWithoutQuery(const char* address) {
  if (address == nullptr) return CString();
  return CString(address, static_cast<int>(std::strcspn(address, "?#")));
}

std::vector<CString> LoadAllowedDomainList(const char* path) {
  std::vector<CString> list;
  if (path == nullptr || *path == '\0') return list;
  HANDLE file = CreateFile(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return list;
  BYTE record[kDomainRecordSize];
  DWORD read = 0;
  while (ReadFile(file, record, sizeof record, &read, nullptr) && read == sizeof record) {
    std::vector<BYTE> plain = DecryptHallData(record, sizeof record);
    // A record that decrypts too short ends the reading, but the names gathered before it are
    // still returned.
    if (plain.size() < sizeof record) break;
    const auto* text = reinterpret_cast<const char*>(plain.data());
    // The bound matters for a name that fills all 64 bytes and has no terminator.
    const CString name(text, static_cast<int>(strnlen(text, plain.size())));
    if (!name.IsEmpty()) list.push_back(Lower(name));
  }
  CloseHandle(file);
  return list;
}

BOOL IsHostOnDomainList(const char* host, const std::vector<CString>& list) {
  if (host == nullptr || *host == '\0') return FALSE;
  const CString name = Lower(CString(host));
  for (const CString& entry : list) {
    // An empty entry would otherwise match any host that ends in '.'.
    if (entry.IsEmpty()) continue;
    if (name == entry) return TRUE;
    const int cut = name.GetLength() - entry.GetLength();
    // The '.' must stand right before the match: for "badexample.com" and "example.com" cut is 3
    // and name[2] is 'd', so it is refused.
    if (cut > 0 && name[cut - 1] == '.' && name.Mid(cut) == entry) return TRUE;
  }
  return FALSE;
}

BOOL IsSignableAddress(const char* address) {
  const CString host = UrlHostOf(address);
  if (host.IsEmpty()) return FALSE;
  return IsHostOnDomainList(host, LoadAllowedDomainList(GetAdvertDomainFile()));
}
