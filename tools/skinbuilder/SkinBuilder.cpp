/*
 * Makes the manifest's entries on a pool of threads, then writes the results from the calling
 * thread. Each worker takes an index from a shared atomic counter and fills only the asset slot
 * with that index, so results keep manifest order without a lock. MakeAsset chooses a maker by the
 * entry's look: picture looks paint canvases that are encoded here, and file looks hand back
 * finished bytes. BuildSkin starts writing packs and loose files only after all threads have
 * joined without a failure.
 */
#include "tools/skinbuilder/SkinBuilder.h"

#include <sys/stat.h>

#include <atomic>
#include <cstdio>
#include <map>
#include <mutex>
#include <thread>

#include "tools/skinbuilder/ImageCodec.h"

namespace skin {
namespace {

bool MakeFolders(const std::string& path) {
  // Starting at 1 skips the leading slash of an absolute path: "/a/b" tries "/a", then "/a/b".
  // Folders that exist already count as success through EEXIST.
  for (size_t at = 1; at <= path.size(); ++at) {
    if (at == path.size() || path[at] == '/') {
      const std::string part = path.substr(0, at);
      if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
    }
  }
  return true;
}

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  const size_t slash = path.rfind('/');
  if (slash != std::string::npos && !MakeFolders(path.substr(0, slash))) return false;
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // The file is closed even after a short write, and the close result counts because buffered
  // bytes may fail only when flushed.
  return (std::fclose(f) == 0) && ok;
}

bool MakePicture(const ManifestEntry& e, const FramePainter& paint, Asset& out,
                 std::string& error) {
  if (e.width < 1 || e.height < 1) {
    error = "a picture needs a size";
    return false;
  }
  std::vector<Canvas> frames;
  frames.reserve(e.frames);
  for (int f = 0; f < e.frames; ++f) {
    frames.emplace_back(e.width, e.height);
    paint(frames.back(), e, f);
  }
  // "bmp" wins over the frame count and stores only the first frame. Otherwise one frame becomes a
  // PNG unless "pps" is asked for, and four frames become a .pps.
  const std::string format = e.Arg("format");
  if (format == "bmp") {
    out.extension = ".bmp";
    out.bytes = EncodeBmp24(frames.front(), e.ColorArg("background", 0xFFFFFF));
  } else if (e.frames == 1 && format != "pps") {
    out.extension = ".png";
    out.bytes = EncodePng(frames.front());
  } else {
    out.extension = ".pps";
    out.bytes = EncodePps(frames, e.delays);
  }
  if (out.bytes.empty()) {
    error = "encoding failed";
    return false;
  }
  return true;
}

}  // namespace

bool MakeAsset(const ManifestEntry& e, const BuildContext& ctx, Asset& out, std::string& error) {
  const LookTable& looks = Looks();
  // Pictures are searched first, so a look name present in both tables draws a picture.
  if (auto p = looks.pictures.find(e.look); p != looks.pictures.end()) {
    if (e.kind != ".imge") {
      error = "look " + e.look + " draws pictures, not " + e.kind;
      return false;
    }
    return MakePicture(e, p->second, out, error);
  }
  if (auto f = looks.files.find(e.look); f != looks.files.end()) return f->second(e, ctx, out, error);
  error = "unknown look " + e.look;
  return false;
}

bool BuildSkin(const Manifest& manifest, const BuildContext& ctx, const BuildOptions& options,
               PackSink& sink, BuildReport& report, std::string& error) {
  const auto& entries = manifest.entries;
  std::vector<Asset> assets(entries.size());
  std::atomic<size_t> next{0};
  std::mutex failMutex;
  std::string failure;
  std::atomic<bool> failed{false};

  auto worker = [&] {
    // The counter runs past the end by one step per worker: 3 entries and 8 threads leave it at 11
    // when nothing fails. A failure stops workers from taking new entries, but those in progress
    // finish.
    for (size_t i; !failed && (i = next++) < entries.size();) {
      std::string why;
      if (!MakeAsset(entries[i], ctx, assets[i], why)) {
        std::lock_guard<std::mutex> lock(failMutex);
        // Only the first failure to get here keeps its message; later ones are dropped.
        if (!failed.exchange(true))
          failure = "manifest line " + std::to_string(entries[i].line) + " (" + entries[i].name +
                    "): " + why;
      }
    }
  };
  // hardware_concurrency may return 0 when the count is unknown, hence the minimum of one.
  unsigned jobs = options.jobs ? options.jobs : std::max(1u, std::thread::hardware_concurrency());
  std::vector<std::thread> pool;
  for (unsigned j = 0; j < jobs; ++j) pool.emplace_back(worker);
  for (auto& t : pool) t.join();
  if (failed) {
    error = failure;
    return false;
  }

  if (!MakeFolders(options.outDir)) {
    error = "cannot create " + options.outDir;
    return false;
  }
  // The map writes packs sorted by name, not in PackOrder's order; files inside a pack keep
  // manifest order.
  std::map<std::string, std::vector<PackFile>> packs;
  for (const std::string& p : PackOrder()) packs[p];  // every pack is written, even empty
  for (size_t i = 0; i < entries.size(); ++i) {
    const ManifestEntry& e = entries[i];
    if (e.pack == kLoosePack) {
      const std::string path = options.outDir + "/" + e.nameGbk + assets[i].extension;
      if (!WriteFile(path, assets[i].bytes)) {
        error = "cannot write " + path;
        return false;
      }
      ++report.looseFiles;
      continue;
    }
    // The bytes are moved out, so assets[i].bytes must not be read after this.
    packs[e.pack].push_back({e.nameGbk + assets[i].extension, std::move(assets[i].bytes)});
    ++report.resources;
  }
  for (const auto& [name, files] : packs) {
    if (!sink.WritePack(options.outDir + "/" + name + ".vor", files, error)) return false;
    ++report.packs;
  }
  return true;
}

}  // namespace skin
