// The test game server: serves game clients on 127.0.0.1 until SIGTERM, SIGINT or its time
// budget. Prints "listening 127.0.0.1:<port>" on standard output once it accepts clients;
// the log goes to standard output or to the file given with --log.
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "net/DeploymentSecrets.h"
#include "tools/testserver/GameService.h"
#include "tools/testserver/SafeBoxConfig.h"
#include "tools/testserver/ServerOptions.h"
#include "tools/testserver/TestServer.h"

namespace {

testserver::TestServer* g_server = nullptr;

void OnStopSignal(int) {
  if (g_server != nullptr) g_server->StopFromSignal();
}

std::string SecretsBesideExecutable() {
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return (ec ? std::filesystem::path() : exe.parent_path()) / DeploymentSecrets::kFileName;
}

// The packing key: the first 16 bytes of block 2 of the socket key table.
testserver::AesEcb::Key ConnectionKey(const DeploymentSecrets& secrets) {
  constexpr int kBlock = 2;
  testserver::AesEcb::Key key{};
  const BYTE* block = secrets.KeyTable() + kBlock * DeploymentSecrets::kKeyBlockSize;
  std::copy(block, block + key.size(), key.begin());
  return key;
}

}  // namespace

int main(int argc, char** argv) {
  testserver::ServerOptions options;
  std::string error;
  if (!testserver::ParseServerOptions(std::vector<std::string>(argv + 1, argv + argc), &options, &error)) {
    std::fprintf(stderr, "mj_testserver: %s\n%s", error.c_str(), testserver::ServerUsage());
    return 2;
  }
  DeploymentSecrets secrets;
  const std::string secretsPath = options.secretsPath.empty() ? SecretsBesideExecutable() : options.secretsPath;
  if (!secrets.LoadFile(secretsPath, &error)) {
    std::fprintf(stderr, "mj_testserver: %s\n", error.c_str());
    return 1;
  }

  if (!options.safeBoxPath.empty() && !testserver::LoadSafeBoxConfig(options.safeBoxPath, &options.game.safeBox, &error)) {
    std::fprintf(stderr, "mj_testserver: %s\n", error.c_str());
    return 1;
  }

  testserver::ServerLog log;
  if (!options.logPath.empty() && !log.OpenFile(options.logPath)) {
    std::fprintf(stderr, "mj_testserver: cannot open log file %s\n", options.logPath.c_str());
    return 1;
  }
  testserver::GameService game(options.game, log);
  testserver::TestServer server(options.transport, ConnectionKey(secrets), game, log);
  if (!server.Listen(&error)) {
    std::fprintf(stderr, "mj_testserver: %s\n", error.c_str());
    return 1;
  }

  g_server = &server;
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
  std::signal(SIGPIPE, SIG_IGN);

  // The port line comes first on standard output, whatever the log does, so a starter can
  // read exactly one line to learn where to connect.
  std::printf("listening 127.0.0.1:%u\n", server.Port());
  std::fflush(stdout);
  log.Line("start port=" + std::to_string(server.Port()) + " version=" + std::to_string(options.game.versionMajor) +
           "." + std::to_string(options.game.versionMinor) + " compress=" + (options.transport.compress ? "1" : "0") +
           " min_silver=" + std::to_string(options.game.room.minSilver) +
           " max_silver=" + std::to_string(options.game.room.maxSilver) +
           " safebox_accounts=" + std::to_string(options.game.safeBox.users.size()) +
           " deal_hands=" + (options.game.room.dealHands ? "1" : "0"));
  server.Run();
  g_server = nullptr;
  return 0;
}
