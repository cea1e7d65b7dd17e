// Resource keys: every resource is found by the 12-byte key of its key text, the
// resource's base name followed by the suffix of its kind ("tile.imge", "SndHi.sound").
// The hashes run over the text's bytes as they stand (GBK for Chinese names), so a
// pack written by the skin builder and a name in the program give the same key.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace Tarvex {

struct RESKEY {
  uint32_t nRS = 0;   // RS hash of the key text, 31 bits
  uint32_t nJS = 0;   // JS hash of the key text, 31 bits
  uint32_t nX31 = 0;  // x31 hash of the key text, all 32 bits
};
static_assert(sizeof(RESKEY) == 12);
static_assert(offsetof(RESKEY, nRS) == 0 && offsetof(RESKEY, nJS) == 4 && offsetof(RESKEY, nX31) == 8);

// Catalogue order: first word, then second (both unsigned), then the third as signed.
bool operator<(const RESKEY& a, const RESKEY& b);
bool operator==(const RESKEY& a, const RESKEY& b);
inline bool IsZeroKey(const RESKEY& k) { return k.nRS == 0 && k.nJS == 0 && k.nX31 == 0; }

// RS string hash over signed bytes, masked to 31 bits; also names extensions and kinds.
uint32_t RSHash(const char* text);
// JS string hash over signed bytes, masked to 31 bits.
uint32_t JSHash(const char* text);
// h = h * 31 + byte over unsigned bytes, not masked.
uint32_t X31Hash(const char* text);
// The three words of a key text; NULL gives the hashes of the empty text.
RESKEY MakeResKey(const char* keyText);

// Kind suffix for an extension given lower-case with its dot: ".png" -> ".imge",
// ".wav" -> ".sound"; an extension outside the table is its own suffix.
std::string AppendKindSuffix(const std::string& lowerExt);

// The extension of a path's file name with its dot, lower-cased ("" when none).
std::string GetLowerExtension(const std::string& path);
// The file name of a path without folder and extension, case kept. Both '\' and '/'
// separate folders.
std::string GetBaseName(const std::string& path);

// Key text of a file: `name` when given (else the file's base name), followed by the
// kind suffix of the file's extension. "x\Table.PNG" -> "Table.imge".
std::string GetKeyTextOfFile(const std::string& path, const char* name = nullptr);

// Kind of an entry from the RS hash of its extension: the kind suffix's hash when the
// extension is in the kinds table, else the extension hash itself.
uint32_t KindOfExtensionHash(uint32_t extHash);

// One pair of the kinds table: RSHash(extension) -> RSHash(kind suffix).
struct ResourceKindPair {
  uint32_t nExtHash;
  uint32_t nKindHash;
};
constexpr int kResourceKindCount = 32;
// Built at process start from the extension and suffix texts.
extern const std::array<ResourceKindPair, kResourceKindCount> g_ResourceKinds;

}  // namespace Tarvex
