#pragma once
// Writes packs in the client's pack layout: a 176-byte header with the entry count at
// offsets 100 and 104, 32-byte entries keyed by the files' key texts, then the raw data.
#include "tools/skinbuilder/PackSink.h"

namespace skin {

class VorPackWriter : public PackSink {
 public:
  bool WritePack(const std::string& path, const std::vector<PackFile>& files,
                 std::string& error) override;

  // The whole pack image, as it is written to disk.
  static std::vector<uint8_t> BuildImage(const std::vector<PackFile>& files);
};

}  // namespace skin
