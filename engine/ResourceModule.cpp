/*
 * Keeps the catalogue that maps resource keys to entries and loads their bytes. Files and packs on
 * disk are entered with just the place of their data, which LoadResource reads on first request
 * and keeps in the entry; memory sources are copied in at once. Loose files and memory blocks
 * replace an entry with the same key, while pack entries only fill free keys. Replacing, removing
 * or clearing makes the catalogue give up the entry, so pointers from a lookup must not be kept
 * past that.
 */
#include "engine/ResourceModule.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/EngineFile.h"
#include "engine/EngineLog.h"
#include "engine/VoFile.h"

namespace Tarvex {

namespace {

// The copy outlives the caller's string, as a posted message needs. It comes from new[], so
// delete[] is the matching release.
char* NewText(const std::string& s) {
  char* t = new char[s.size() + 1];
  std::memcpy(t, s.c_str(), s.size() + 1);
  return t;
}

// A buffer of `length` bytes plus a terminating zero; size_t arithmetic, so no length
// from a file can wrap it.
std::unique_ptr<uint8_t[]> NewDataBuffer(uint64_t length) {
  // Allocation failure gives null instead of an exception, and callers test for it. Length 0 still
  // yields a one-byte buffer, so an empty resource counts as loaded.
  return std::unique_ptr<uint8_t[]>(new (std::nothrow) uint8_t[static_cast<size_t>(length) + 1]());
}

}  // namespace

void ResourceModule::Uninit() { m_catalogue.clear(); }

// param1 is a path, a folder or a memory image depending on the message; param2 is used only as
// the image size. TVM_RES_FILE answers 0 whether or not the file was added.
int ResourceModule::OnMessage(UINT message, intptr_t param1, intptr_t param2) {
  const char* text = reinterpret_cast<const char*>(param1);
  switch (message) {
    case TVM_RES_FILE:
      AddFile(text);
      return 0;
    case TVM_RES_FOLDER:
      return AddFolder(text);
    case TVM_RES_PACK:
      return AddPack(text);
    case TVM_RES_PACKMEM:
      return AddPackMemory(reinterpret_cast<const void*>(param1), static_cast<uint64_t>(param2));
    default:
      return TARVEX_RETURN_OK;
  }
}

void ResourceModule::Insert(std::unique_ptr<RES_ENTRY> entry, bool replace) {
  auto it = m_catalogue.find(entry->key);
  if (it != m_catalogue.end()) {
    if (!replace) return;
    it->second = std::move(entry);
    return;
  }
  // Copied out first, so the emplace does not read the key through the pointer it is moving.
  RESKEY key = entry->key;
  m_catalogue.emplace(key, std::move(entry));
}

RESKEY ResourceModule::AddFile(const char* path, const char* name) {
  FILE* probe = OpenEngineFile(path, "rb");
  if (!probe) return RESKEY{};
  std::fclose(probe);
  // The file is opened again when its data is first asked for, so a large folder
  // does not hold one open stream per file.
  auto entry = std::make_unique<RES_ENTRY>();
  // A given name changes only the base: path "x\a.PNG" with name "b" is entered as "b.imge".
  // dwLength is not set here; LoadResource fills it in from the file's size.
  entry->key = MakeResKey(GetKeyTextOfFile(path, name).c_str());
  entry->dwExtHash = RSHash(GetLowerExtension(path).c_str());
  entry->dwKind = KindOfExtensionHash(entry->dwExtHash);
  entry->dwFlags = RES_FROM_FILE;
  entry->strPath = path;
  RESKEY key = entry->key;
  Insert(std::move(entry), true);
  return key;
}

RESKEY ResourceModule::AddMemory(const char* name, uint8_t* data, uint32_t size) {
  // Takes ownership at once, so the block is freed on each return, failures included. It must
  // therefore come from new[], and the caller must not touch it afterwards.
  std::unique_ptr<uint8_t[]> given(data);
  if (!name || (!data && size)) return RESKEY{};
  auto entry = std::make_unique<RES_ENTRY>();
  entry->key = MakeResKey(GetKeyTextOfFile(name).c_str());
  entry->dwExtHash = RSHash(GetLowerExtension(name).c_str());
  entry->dwKind = KindOfExtensionHash(entry->dwExtHash);
  entry->dwFlags = RES_FROM_FILE;
  entry->dwLength = size;
  entry->pData = NewDataBuffer(size);
  if (!entry->pData) return RESKEY{};
  if (size) std::memcpy(entry->pData.get(), data, size);
  RESKEY key = entry->key;
  Insert(std::move(entry), true);
  return key;
}

// Subfolders are not entered, and a folder that cannot be opened gives 0.
int ResourceModule::AddFolder(const char* folder) {
  std::error_code ec;
  std::vector<std::string> files;
  for (const auto& e : std::filesystem::directory_iterator(ToHostPath(folder), ec))
    if (e.is_regular_file(ec)) files.push_back(e.path().string());
  // Directory order is unspecified, and a later file replaces an earlier one with the same key.
  // Sorting fixes the winner: "tile.png" comes after "tile.jpg" and takes "tile.imge", though both
  // are counted.
  std::sort(files.begin(), files.end());
  int added = 0;
  for (const std::string& f : files)
    if (!IsZeroKey(AddFile(f.c_str()))) ++added;
  return added;
}

void ResourceModule::ReportBadPack(const std::string& text) {
  // Passed as an argument because the text may hold a path, whose percent signs must not be read
  // as format codes.
  WriteDailyLog("%s", text.c_str());
  PostModuleMsg(MODULE_ERROR, TVM_ERR_MODULE_FAULT, reinterpret_cast<intptr_t>(NewText(text)));
}

int ResourceModule::AddPack(const char* path) {
  CVoFile pack(path);
  FILE* raw = pack.IsOpen() ? OpenEngineFile(path, "rb") : nullptr;
  if (!raw) {
    char text[1024];
    std::snprintf(text, sizeof text, "资源包%s加载失败!", path ? path : "");
    ReportBadPack(text);
    return 0;
  }
  // One stream serves all entries of the pack. Each stored entry holds a share, and the file
  // closes when the last share goes, which is on return if Insert accepted none.
  std::shared_ptr<FILE> file(raw, [](FILE* f) { std::fclose(f); });
  for (uint32_t i = 0; i < pack.GetCount(); ++i) {
    const VOR_ENTRY& e = pack.GetEntryAt(i);
    auto entry = std::make_unique<RES_ENTRY>();
    entry->key = RESKEY{e.nKey1, e.nKey2, e.nKey3};
    entry->dwExtHash = e.nType;
    entry->dwKind = KindOfExtensionHash(e.nType);
    entry->dwFlags = RES_FROM_PACK;
    entry->dwOffset = e.nOffset;
    entry->dwLength = e.nLength;
    entry->pFile = file;
    Insert(std::move(entry), false);
  }
  // Counts the pack's entries, not those inserted: with 10 entries and 3 keys already taken, the
  // result is still 10.
  return static_cast<int>(pack.GetCount());
}

int ResourceModule::AddPackMemory(const void* image, uint64_t size) {
  CVoMemFile pack(image, size);
  if (!pack.IsValid()) {
    char text[128];
    std::snprintf(text, sizeof text, "资源包%p加载失败!", image);
    ReportBadPack(text);
    return 0;
  }
  for (uint32_t i = 0; i < pack.GetCount(); ++i) {
    const VOR_ENTRY& e = pack.GetEntryAt(i);
    RESKEY key{e.nKey1, e.nKey2, e.nKey3};
    // Insert would turn this entry down anyway; testing first saves copying its data.
    if (m_catalogue.count(key)) continue;
    auto entry = std::make_unique<RES_ENTRY>();
    entry->key = key;
    entry->dwExtHash = e.nType;
    entry->dwKind = KindOfExtensionHash(e.nType);
    entry->dwFlags = RES_FROM_PACK;
    entry->dwOffset = e.nOffset;
    entry->dwLength = e.nLength;
    entry->pData = NewDataBuffer(e.nLength);
    if (!entry->pData) continue;
    std::memcpy(entry->pData.get(), pack.EntryData(i), e.nLength);
    Insert(std::move(entry), false);
  }
  return static_cast<int>(pack.GetCount());
}

// Tells only that the key is catalogued; loading can still fail, for instance when the file has
// since been deleted.
bool ResourceModule::HasResource(const RESKEY& key) const { return m_catalogue.count(key) != 0; }

// A failed read leaves the entry as it was, so the next call tries again.
const RES_ENTRY* ResourceModule::LoadResource(const RESKEY& key) {
  auto it = m_catalogue.find(key);
  if (it == m_catalogue.end()) return nullptr;
  RES_ENTRY* e = it->second.get();
  if (e->pData) return e;
  if (e->pFile) {
    auto data = NewDataBuffer(e->dwLength);
    if (!data || !ReadStreamAt(e->pFile.get(), e->dwOffset, data.get(), e->dwLength)) return nullptr;
    e->pData = std::move(data);
    return e;
  }
  if (e->strPath.empty()) return nullptr;
  FILE* f = OpenEngineFile(e->strPath.c_str(), "rb");
  if (!f) return nullptr;
  int64_t size = GetStreamSize(f);
  std::unique_ptr<uint8_t[]> data;
  // dwLength has 32 bits, so a file above 4294967295 bytes is refused, as is a negative size; data
  // then stays null and the load fails.
  if (size >= 0 && static_cast<uint64_t>(size) <= UINT32_MAX) data = NewDataBuffer(static_cast<uint64_t>(size));
  bool ok = data && ReadStreamAt(f, 0, data.get(), static_cast<uint64_t>(size));
  std::fclose(f);
  if (!ok) return nullptr;
  e->dwLength = static_cast<DWORD>(size);
  e->pData = std::move(data);
  return e;
}

const uint8_t* ResourceModule::GetResourceData(const RESKEY& key) {
  const RES_ENTRY* e = LoadResource(key);
  return e ? e->GetData() : nullptr;
}

// Hashes the text as it stands, so it must be a finished key text such as "tile.imge", not
// "tile.png".
const RES_ENTRY* ResourceModule::LoadResourceByName(const char* keyText) {
  const RES_ENTRY* e = LoadResource(MakeResKey(keyText));
  if (!e) WriteRunLog("res \"%s\" does not exists!", keyText ? keyText : "");
  return e;
}

// Rebuilds the key from the path alone. A file added under another name must be removed by the key
// AddFile returned.
void ResourceModule::RemoveFile(const char* path) {
  if (path) RemoveResource(MakeResKey(GetKeyTextOfFile(path).c_str()));
}

// An unknown key is ignored. Removing a loose file does not bring back a pack entry it displaced,
// since that entry is no longer stored.
void ResourceModule::RemoveResource(const RESKEY& key) { m_catalogue.erase(key); }

}  // namespace Tarvex
