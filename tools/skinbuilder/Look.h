#pragma once
// Looks: the drawers a manifest line names. A picture look paints one frame at a time
// into a canvas of the entry's size; other looks make the whole file.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tools/skinbuilder/Canvas.h"
#include "tools/skinbuilder/Manifest.h"

namespace skin {

struct Asset {
  std::string extension;  // with its dot, lower case: ".png", ".pps", ".wav", ".ogg", ...
  std::vector<uint8_t> bytes;
};

struct BuildContext {
  const Manifest* manifest = nullptr;
  std::string sourceDir;  // the builder's source folder (skin.ini and other inputs)
  std::string cacheDir;   // kept between builds: spoken voices
};

using FramePainter = std::function<void(Canvas&, const ManifestEntry&, int frame)>;
using AssetMaker =
    std::function<bool(const ManifestEntry&, const BuildContext&, Asset&, std::string& error)>;

struct LookTable {
  std::map<std::string, FramePainter> pictures;
  std::map<std::string, AssetMaker> files;
};

// Every look the builder knows.
const LookTable& Looks();

// Registration, one per family of art.
void AddTileLooks(LookTable& t);
void AddTableLooks(LookTable& t);
void AddButtonLooks(LookTable& t);
void AddGlyphLooks(LookTable& t);
void AddBoardLooks(LookTable& t);
void AddMarkLooks(LookTable& t);
void AddFaceLooks(LookTable& t);
void AddSoundLooks(LookTable& t);
void AddTextLooks(LookTable& t);

}  // namespace skin
