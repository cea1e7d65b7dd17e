// The server's command line:
//   mj_testserver [--port N] [--log FILE] [--secrets FILE] [--server-version MAJOR.MINOR]
//                 [--compress] [--greeting-timeout-ms N] [--exit-after-ms N]
//                 [--safebox FILE] [--min-silver N] [--max-silver N] [--deal-hands] [--seed N]
#pragma once

#include <string>
#include <vector>

#include "tools/testserver/GameService.h"
#include "tools/testserver/TestServer.h"

namespace testserver {

struct ServerOptions {
  TransportSettings transport;
  GameSettings game;
  std::string logPath;      // empty: standard output
  std::string secretsPath;  // empty: "secrets.ini" beside the executable
  std::string safeBoxPath;  // the safe-box accounts (SafeBoxConfig.h); empty: empty boxes, no passwords
};

// Fills `options` from the arguments after the program name; false with `error` set on an
// unknown option or a bad value.
bool ParseServerOptions(const std::vector<std::string>& args, ServerOptions* options, std::string* error);

const char* ServerUsage();

}  // namespace testserver
