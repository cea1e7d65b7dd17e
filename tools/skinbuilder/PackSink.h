#pragma once
// Where the builder's packs go: one call writes one whole pack file.
#include <cstdint>
#include <string>
#include <vector>

namespace skin {

// One file of a pack: its stored name in GBK (base name and extension, no folder) and bytes.
struct PackFile {
  std::string fileName;
  std::vector<uint8_t> data;
};

class PackSink {
 public:
  virtual ~PackSink() = default;
  // Writes the pack at path (a local path, '/' separated), replacing any old file.
  // Returns false, with a reason in error, when the file cannot be written.
  virtual bool WritePack(const std::string& path, const std::vector<PackFile>& files,
                         std::string& error) = 0;
};

}  // namespace skin
