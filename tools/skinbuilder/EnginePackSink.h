#pragma once
// Packs written by the engine's own pack writer, so the client, its tests and the skin
// share one writer of the format.
#include "tools/skinbuilder/PackSink.h"

namespace skin {

class EnginePackSink : public PackSink {
 public:
  bool WritePack(const std::string& path, const std::vector<PackFile>& files,
                 std::string& error) override;
};

}  // namespace skin
