/*
 * Sets up the ini files that the client reads, through the Win32 profile functions. The paths are
 * derived first from the hall's executable and the user id; then the keys are written one by one,
 * with the hall and users folders created before the files inside them. A key that fails does not
 * stop the rest, and the result is true only when all of them succeeded.
 */
#include "tools/testhall/HallFiles.h"

#include <cstdio>
#include <random>

#include "port/win32.h"

namespace testhall {
namespace {

// Handed to the profile read as its default, so that a key present with an empty value, such as
// Host, is told apart from a missing one.
constexpr const char* kMissing = "\x01";
// The client's quick-set amounts when the per-user file has none.
constexpr int kFixDeposits[6] = {100, 200, 500, 1000, 10000, 30000};

std::string FolderOf(const std::string& path) {
  // The closing slash is kept because callers append file names directly; a path without a slash
  // gives an empty folder, hence relative paths.
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

bool WriteIfMissing(const char* section, const char* key, const std::string& value, const std::string& path) {
  char current[256] = {};
  GetPrivateProfileString(section, key, kMissing, current, sizeof(current), path.c_str());
  if (std::string(current) != kMissing) return true;
  return WritePrivateProfileString(section, key, value.c_str(), path.c_str()) != FALSE;
}

// A machine id as an installer would leave it: 32 hex digits.
std::string NewMachineId() {
  std::random_device random;
  std::string id;
  for (int i = 0; i < 4; ++i) {
    char word[9];
    std::snprintf(word, sizeof(word), "%08X", static_cast<unsigned>(random()));
    id += word;
  }
  return id;
}

}  // namespace

HallFilePaths HallFilePathsFor(const std::string& hallExePath, int userID) {
  char system[MAX_PATH] = {};
  GetSystemDirectory(system, sizeof(system));
  const std::string hallDir = FolderOf(hallExePath);
  return {std::string(system) + "\\wbtz.ini", hallDir + "GameHall.ini",
          hallDir + "users\\" + std::to_string(userID) + ".dat"};
}

bool WriteHallFiles(const std::string& hallExePath, int userID) {
  const HallFilePaths paths = HallFilePathsFor(hallExePath, userID);
  bool ok = WritePrivateProfileString("SYSTEM", "ExePath", hallExePath.c_str(), paths.channelSettings.c_str()) != FALSE;
  // The call stands left of && so that it runs even when an earlier write has failed.
  ok = WriteIfMissing("SYSTEM", "UniqueID", NewMachineId(), paths.channelSettings) && ok;

  const std::string hallDir = FolderOf(hallExePath);
  CreateDirectory(hallDir.c_str(), nullptr);  // one level; fails harmlessly when it exists
  ok = WriteIfMissing("PROXY", "Need", "0", paths.hallIni) && ok;
  ok = WriteIfMissing("PROXY", "Port", "1080", paths.hallIni) && ok;
  ok = WriteIfMissing("PROXY", "Sock", "3", paths.hallIni) && ok;
  ok = WriteIfMissing("PROXY", "Host", "", paths.hallIni) && ok;
  ok = WriteIfMissing("PROXY", "User", "", paths.hallIni) && ok;

  CreateDirectory((hallDir + "users").c_str(), nullptr);
  for (int i = 0; i < 6; ++i) {
    const std::string key = "Fix" + std::to_string(i);
    ok = WriteIfMissing("FIXDEPOSIT", key.c_str(), std::to_string(kFixDeposits[i]), paths.userDat) && ok;
  }
  return ok;
}

}  // namespace testhall
