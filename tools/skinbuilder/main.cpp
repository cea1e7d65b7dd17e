// skinbuilder: draws the default skin and writes it into a skins folder.
//   skinbuilder --manifest <file> --source <folder> --out <skins folder> --cache <folder>
//               [--font <file>] [--jobs N]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tools/skinbuilder/FontFace.h"
#include "tools/skinbuilder/SkinBuilder.h"
#include "tools/skinbuilder/EnginePackSink.h"

namespace {

constexpr const char* kDefaultFont = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

// Returns the exit status, so main can report and leave in one statement.
int Fail(const std::string& why) {
  std::fprintf(stderr, "skinbuilder: %s\n", why.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::string manifestPath, font = kDefaultFont;
  skin::BuildContext ctx;
  skin::BuildOptions options;
  // Options come as flag and value pairs; the bound makes sure argv[i + 1] exists, so a last flag
  // without a value is not read.
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string flag = argv[i], value = argv[i + 1];
    if (flag == "--manifest") manifestPath = value;
    else if (flag == "--source") ctx.sourceDir = value;
    else if (flag == "--out") options.outDir = value;
    else if (flag == "--cache") ctx.cacheDir = value;
    else if (flag == "--font") font = value;
    else if (flag == "--jobs") options.jobs = static_cast<unsigned>(std::atoi(value.c_str()));
    else return Fail("unknown option " + flag);
  }
  // A missing --source is accepted here, and ctx.sourceDir then stays empty; the font has a
  // default.
  if (manifestPath.empty() || options.outDir.empty() || ctx.cacheDir.empty())
    return Fail("usage: skinbuilder --manifest <file> --source <folder> --out <folder> --cache <folder>");

  // A steady clock keeps the measured time right when the system time is changed during a build.
  const auto start = std::chrono::steady_clock::now();
  std::string error;
  // The font comes first, so a bad font path ends the run before the manifest is read or anything
  // is built.
  if (!skin::SetFontFile(font, error)) return Fail(error);
  skin::Manifest manifest;
  if (!skin::LoadManifest(manifestPath, manifest, error)) return Fail(error);
  // ctx holds only a pointer, so manifest must stay alive and in place until BuildSkin returns.
  ctx.manifest = &manifest;

  skin::EnginePackSink writer;
  skin::BuildReport report;
  // The sink decides how packs are written; the report it is called with supplies the counts
  // printed below.
  if (!skin::BuildSkin(manifest, ctx, options, writer, report, error)) return Fail(error);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("skinbuilder: %zu resources in %zu packs, %zu loose files, %.1f s\n",
              report.resources, report.packs, report.looseFiles, seconds);
  return 0;
}
