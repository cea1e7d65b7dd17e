/*
 * Reads the deployment's keys from a text file next to the executable and keeps one set for the
 * whole process. LoadBesideExecutable finds the path, LoadFile checks the file and its
 * permissions, Parse decodes the text, and Install publishes the result for Current. A failure at
 * any step returns false with a reason and leaves the installed set as it was. The shared set has
 * no lock, so Install must not run while other threads read it.
 */
#include "net/DeploymentSecrets.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "port/win32.h"

namespace {

// Holds default values until Install runs, so IsLoaded has to be asked before Current is relied
// on.
DeploymentSecrets g_current;
bool g_loaded = false;

std::string Trim(const std::string& s) {
  const auto first = s.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return "";
  const auto last = s.find_last_not_of(" \t\r\n");
  return s.substr(first, last - first + 1);
}

std::string Lower(std::string s) {
  // The unsigned char parameter matters: passing a negative char to tolower is undefined.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Decodes exactly out.size() bytes of hex digits; false on any other length or character.
template <size_t N>
bool DecodeHex(const std::string& text, std::array<BYTE, N>& out) {
  // Checking the length first keeps both indexes below inside the text.
  if (text.size() != 2 * N) return false;
  for (size_t i = 0; i < N; ++i) {
    const int hi = HexValue(text[2 * i]), lo = HexValue(text[2 * i + 1]);
    if (hi < 0 || lo < 0) return false;
    // The first digit is the high half: "a7" gives 10 << 4 | 7 = 167.
    out[i] = static_cast<BYTE>(hi << 4 | lo);
  }
  return true;
}

// Returns false in every case so that callers can report and leave in one statement; error may be
// null.
bool Fail(std::string* error, const std::string& text) {
  if (error != nullptr) *error = text;
  return false;
}

}  // namespace

bool DeploymentSecrets::Parse(const std::string& text, std::string* error) {
  // A small reader of its own: the profile functions cut values to their buffers.
  std::map<std::string, std::string> values;
  std::istringstream lines(text);
  std::string line, section;
  while (std::getline(lines, line)) {
    line = Trim(line);
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    if (line.front() == '[') {
      // This also rejects a lone "[", for which size() - 2 below would wrap round.
      if (line.back() != ']') return Fail(error, "malformed section line");
      section = Lower(Trim(line.substr(1, line.size() - 2)));
      continue;
    }
    const auto eq = line.find('=');
    if (eq == std::string::npos) return Fail(error, "malformed line (no '=')");
    // Lines of other sections must still contain '=' but are dropped. Only the first '=' splits,
    // so a value may contain more, and a repeated key keeps its last value.
    if (section == "secrets") values[Lower(Trim(line.substr(0, eq)))] = Trim(line.substr(eq + 1));
  }
  // Decoding goes into a separate object, so a bad value further down leaves this one unchanged.
  DeploymentSecrets parsed;
  const auto table = values.find("socketkeytable");
  if (table == values.end()) return Fail(error, "key SocketKeyTable missing in section SECRETS");
  if (!DecodeHex(table->second, parsed.m_keyTable))
    return Fail(error, "SocketKeyTable must be 1024 hex digits");
  const auto hall = values.find("hallkey");
  if (hall == values.end()) return Fail(error, "key HallKey missing in section SECRETS");
  if (!DecodeHex(hall->second, parsed.m_hallKey)) return Fail(error, "HallKey must be 256 hex digits");
  const auto sign = values.find("vsign");
  if (sign == values.end()) return Fail(error, "key VSign missing in section SECRETS");
  const std::string& v = sign->second;
  if (v.size() != kVSignLength ||
      !std::all_of(v.begin(), v.end(), [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }))
    return Fail(error, "VSign must be 16 lower-case letters and digits");
  parsed.m_vSign = v;
  *this = parsed;
  return true;
}

bool DeploymentSecrets::LoadFile(const std::string& path, std::string* error) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const auto status = fs::status(path, ec);
  // Any failure to query the path, not just an absent file, is reported as missing.
  if (ec || !fs::exists(status)) return Fail(error, "secrets file " + path + " is missing");
  if (!fs::is_regular_file(status)) return Fail(error, "secrets file " + path + " is not a regular file");
  const auto open = fs::perms::group_all | fs::perms::others_all;
  // Any group or other bit is enough to refuse, including write and execute: 0640 fails on 0040,
  // while 0600 and 0400 pass.
  if ((status.permissions() & open) != fs::perms::none)
    return Fail(error, "secrets file " + path + " is readable by group or others (mode must be 0600 or stricter)");
  std::ifstream in(path, std::ios::binary);
  if (!in) return Fail(error, "secrets file " + path + " cannot be read");
  std::ostringstream text;
  text << in.rdbuf();
  std::string why;
  if (!Parse(text.str(), &why)) return Fail(error, "secrets file " + path + ": " + why);
  return true;
}

bool DeploymentSecrets::LoadBesideExecutable(std::string* error) {
  char exe[MAX_PATH * 4] = {};
  GetModuleFileName(nullptr, exe, sizeof exe);
  std::string path(exe);
  const auto slash = path.find_last_of("/\\");
  // A path without a separator leaves the bare file name, which is then resolved against the
  // current directory.
  path = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + kFileName;
  DeploymentSecrets loaded;
  if (!loaded.LoadFile(path, error)) return false;
  Install(loaded);
  return true;
}

void DeploymentSecrets::Install(const DeploymentSecrets& secrets) {
  g_current = secrets;
  g_loaded = true;
}

bool DeploymentSecrets::IsLoaded() { return g_loaded; }

// The reference is to the shared object itself, so a later Install changes what its holders see.
const DeploymentSecrets& DeploymentSecrets::Current() { return g_current; }
