// Text resources and ini files: the emoticon index made from the manifest's faces, and
// files copied from the builder's sources into GBK with CRLF line ends.
#include <fstream>
#include <sstream>

#include "tools/skinbuilder/GbkText.h"
#include "tools/skinbuilder/Look.h"

namespace skin {
namespace {

// "name=index|name=index|...": every animated face of the manifest in its order, without
// the "vof" prefix; the chat box builds its emoticon panel from it.
bool MakeFaceIndex(const ManifestEntry& e, const BuildContext& ctx, Asset& out, std::string& error) {
  const std::string prefix = e.Arg("prefix", "vof");
  std::string text;
  for (const ManifestEntry& f : ctx.manifest->entries) {
    if (f.look != "face" || f.IntArg("small", 0) != 0) continue;
    if (f.nameGbk.compare(0, prefix.size(), prefix) != 0) continue;
    if (!text.empty()) text += '|';
    text += f.nameGbk.substr(prefix.size()) + "=" + std::to_string(f.IntArg("index", 0));
  }
  if (text.empty()) {
    error = "no faces in the manifest";
    return false;
  }
  out.extension = ".txt";
  out.bytes.assign(text.begin(), text.end());
  return true;
}

bool CopyAsGbk(const ManifestEntry& e, const BuildContext& ctx, Asset& out, std::string& error) {
  const std::string path = ctx.sourceDir + "/" + e.Arg("source");
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot read " + path;
    return false;
  }
  std::stringstream all;
  all << in.rdbuf();
  auto gbk = Utf8ToGbk(all.str());
  if (!gbk) {
    error = path + " has a character without a GBK form";
    return false;
  }
  std::string crlf;
  for (char c : *gbk) {
    if (c == '\r') continue;
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  out.extension = e.Arg("ext", ".ini");
  out.bytes.assign(crlf.begin(), crlf.end());
  return true;
}

}  // namespace

void AddTextLooks(LookTable& t) {
  t.files["text.faceindex"] = MakeFaceIndex;
  t.files["text.copy"] = CopyAsGbk;
}

}  // namespace skin
