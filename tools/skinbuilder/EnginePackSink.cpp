#include "tools/skinbuilder/EnginePackSink.h"

#include <cstdio>

#include "engine/ResourcePackWriter.h"

namespace skin {

bool EnginePackSink::WritePack(const std::string& path, const std::vector<PackFile>& files,
                               std::string& error) {
  Tarvex::ResourcePackWriter writer;
  for (const PackFile& f : files) {
    if (!writer.AddData(f.fileName, f.data)) {
      error = "two resources of " + path + " share the key of " + f.fileName;
      return false;
    }
  }
  // Written beside and renamed, so a running client never opens half a pack.
  const std::string temp = path + ".part";
  if (!writer.WriteFile(temp) || std::rename(temp.c_str(), path.c_str()) != 0) {
    std::remove(temp.c_str());
    error = "cannot write " + path;
    return false;
  }
  return true;
}

}  // namespace skin
