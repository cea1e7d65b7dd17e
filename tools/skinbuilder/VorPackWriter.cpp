/*
 * Lays out a list of files as one pack image in memory and puts it on disk in a single step.
 * BuildImage sizes the buffer first, then fills the entry table and the data area side by side, in
 * the order of the list. WritePack takes that image and only replaces the target once the whole of
 * it has been written.
 */
#include "tools/skinbuilder/VorPackWriter.h"

#include <cstdio>
#include <cstring>

#include "tools/skinbuilder/ResourceKey.h"

namespace skin {
namespace {

constexpr size_t kHeaderSize = 176;
constexpr size_t kEntrySize = 32;
constexpr size_t kCountOffset = 100;
constexpr size_t kTableCountOffset = 104;

// Least significant byte first, whatever the host's order. The caller must leave four bytes from
// at.
void PutU32(std::vector<uint8_t>& buf, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) buf[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

}  // namespace

std::vector<uint8_t> VorPackWriter::BuildImage(const std::vector<PackFile>& files) {
  size_t total = kHeaderSize + kEntrySize * files.size();
  for (const PackFile& f : files) total += f.data.size();
  std::vector<uint8_t> image(total, 0);
  const auto count = static_cast<uint32_t>(files.size());
  PutU32(image, kCountOffset, count);
  PutU32(image, kTableCountOffset, count);

  // Two files of 10 and 5 bytes put the data at 176 + 64 = 240 and 250, in an image of 255.
  // Offsets and sizes are stored in 32 bits, so a pack must stay below 4 GiB.
  size_t dataAt = kHeaderSize + kEntrySize * files.size();
  for (size_t i = 0; i < files.size(); ++i) {
    const PackFile& f = files[i];
    const ResourceKey key = KeyOfText(KeyTextOfFile(f.fileName));
    const size_t e = kHeaderSize + kEntrySize * i;
    PutU32(image, e + 0, key.rs);
    PutU32(image, e + 4, key.js);
    PutU32(image, e + 8, key.x31);
    PutU32(image, e + 12, static_cast<uint32_t>(dataAt));
    PutU32(image, e + 16, static_cast<uint32_t>(f.data.size()));
    PutU32(image, e + 20, RsHash(LowerExtension(f.fileName)));
    // An empty vector may give a null pointer, which memcpy must not receive even for zero bytes.
    if (!f.data.empty()) std::memcpy(image.data() + dataAt, f.data.data(), f.data.size());
    dataAt += f.data.size();
  }
  return image;
}

bool VorPackWriter::WritePack(const std::string& path, const std::vector<PackFile>& files,
                              std::string& error) {
  const std::vector<uint8_t> image = BuildImage(files);
  // Written beside and renamed, so a client never sees half a pack.
  const std::string temp = path + ".part";
  FILE* out = std::fopen(temp.c_str(), "wb");
  if (!out) {
    error = "cannot create " + temp;
    return false;
  }
  bool ok = std::fwrite(image.data(), 1, image.size(), out) == image.size();
  // fclose stands first so that the file is closed even after a short write; buffered data may
  // also fail only here.
  ok = (std::fclose(out) == 0) && ok;
  if (!ok || std::rename(temp.c_str(), path.c_str()) != 0) {
    std::remove(temp.c_str());
    error = "cannot write " + path;
    return false;
  }
  return true;
}

}  // namespace skin
