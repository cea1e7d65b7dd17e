// ResourceModule (module 1001): the catalogue of named data (pictures, sounds, texts,
// scripts...) held in loose files, folders, packs on disk and packs in memory. Every
// resource is found by the key of its key text (ResourceKey.h). Data of files and disk
// packs is read on first use and then kept, with a zero byte after it so a text can be
// used as a string. UI thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/BaseModule.h"
#include "engine/ResourceKey.h"

namespace Tarvex {

enum : unsigned {
  TVM_RES_FILE = 1038,     // param1 path: AddFile without a name; result 0
  TVM_RES_FOLDER = 1039,   // param1 folder: result the number of files added
  TVM_RES_PACK = 1040,     // param1 pack path: result the number of entries
  TVM_RES_PACKMEM = 1041,  // param1 pack image, param2 its size in bytes: result the entries
};

// Source flags of a catalogue entry.
enum : DWORD {
  RES_FROM_FILE = 0x11,  // a loose file or a memory block
  RES_FROM_PACK = 0x21,  // an entry of a pack
};

struct RES_ENTRY {
  RESKEY key;
  DWORD dwExtHash = 0;  // RSHash of the lower-case extension (a pack entry's type)
  DWORD dwKind = 0;     // KindOfExtensionHash(dwExtHash)
  DWORD dwFlags = 0;
  DWORD dwOffset = 0;
  DWORD dwLength = 0;  // 0 for a loose file until it is loaded
  std::string strPath;          // loose file, read on first use
  std::shared_ptr<FILE> pFile;  // disk pack, shared by its entries
  std::unique_ptr<uint8_t[]> pData;  // dwLength bytes and a zero byte, once loaded

  const uint8_t* GetData() const { return pData.get(); }
};

class ResourceModule : public BaseModule {
 public:
  BOOL Init() override { return TRUE; }
  // Closes every pack and forgets every resource.
  void Uninit() override;
  void Process(DWORD now) override { (void)now; }
  int GetModuleId() override { return MODULE_RESOURCE; }
  const char* GetModuleName() override { return "ResourceModule"; }
  int OnMessage(UINT message, intptr_t param1, intptr_t param2) override;

  // Catalogues a file under `name` (or its base name) plus its kind suffix, replacing
  // an entry of the same key; the zero key when the file cannot be opened.
  virtual RESKEY AddFile(const char* path, const char* name = nullptr);
  // Catalogues `size` bytes under the key text of `name` (base name and extension),
  // replacing an entry of that key. Takes the new[] block `data` in every case.
  virtual RESKEY AddMemory(const char* name, uint8_t* data, uint32_t size);
  // Every file (not folder) directly in `folder`; the number added.
  virtual int AddFolder(const char* folder);
  // Every entry of the pack that no catalogued key already has; the pack's entry count,
  // or 0 (logged) when the pack cannot be opened or is damaged.
  virtual int AddPack(const char* path);
  // The same for a pack image of `size` bytes; the entries are copied at once.
  virtual int AddPackMemory(const void* image, uint64_t size);
  virtual bool HasResource(const RESKEY& key) const;
  // The entry with its data loaded; NULL when unknown or unreadable.
  virtual const RES_ENTRY* LoadResource(const RESKEY& key);
  // The loaded data (zero-terminated); NULL when unknown or unreadable.
  virtual const uint8_t* GetResourceData(const RESKEY& key);
  virtual void RemoveFile(const char* path);
  virtual void RemoveResource(const RESKEY& key);

  // LoadResource by key text ("tile.imge"); a resource that is missing is written to
  // the engine log as res "<text>" does not exists!.
  const RES_ENTRY* LoadResourceByName(const char* keyText);
  size_t GetResourceCount() const { return m_catalogue.size(); }

 private:
  void Insert(std::unique_ptr<RES_ENTRY> entry, bool replace);
  void ReportBadPack(const std::string& what);

  std::map<RESKEY, std::unique_ptr<RES_ENTRY>> m_catalogue;
};

}  // namespace Tarvex
