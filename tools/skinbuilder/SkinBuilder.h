#pragma once
// Builds the whole skin folder: every manifest entry is made (in parallel), grouped into
// its pack and written through the pack sink; loose entries become files below the folder.
#include <string>

#include "tools/skinbuilder/Look.h"
#include "tools/skinbuilder/PackSink.h"

namespace skin {

struct BuildOptions {
  std::string outDir;  // the skins folder
  unsigned jobs = 0;   // 0: one per processor
};

struct BuildReport {
  size_t resources = 0;
  size_t packs = 0;
  size_t looseFiles = 0;
};

// Returns false with a reason when an entry cannot be made or a file not written.
bool BuildSkin(const Manifest& manifest, const BuildContext& ctx, const BuildOptions& options,
               PackSink& sink, BuildReport& report, std::string& error);

// Makes one entry's file (exposed for tests of single pictures).
bool MakeAsset(const ManifestEntry& e, const BuildContext& ctx, Asset& out, std::string& error);

}  // namespace skin
