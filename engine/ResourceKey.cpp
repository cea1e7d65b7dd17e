/*
 * Turns file paths and key texts into resource keys. A path is cut into base name and lower-cased
 * extension, the extension is exchanged for its kind suffix, and the joined text goes through
 * three hashes to form a RESKEY. Extension hashes are mapped to kind hashes separately, through a
 * table filled during static initialisation and constant afterwards.
 */
#include "engine/ResourceKey.h"


namespace Tarvex {

namespace {

// Bytes take part as the signed chars the original hashes were defined over.
inline uint32_t SignedByte(char c) { return static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(c))); }

struct SuffixRule {
  const char* ext;
  const char* suffix;
};

// Read for key texts, while kKindOrder serves the hash lookup. The suffixes are hashed letter for
// letter, so respelling one, even ".vedio", changes the keys of that kind. ".sound", ".txt",
// ".doc", ".ini" and ".voi" stand only here, so a .txt file has a key text ending in ".text" but
// keeps the hash of ".txt" as its kind.
constexpr SuffixRule kSuffixRules[] = {
    {".pps", ".imge"},  {".bmp", ".imge"},    {".png", ".imge"},   {".gif", ".imge"},   {".jpg", ".imge"},
    {".jpeg", ".imge"}, {".ico", ".imge"},    {".tga", ".imge"},   {".tif", ".imge"},   {".mng", ".imge"},
    {".pcx", ".imge"},  {".wbmp", ".imge"},   {".wmf", ".imge"},   {".mp3", ".sound"},  {".wav", ".sound"},
    {".mid", ".sound"}, {".ogg", ".sound"},   {".sound", ".sound"}, {".txt", ".text"},  {".doc", ".text"},
    {".ini", ".ini"},   {".voi", ".ini"},     {".avi", ".vedio"},  {".rm", ".vedio"},   {".rmvb", ".vedio"},
    {".mpeg", ".vedio"}, {".vos", ".script"}, {".lua", ".script"}, {".swf", ".flash"},  {".flv", ".flash"},
    {".htm", ".http"},  {".html", ".http"},   {".asp", ".http"},   {".aspx", ".http"},  {".jsp", ".http"},
    {".php", ".http"},  {".cgi", ".http"},
};

// The kinds table in its fixed order; the order matters only to readers of the table.
constexpr SuffixRule kKindOrder[kResourceKindCount] = {
    {".pps", ".imge"},   {".png", ".imge"},    {".jpg", ".imge"},    {".jpeg", ".imge"}, {".gif", ".imge"},
    {".bmp", ".imge"},   {".mng", ".imge"},    {".ico", ".imge"},    {".tga", ".imge"},  {".tif", ".imge"},
    {".pcx", ".imge"},   {".wbmp", ".imge"},   {".wmf", ".imge"},    {".mp3", ".sound"}, {".wav", ".sound"},
    {".ogg", ".sound"},  {".mid", ".sound"},   {".lua", ".script"},  {".vos", ".script"}, {".swf", ".flash"},
    {".flv", ".flash"},  {".avi", ".vedio"},   {".rm", ".vedio"},    {".rmvb", ".vedio"}, {".mpeg", ".vedio"},
    {".htm", ".http"},   {".asp", ".http"},    {".html", ".http"},   {".aspx", ".http"}, {".jsp", ".http"},
    {".php", ".http"},   {".cgi", ".http"},
};

std::array<ResourceKindPair, kResourceKindCount> BuildKinds() {
  std::array<ResourceKindPair, kResourceKindCount> kinds{};
  for (int i = 0; i < kResourceKindCount; ++i) kinds[i] = {RSHash(kKindOrder[i].ext), RSHash(kKindOrder[i].suffix)};
  return kinds;
}

size_t FileNameStart(const std::string& path) {
  size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? 0 : slash + 1;
}

}  // namespace

// Filled at run time, so a static initialiser in another source file may run before it and find no
// pairs.
const std::array<ResourceKindPair, kResourceKindCount> g_ResourceKinds = BuildKinds();

// With the first two words equal, a third word of 0xFFFFFFFF counts as -1 and sorts before 0.
bool operator<(const RESKEY& a, const RESKEY& b) {
  if (a.nRS != b.nRS) return a.nRS < b.nRS;
  if (a.nJS != b.nJS) return a.nJS < b.nJS;
  return static_cast<int32_t>(a.nX31) < static_cast<int32_t>(b.nX31);
}

bool operator==(const RESKEY& a, const RESKEY& b) { return a.nRS == b.nRS && a.nJS == b.nJS && a.nX31 == b.nX31; }

// The multiplier itself changes after each byte, and both products wrap at 32 bits. A lone byte
// 0x80 is sign-extended to 0xFFFFFF80 and leaves as 0x7FFFFF80.
uint32_t RSHash(const char* text) {
  uint32_t h = 0, a = 63689;
  for (const char* p = text ? text : ""; *p; ++p) {
    h = h * a + SignedByte(*p);
    a *= 378551;
  }
  return h & 0x7fffffff;
}

// The mask waits until after the loop because the top bit still feeds h >> 2 on the next byte.
uint32_t JSHash(const char* text) {
  uint32_t h = 1315423911u;
  for (const char* p = text ? text : ""; *p; ++p) h ^= (h << 5) + (h >> 2) + SignedByte(*p);
  return h & 0x7fffffff;
}

uint32_t X31Hash(const char* text) {
  uint32_t h = 0;
  for (const char* p = text ? text : ""; *p; ++p) h = h * 31 + static_cast<unsigned char>(*p);
  return h;
}

RESKEY MakeResKey(const char* keyText) { return RESKEY{RSHash(keyText), JSHash(keyText), X31Hash(keyText)}; }

// Returns the suffix alone; the caller joins it to the name. The comparison is exact, so ".PNG"
// would come back unchanged.
std::string AppendKindSuffix(const std::string& lowerExt) {
  for (const SuffixRule& r : kSuffixRules)
    if (lowerExt == r.ext) return r.suffix;
  return lowerExt;
}

std::string GetLowerExtension(const std::string& path) {
  size_t start = FileNameStart(path);
  size_t dot = path.rfind('.');
  // A dot before the file name belongs to a folder: in "a.b\tile" the dot is at 1 and the name
  // starts at 4.
  if (dot == std::string::npos || dot < start) return "";
  std::string ext = path.substr(dot);
  for (char& c : ext)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return ext;
}

std::string GetBaseName(const std::string& path) {
  size_t start = FileNameStart(path);
  size_t dot = path.rfind('.');
  if (dot == std::string::npos || dot < start) return path.substr(start);
  return path.substr(start, dot - start);
}

// The folder and the exact extension drop out, so "a\tile.png" and "b\tile.jpg" share the key text
// "tile.imge". A given name is not stripped of an extension of its own.
std::string GetKeyTextOfFile(const std::string& path, const char* name) {
  std::string base = (name && *name) ? std::string(name) : GetBaseName(path);
  return base + AppendKindSuffix(GetLowerExtension(path));
}

uint32_t KindOfExtensionHash(uint32_t extHash) {
  for (const ResourceKindPair& k : g_ResourceKinds)
    if (k.nExtHash == extHash) return k.nKindHash;
  return extHash;
}

}  // namespace Tarvex
