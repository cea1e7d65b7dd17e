/*
 * Reads the manifest line by line into checked entries. Each line is cut into tokens, ParseEntry
 * turns them into an entry with its GBK names, and LoadManifest then checks the pack and looks for
 * duplicates. The first bad line ends the load with its number, and entries accepted before it
 * stay in the output. Arguments are kept as text and read later through the typed getters, which
 * fall back to a default instead of reporting an error.
 */
#include "tools/skinbuilder/Manifest.h"

#include <fstream>
#include <set>
#include <sstream>

#include "tools/skinbuilder/GbkText.h"

namespace skin {
namespace {

// Splits at blanks; a double-quoted stretch is one token (quotes removed).
std::vector<std::string> Tokenize(const std::string& line) {
  std::vector<std::string> tokens;
  std::string cur;
  // "any" records that a token has begun, even an empty one, so "" still counts as a token. Quotes
  // may open in mid-token: text="a b" becomes the single token text=a b.
  bool quoted = false, any = false;
  for (char c : line) {
    if (c == '"') {
      quoted = !quoted;
      any = true;
    } else if (!quoted && (c == ' ' || c == '\t')) {
      if (any) tokens.push_back(cur);
      cur.clear();
      any = false;
    } else {
      cur += c;
      any = true;
    }
  }
  if (any) tokens.push_back(cur);
  return tokens;
}

// Accepts a number only when it takes up the whole string, so "12px" fails. Empty and overflowing
// texts make stoi throw and fail too. The output may have changed even when the result is false.
bool ParseInt(const std::string& s, int& out) {
  try {
    size_t used = 0;
    out = std::stoi(s, &used);
    return used == s.size();
  } catch (...) {
    return false;
  }
}

// Fills the entry step by step and stops at the first problem with a reason. The frame count must
// be settled before the delays, which depend on it.
bool ParseEntry(const std::vector<std::string>& t, ManifestEntry& e, std::string& why) {
  if (t.size() < 5) {
    why = "expected pack, name, kind, look and size";
    return false;
  }
  auto pack = Utf8ToGbk(t[0]);
  if (!pack) {
    why = "pack name has a character without a GBK form";
    return false;
  }
  e.pack = *pack;
  e.name = t[1];
  e.kind = t[2];
  e.look = t[3];
  static const std::set<std::string> kKinds = {".imge", ".sound", ".text", ".ini"};
  if (!kKinds.count(e.kind)) {
    why = "unknown kind " + e.kind;
    return false;
  }
  size_t x = t[4].find('x');
  if (x == std::string::npos || !ParseInt(t[4].substr(0, x), e.width) ||
      !ParseInt(t[4].substr(x + 1), e.height) || e.width < 0 || e.height < 0) {
    why = "size must be <width>x<height>";
    return false;
  }
  // Only the first '=' splits, so a value may contain more of them. A repeated key keeps its last
  // value.
  for (size_t i = 5; i < t.size(); ++i) {
    size_t eq = t[i].find('=');
    if (eq == std::string::npos) {
      why = "argument without '=': " + t[i];
      return false;
    }
    e.args[t[i].substr(0, eq)] = t[i].substr(eq + 1);
  }
  if (e.args.count("frames") && (!ParseInt(e.args["frames"], e.frames) || e.frames < 1 ||
                                 e.frames > 1000)) {
    why = "frames must be 1-1000";
    return false;
  }
  if (e.args.count("delay") && e.frames > 1) {
    std::stringstream list(e.args["delay"]);
    std::string item;
    while (std::getline(list, item, ',')) {
      int d = 0;
      if (!ParseInt(item, d) || d < 0) {
        why = "delay must be a list of milliseconds";
        return false;
      }
      e.delays.push_back(d);
    }
  } else if (e.frames > 1) {
    // One default delay serves every frame, because readers of the list wrap around its length.
    e.delays.assign(1, 100);
  }
  auto gbk = Utf8ToGbk(e.name);
  if (!gbk) {
    why = "name has a character without a GBK form";
    return false;
  }
  if (HasUnsafeTrailByte(*gbk)) {
    why = "name has a GBK trail byte '\\' or '|'";
    return false;
  }
  // Searching single bytes works here: '/' and '.' lie below the range of GBK trail bytes, and a
  // trail '\\' was refused above, so a match is a real character. Loose names may hold folders.
  if (e.pack != kLoosePack && gbk->find_first_of("\\/.") != std::string::npos) {
    why = "a packed name holds no folder and no dot";
    return false;
  }
  e.nameGbk = *gbk;
  return true;
}

}  // namespace

std::string ManifestEntry::Arg(const std::string& key, const std::string& fallback) const {
  auto it = args.find(key);
  return it == args.end() ? fallback : it->second;
}

// A missing key reads as an empty text, which does not parse, so it gives the fallback just as a
// malformed number does.
int ManifestEntry::IntArg(const std::string& key, int fallback) const {
  int v = 0;
  return ParseInt(Arg(key), v) ? v : fallback;
}

double ManifestEntry::RealArg(const std::string& key, double fallback) const {
  try {
    return std::stod(Arg(key));
  } catch (...) {
    return fallback;
  }
}

// Needs '#' and six more characters: "#FFD54A" gives 0xFFD54A, while a short form such as "#FFF"
// gives the fallback.
uint32_t ManifestEntry::ColorArg(const std::string& key, uint32_t fallback) const {
  std::string v = Arg(key);
  if (v.size() != 7 || v[0] != '#') return fallback;
  try {
    return static_cast<uint32_t>(std::stoul(v.substr(1), nullptr, 16));
  } catch (...) {
    return fallback;
  }
}

// These plain literals are compiled to GBK, so they compare equal to the pack names that
// ParseEntry has converted.
const std::vector<std::string>& PackOrder() {
  static const std::vector<std::string> kOrder = {
      "frame",          "common",           "gameresult",        "聊天框资源包",
      "voface_pebbo",   "vofaces_pebbo",    "female_sound_auto", "male_sound_auto",
      "female_sound_chat", "male_sound_chat", "Mycommon",        "tingpai"};
  return kOrder;
}

bool LoadManifest(const std::string& path, Manifest& out, std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = path + ": cannot open";
    return false;
  }
  const auto& order = PackOrder();
  const std::set<std::string> packs(order.begin(), order.end());
  std::set<std::pair<std::string, std::string>> seen;  // (kind, GBK name): one key each
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    // Files with Windows line ends leave a '\r' here, which would otherwise stick to the last
    // token.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    auto tokens = Tokenize(line);
    // '#' counts only at the start of the first token, so colour values later in a line are left
    // alone.
    if (tokens.empty() || tokens[0][0] == '#') continue;
    ManifestEntry e;
    e.line = number;
    std::string why;
    if (!ParseEntry(tokens, e, why)) {
      error = path + ":" + std::to_string(number) + ": " + why;
      return false;
    }
    if (e.pack != kLoosePack && !packs.count(e.pack)) {
      error = path + ":" + std::to_string(number) + ": unknown pack " + e.pack;
      return false;
    }
    // The pack is not part of the key, so the same name and kind in two different packs is refused
    // as well.
    if (!seen.insert({e.kind, e.nameGbk}).second) {
      error = path + ":" + std::to_string(number) + ": " + e.name + e.kind + " is listed twice";
      return false;
    }
    out.entries.push_back(std::move(e));
  }
  return true;
}

}  // namespace skin
