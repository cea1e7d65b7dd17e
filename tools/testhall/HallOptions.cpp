/*
 * Turns the arguments into hall options by looking each one up in three tables: flags that stand
 * alone, numbers with a range, and texts. The setters in the tables write straight into the
 * caller's options, so after a failure the arguments before the bad one have already taken effect.
 * The default user name and the chair check depend on several options and therefore wait until the
 * loop is done. A repeated option simply overwrites the earlier value.
 */
#include "tools/testhall/HallOptions.h"

#include <cstdlib>
#include <functional>
#include <map>

#include "port/win32.h"

namespace testhall {
namespace {

// Goes by way of UTF-16 to the ANSI code page, which has to be the GBK one for the result to be
// GBK. When either length query fails, the text comes back unconverted.
std::string Utf8ToGbk(const std::string& text) {
  if (text.empty()) return text;
  const int wide = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
  if (wide <= 0) return text;
  std::vector<WCHAR> buffer(static_cast<size_t>(wide));
  MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, buffer.data(), wide);
  const int narrow = WideCharToMultiByte(CP_ACP, 0, buffer.data(), -1, nullptr, 0, nullptr, nullptr);
  if (narrow <= 0) return text;
  std::string out(static_cast<size_t>(narrow), '\0');
  WideCharToMultiByte(CP_ACP, 0, buffer.data(), -1, out.data(), narrow, nullptr, nullptr);
  // The length -1 made the calls count the closing null as well; without this cut the text would
  // end in a stray null byte.
  out.resize(static_cast<size_t>(narrow - 1));
  return out;
}

// Base 0 accepts decimal, hexadecimal and octal: "0x10" gives 16 and "010" gives 8. Trailing
// characters are refused, and `value` is left alone on failure. A number too large for long long
// is clamped by strtoll, which puts it outside the ranges used below, so it is refused too.
bool ParseNumber(const std::string& text, long long low, long long high, long long* value) {
  if (text.empty()) return false;
  char* end = nullptr;
  const long long parsed = std::strtoll(text.c_str(), &end, 0);
  if (*end != '\0' || parsed < low || parsed > high) return false;
  *value = parsed;
  return true;
}

}  // namespace

