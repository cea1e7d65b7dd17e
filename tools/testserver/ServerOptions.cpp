/*
 * Walks the arguments from left to right and stores each value straight into the options. Two
 * switches stand alone, and every other name takes the argument after it as its value. A repeated
 * option overrides the earlier one, and the first bad argument ends the walk with the options
 * before it already stored.
 */
#include "tools/testserver/ServerOptions.h"

#include <charconv>

namespace testserver {
namespace {

// Parses directly into T, so a number too large for the type is refused before the range test:
// 65536 fails for a uint16_t port. For unsigned types a minus sign is no number at all. *out
// changes only on success.
template <typename T>
bool ParseNumber(const std::string& text, T min, T max, T* out) {
  T value{};
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value < min || value > max) return false;
  *out = value;
  return true;
}

// "2.0" or "1" (minor 0).
bool ParseVersion(const std::string& text, GameSettings* game) {
  // "2.1" gives 2 and 1. "2." fails on its empty minor part, and "2.1.3" fails because the minor
  // text "1.3" is not wholly a number.
  const auto dot = text.find('.');
  int32_t major = 0, minor = 0;
  if (!ParseNumber<int32_t>(text.substr(0, dot), INT32_MIN, INT32_MAX, &major)) return false;
  if (dot != std::string::npos && !ParseNumber<int32_t>(text.substr(dot + 1), INT32_MIN, INT32_MAX, &minor))
    return false;
  // Set together once both parts have parsed, so a bad minor part does not leave a new major
  // behind.
  game->versionMajor = major;
  game->versionMinor = minor;
  return true;
}

}  // namespace

// This text is kept apart from the parser, so a new option has to be added in both places.
const char* ServerUsage() {
  return "usage: mj_testserver [--port N (0: any free port)] [--log FILE] [--secrets FILE]\n"
         "                     [--server-version MAJOR.MINOR] [--compress]\n"
         "                     [--greeting-timeout-ms N] [--exit-after-ms N]\n"
         "                     [--safebox FILE (safe-box balances and protection passwords)]\n"
         "                     [--min-silver N] [--max-silver N (0: no maximum)]\n"
         "                     [--deal-hands (start a hand when four chairs are ready)] [--seed N]\n";
}

bool ParseServerOptions(const std::vector<std::string>& args, ServerOptions* options, std::string* error) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& name = args[i];
    if (name == "--compress" || name == "--deal-hands") {
      (name == "--compress" ? options->transport.compress : options->game.room.dealHands) = true;
      continue;
    }
    // Reached with no argument left to serve as a value. A name that starts with "--" is reported
    // as lacking one, and a bare word as unknown.
    if (i + 1 >= args.size()) {
      *error = name.rfind("--", 0) == 0 ? name + " needs a value" : "unknown argument " + name;
      return false;
    }
    // Taken whatever it looks like: "--log --compress" names a log file "--compress" and does not
    // turn compression on. The increment makes the loop continue after the value.
    const std::string& value = args[++i];
    bool ok = true;
    if (name == "--port")
      ok = ParseNumber<uint16_t>(value, 0, 65535, &options->transport.port);
    else if (name == "--log")
      options->logPath = value;
    else if (name == "--secrets")
      options->secretsPath = value;
    else if (name == "--safebox")
      options->safeBoxPath = value;
    else if (name == "--min-silver")
      ok = ParseNumber<int32_t>(value, 0, INT32_MAX, &options->game.room.minSilver);
    else if (name == "--max-silver")
      ok = ParseNumber<int32_t>(value, 0, INT32_MAX, &options->game.room.maxSilver);
    else if (name == "--seed")
      ok = ParseNumber<uint32_t>(value, 0, UINT32_MAX, &options->game.seed);
    else if (name == "--server-version")
      ok = ParseVersion(value, &options->game);
    else if (name == "--greeting-timeout-ms")
      ok = ParseNumber<int64_t>(value, 0, INT64_MAX / 2, &options->transport.greetingTimeoutMs);
    else if (name == "--exit-after-ms")
      ok = ParseNumber<int64_t>(value, 0, INT64_MAX / 2, &options->transport.exitAfterMs);
    else {
      *error = "unknown option " + name;
      return false;
    }
    // One shared check for the numeric options and the version; the path options take any text and
    // leave ok true.
    if (!ok) {
      *error = "bad value for " + name + ": " + value;
      return false;
    }
  }
  return true;
}

}  // namespace testserver
