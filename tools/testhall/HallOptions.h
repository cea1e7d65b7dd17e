// The test hall's command line:
//   mj_testhall [--log FILE] [--client PATH | --no-launch] [--hall-exe PATH] [--secrets FILE]
//     [--user N] [--name TEXT] [--table N] [--chair N] [--lookon] [--game-id N] [--room N]
//     [--host HOST] [--port N] [--game-name TEXT] [--room-option N] [--room-config N]
//     [--app-flags N] [--players N] [--match] [--match-name TEXT] [--notice-period N]
//     [--no-auto-enter] [--sign TEXT] [--sign-user N] [--sign-delay-ms N]
//     [--control-stdin] [--budget-seconds N] [--stay]
// Texts are taken as UTF-8 (what a terminal gives) and held as GBK, as the client reads them.
#pragma once

#include <string>
#include <vector>

#include "tools/testhall/HallSession.h"

namespace testhall {

struct HallOptions {
  HallSettings session;
  std::string logPath;          // empty: standard output
  std::string clientPath;       // empty: "mjclient" beside the hall
  bool launch = true;           // false: wait for a client started by someone else
  std::string hallExePath;      // the hall's ExePath in wbtz.ini; empty: this executable
  std::string secretsPath;      // empty: "secrets.ini" beside the hall
  bool controlStdin = false;    // read control commands from standard input; its end quits
  int budgetSeconds = 0;        // > 0: the hall quits after this long
  bool stayAfterClient = false; // keep running when the started client has ended
};

// Fills `options` from the arguments after the program name; false with `error` set on an
// unknown option or a bad value.
bool ParseHallOptions(const std::vector<std::string>& args, HallOptions* options, std::string* error);

const char* HallUsage();

}  // namespace testhall
