// The port's resource table: (type, id) -> bytes, from tests or from "resources.ini".
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <list>
#include <map>
#include <mutex>
#include <string>

#include "port/kernel/path_map.h"
#include "port/win32_kernel.h"
#include "port/win32_res.h"

namespace {

// HRSRC and HGLOBAL are both plain pointers to one of these, which is why LoadResource is only a
// cast.
struct Resource {
  std::vector<BYTE> bytes;
};

// The index points into store. A std::list never moves its elements when it grows, so those
// pointers and the handles made from them hold; a vector would break them.
struct Table {
  std::mutex lock;
  std::list<Resource> store;  // never shrinks: handles stay valid for the process
  std::map<std::pair<std::string, int>, Resource*> index;
};

// Built on first use, so RegisterResource also works from another file's static initialiser.
Table& TheTable() {
  static Table table;
  return table;
}

// Type key: names upper-cased, numbered types as "#n".
std::string TypeKey(LPCSTR type) {
  if (IS_INTRESOURCE(type)) return "#" + std::to_string(reinterpret_cast<ULONG_PTR>(type));
  std::string key(type);
  for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return key;
}

// Numeric id of a resource name, or -1 for a named one.
int NameId(LPCSTR name) {
  if (IS_INTRESOURCE(name)) return static_cast<int>(reinterpret_cast<ULONG_PTR>(name));
  if (name[0] != '#') return -1;
  char* end = nullptr;
  const long id = std::strtol(name + 1, &end, 10);
  // "#101" gives 101. "#12x" fails because parsing stops at the x, "#" because no digit was read,
  // and "#70000" because ids end at 0xFFFF.
  return (end != name + 1 && *end == '\0' && id >= 0 && id <= 0xFFFF) ? static_cast<int>(id) : -1;
}

std::string ExecutableFolder() {
  char path[4096] = {};
  GetModuleFileName(nullptr, path, sizeof(path));
  std::string folder = port::detail::FolderPart(path);
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

// Bytes of the file that resources.ini names for (type, id); false when there is none.
bool LoadFromManifest(LPCSTR type, int id, std::vector<BYTE>& bytes) {
  const std::string folder = ExecutableFolder();
  const std::string manifest = folder + "resources.ini";
  // A numbered type 10 is looked up in section [#10], a named type under the caller's own
  // spelling. The key is the decimal id and the value a path relative to the executable's folder.
  const std::string section = IS_INTRESOURCE(type) ? TypeKey(type) : std::string(type);
  char relative[1024] = {};
  GetPrivateProfileString(section.c_str(), std::to_string(id).c_str(), "", relative, sizeof(relative),
                          manifest.c_str());
  // The default passed above is empty, so a missing section or key ends up here too.
  if (relative[0] == '\0') return false;
  std::ifstream file(port::detail::NativePath((folder + relative).c_str()), std::ios::binary);
  if (!file) return false;
  bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  return true;
}

}  // namespace

HRSRC FindResource(HMODULE, LPCSTR name, LPCSTR type) {
  // Only numeric ids can be found: a named resource yields -1 and fails like an absent one.
  const int id = (name && type) ? NameId(name) : -1;
  if (id < 0) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  Table& table = TheTable();
  const auto key = std::make_pair(TypeKey(type), id);
  {
    // The lock covers just this lookup, so the file below is read without blocking other threads.
    std::lock_guard<std::mutex> lock(table.lock);
    auto found = table.index.find(key);
    if (found != table.index.end()) return reinterpret_cast<HRSRC>(found->second);
  }
  std::vector<BYTE> bytes;
  if (!LoadFromManifest(type, id, bytes)) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  std::lock_guard<std::mutex> lock(table.lock);
  // Another thread may have loaded the same resource meanwhile. The second lookup keeps its entry
  // and drops our bytes, so both callers get the same handle.
  auto found = table.index.find(key);
  if (found == table.index.end()) {
    table.store.push_back(Resource{std::move(bytes)});
    found = table.index.emplace(key, &table.store.back()).first;
  }
  return reinterpret_cast<HRSRC>(found->second);
}

HRSRC FindResourceA(HMODULE module, LPCSTR name, LPCSTR type) { return FindResource(module, name, type); }

HGLOBAL LoadResource(HMODULE, HRSRC resource) { return reinterpret_cast<HGLOBAL>(resource); }

LPVOID LockResource(HGLOBAL loaded) {
  if (!loaded) return nullptr;
  auto* resource = reinterpret_cast<Resource*>(loaded);
  // An empty resource gives null although its handle is valid; SizeofResource returns 0 for it.
  return resource->bytes.empty() ? nullptr : resource->bytes.data();
}

DWORD SizeofResource(HMODULE, HRSRC resource) {
  if (!resource) return 0;
  return static_cast<DWORD>(reinterpret_cast<Resource*>(resource)->bytes.size());
}

namespace port {

void RegisterResource(int id, const char* type, std::vector<BYTE> bytes) {
  Table& table = TheTable();
  std::lock_guard<std::mutex> lock(table.lock);
  table.store.push_back(Resource{std::move(bytes)});
  // Registering a key again redirects later lookups only. The old Resource stays in store, so
  // handles already given out keep their bytes. A registered entry also wins over the manifest,
  // because FindResource searches the index first.
  table.index[std::make_pair(TypeKey(type), id)] = &table.store.back();
}

}  // namespace port