bool ParseHallOptions(const std::vector<std::string>& args, HallOptions* options, std::string* error) {
  HallSettings& session = options->session;
  HallSeat& seat = session.seat;
  bool nameGiven = false;
  using Setter = std::function<void(long long)>;
  // Both bounds are inclusive and are checked before the setter runs, so the narrowing casts lose
  // nothing. The setters hold references to this call's locals and must not outlive it.
  const std::map<std::string, std::tuple<long long, long long, Setter>> numbers = {
      {"--user", {1, INT32_MAX, [&](long long v) { seat.userID = static_cast<int32_t>(v); }}},
      {"--table", {0, INT32_MAX, [&](long long v) { seat.tableNO = static_cast<int32_t>(v); }}},
      {"--chair", {0, 7, [&](long long v) { seat.chairNO = static_cast<int32_t>(v); }}},
      {"--game-id", {0, INT32_MAX, [&](long long v) { seat.gameID = static_cast<int32_t>(v); }}},
      {"--room", {0, INT32_MAX, [&](long long v) { seat.hallRoomID = static_cast<int32_t>(v); }}},
      {"--port", {1, 65535, [&](long long v) { seat.port = static_cast<int32_t>(v); }}},
      {"--room-option", {0, UINT32_MAX, [&](long long v) { seat.roomOption = static_cast<uint32_t>(v); }}},
      {"--room-config", {0, UINT32_MAX, [&](long long v) { seat.roomConfig = static_cast<uint32_t>(v); }}},
      {"--app-flags", {0, UINT32_MAX, [&](long long v) { seat.appFlags = static_cast<uint32_t>(v); }}},
      {"--players", {1, 8, [&](long long v) { session.players = static_cast<int>(v); }}},
      {"--notice-period", {0, 86400, [&](long long v) { session.noticePeriod = static_cast<int>(v); }}},
      {"--sign-user", {1, INT32_MAX, [&](long long v) { session.signUserID = static_cast<int32_t>(v); }}},
      {"--sign-delay-ms", {0, 600000, [&](long long v) { session.signDelayMs = static_cast<UINT>(v); }}},
      {"--budget-seconds", {0, 86400, [&](long long v) { options->budgetSeconds = static_cast<int>(v); }}},
  };
  // The three names are converted to GBK on the way in; paths, host and sign are stored as given.
  // The setter of --name also notes that it ran, so even an empty name is kept instead of the
  // default.
  const std::map<std::string, std::function<void(const std::string&)>> texts = {
      {"--log", [&](const std::string& v) { options->logPath = v; }},
      {"--client", [&](const std::string& v) { options->clientPath = v; }},
      {"--hall-exe", [&](const std::string& v) { options->hallExePath = v; }},
      {"--secrets", [&](const std::string& v) { options->secretsPath = v; }},
      {"--host", [&](const std::string& v) { seat.serverHost = v; }},
      {"--name", [&](const std::string& v) { seat.userName = Utf8ToGbk(v), nameGiven = true; }},
      {"--game-name", [&](const std::string& v) { seat.gameName = Utf8ToGbk(v); }},
      {"--match-name", [&](const std::string& v) { session.matchName = Utf8ToGbk(v); }},
      {"--sign", [&](const std::string& v) { session.sign = v; }},
  };
  const std::map<std::string, std::function<void()>> flags = {
      {"--no-launch", [&] { options->launch = false; }},
      {"--lookon", [&] { seat.lookOn = 1; }},
      {"--match", [&] { session.match = true; }},
      {"--no-auto-enter", [&] { session.autoEnter = false; }},
      {"--control-stdin", [&] { options->controlStdin = true; }},
      {"--stay", [&] { options->stayAfterClient = true; }},
  };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (auto flag = flags.find(arg); flag != flags.end()) {
      flag->second();
      continue;
    }
    const bool known = numbers.count(arg) != 0 || texts.count(arg) != 0;
    if (!known) {
      *error = "unknown option " + arg;
      return false;
    }
    if (i + 1 >= args.size()) {
      *error = "option " + arg + " needs a value";
      return false;
    }
    // The next argument is the value whatever it looks like: "--log --stay" logs to a file called
    // "--stay" and sets no flag.
    const std::string& value = args[++i];
    if (auto text = texts.find(arg); text != texts.end()) {
      text->second(value);
      continue;
    }
    // The lookup cannot fail: the option is known and is not one of the texts.
    const auto& [low, high, set] = numbers.at(arg);
    long long parsed = 0;
    if (!ParseNumber(value, low, high, &parsed)) {
      *error = "bad value for " + arg + ": " + value;
      return false;
    }
    set(parsed);
  }
  // Built after the loop so that it follows the final id, wherever --user stood among the
  // arguments.
  if (!nameGiven) seat.userName = "玩家" + std::to_string(seat.userID);
  // Only a seated player at a game table of two or more is checked: with 4 players chair 3 passes
  // and chair 4 is refused. For a match, a looker-on or a single player, the range 0 to 7 from the
  // table is the only limit.
  if (seat.chairNO >= session.players && !session.match && seat.lookOn == 0 && session.players > 1) {
    *error = "the chair must be below the number of players";
    return false;
  }
  return true;
}

const char* HallUsage() {
  return "usage: mj_testhall [--log FILE] [--client PATH | --no-launch] [--hall-exe PATH] [--secrets FILE]\n"
         "  [--user N] [--name TEXT] [--table N] [--chair N] [--lookon] [--game-id N] [--room N]\n"
         "  [--host HOST] [--port N] [--game-name TEXT] [--room-option N] [--room-config N]\n"
         "  [--app-flags N] [--players N] [--match] [--match-name TEXT] [--notice-period N]\n"
         "  [--no-auto-enter] [--sign TEXT] [--sign-user N] [--sign-delay-ms N]\n"
         "  [--control-stdin] [--budget-seconds N] [--stay]\n"
         "Control commands on standard input (one per line): enter [game|match], looker USER [CHAIR] [NAME],\n"
         "  show USER [CHAIR] [NAME], left USER CHAIR [TABLE] [HALLWND], extra [BYTES], close, quit\n";
}

}  // namespace testhall
