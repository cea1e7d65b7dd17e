#pragma once
// Resource keys as the client's resource module forms them: three hashes of the key text
// (base name plus kind suffix), and the entry type of a pack entry (hash of the extension).
#include <cstdint>
#include <string>

namespace skin {

struct ResourceKey {
  uint32_t rs = 0;
  uint32_t js = 0;
  uint32_t x31 = 0;
  bool operator<(const ResourceKey& o) const {
    if (rs != o.rs) return rs < o.rs;
    if (js != o.js) return js < o.js;
    return x31 < o.x31;
  }
  bool operator==(const ResourceKey& o) const = default;
};

uint32_t RsHash(const std::string& bytes);
uint32_t JsHash(const std::string& bytes);
uint32_t X31Hash(const std::string& bytes);
ResourceKey KeyOfText(const std::string& keyText);

// The kind suffix that a lower-case extension with its dot selects (".png" -> ".imge");
// an extension outside the table is its own suffix.
std::string KindSuffix(const std::string& lowerExtension);

// Key text of a stored file name: base name (case kept) plus the suffix of its extension.
std::string KeyTextOfFile(const std::string& fileName);

// Lower-case extension with its dot, empty when the name has none.
std::string LowerExtension(const std::string& fileName);

}  // namespace skin
