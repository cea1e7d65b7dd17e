// The test hall: writes the hall's files, opens the "GameHallFrame" window, starts the client
// with a command line for the seat it was given and speaks the hall protocol with it, writing
// every event to its log (one line each). It ends when the client ends (unless --stay), on
// the control command "quit", at the end of its standard input (with --control-stdin) or
// when its time budget runs out.
#include <cstdio>
#include <string>
#include <vector>

#include "net/DeploymentSecrets.h"
#include "port/win32.h"
#include "tools/testhall/ClientProcess.h"
#include "tools/testhall/HallFiles.h"
#include "tools/testhall/HallOptions.h"
#include "tools/testhall/HallWindow.h"
#include "tools/testhall/StdinControl.h"

namespace {

std::string ExecutablePath() {
  char path[MAX_PATH] = {};
  GetModuleFileName(nullptr, path, sizeof(path));
  return path;
}

std::string BesideExecutable(const std::string& name) {
  const std::string exe = ExecutablePath();
  return exe.substr(0, exe.find_last_of('/') + 1) + name;
}

}  // namespace

int main(int argc, char** argv) {
  port::SetCommandLine(argc, argv);
  testhall::HallOptions options;
  std::string error;
  if (!testhall::ParseHallOptions(std::vector<std::string>(argv + 1, argv + argc), &options, &error)) {
    std::fprintf(stderr, "mj_testhall: %s\n%s", error.c_str(), testhall::HallUsage());
    return 2;
  }
  DeploymentSecrets secrets;
  const std::string secretsPath =
      options.secretsPath.empty() ? BesideExecutable(DeploymentSecrets::kFileName) : options.secretsPath;
  if (!secrets.LoadFile(secretsPath, &error)) {
    std::fprintf(stderr, "mj_testhall: %s\n", error.c_str());
    return 1;
  }
  testhall::HallLog log;
  if (!options.logPath.empty() && !log.Open(options.logPath)) {
    std::fprintf(stderr, "mj_testhall: cannot open log file %s\n", options.logPath.c_str());
    return 1;
  }

  const std::string hallExe = options.hallExePath.empty() ? ExecutablePath() : options.hallExePath;
  if (!testhall::WriteHallFiles(hallExe, options.session.seat.userID)) {
    std::fprintf(stderr, "mj_testhall: cannot write the hall's files for %s\n", hallExe.c_str());
    return 1;
  }
  log.Write("files hall-exe=" + hallExe);

  const testhall::HallCipher cipher(secrets.HallKey());
  testhall::HallSession session(options.session, cipher, log);
  testhall::HallWindow window(session, log);
  if (!window.Create()) {
    std::fprintf(stderr, "mj_testhall: the hall window could not be created\n");
    return 1;
  }

  testhall::ClientProcess client;
  if (options.launch) {
    const std::string program = options.clientPath.empty() ? BesideExecutable("mjclient") : options.clientPath;
    const std::string commandLine =
        testhall::BuildClientCommandLine(options.session.seat, testhall::HandleValue(window.Handle()));
    if (!client.Start(program, commandLine)) {
      log.Write("launch-failed client=" + program + " error=" + std::to_string(GetLastError()));
      return 1;
    }
    log.Write("launch client=" + program + " pid=" + std::to_string(client.ProcessId()) + " cmdline=" + commandLine);
    window.WatchClient(&client, options.stayAfterClient);
  }
  if (options.controlStdin) testhall::StartStdinControl(window.Handle());
  window.SetBudget(options.budgetSeconds);
  return window.Run();
}
