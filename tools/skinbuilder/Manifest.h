#pragma once
// The manifest: one line per resource of the default skin. A line reads
//   <pack> <name> <kind> <look> <width>x<height> [frames=N] [delay=ms[,ms...]] [key=value...]
// pack is a pack's base name ("Mycommon" is skins/Mycommon.vor) or "loose" for a file
// that the client opens by path below skins/; name is what the client looks up, without
// the kind suffix; kind is ".imge", ".sound", ".text" or ".ini"; look names the drawer.
// Values holding blanks are written in double quotes. '#' starts a comment line.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace skin {

inline constexpr const char* kLoosePack = "loose";

struct ManifestEntry {
  int line = 0;
  std::string pack;     // GBK, as the client names the file
  std::string name;     // UTF-8, as written
  std::string nameGbk;  // the bytes the client hashes
  std::string kind;
  std::string look;
  int width = 0;
  int height = 0;
  int frames = 1;
  std::vector<int> delays;  // one per frame, ms; empty for a single frame
  std::map<std::string, std::string> args;

  std::string Arg(const std::string& key, const std::string& fallback = {}) const;
  int IntArg(const std::string& key, int fallback) const;
  double RealArg(const std::string& key, double fallback) const;
  // "#rrggbb" as 0xRRGGBB.
  uint32_t ColorArg(const std::string& key, uint32_t fallback) const;
  int DelayOf(int frame) const { return delays.empty() ? 0 : delays[frame % delays.size()]; }
};

struct Manifest {
  std::vector<ManifestEntry> entries;
};

// Reads and checks a manifest file. On failure returns false with "file:line: reason".
bool LoadManifest(const std::string& path, Manifest& out, std::string& error);

// The packs the client loads, in its order (base names, GBK).
const std::vector<std::string>& PackOrder();

}  // namespace skin
