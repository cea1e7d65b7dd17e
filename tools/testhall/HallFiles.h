// The files the hall's installation leaves for the client: the channel settings file
// ("wbtz.ini" in the system folder: [SYSTEM] ExePath and UniqueID), the hall's ini
// ("GameHall.ini" in the hall's folder: section PROXY) and the per-user file
// ("users\<id>.dat": section FIXDEPOSIT).
#pragma once

#include <string>

namespace testhall {

struct HallFilePaths {
  std::string channelSettings;  // <system folder>\wbtz.ini
  std::string hallIni;          // <hall folder>GameHall.ini
  std::string userDat;          // <hall folder>users\<user id>.dat
};

// The paths for a hall whose executable is `hallExePath` (its folder is the hall's folder).
HallFilePaths HallFilePathsFor(const std::string& hallExePath, int userID);

// Writes the three files. ExePath always names `hallExePath`; every other key is written only
// when missing, so settings a person made (a proxy, the quick-set amounts saved by the client,
// the machine id) survive a new start. The proxy is off and no proxy password is ever written.
// False when a file or the users folder cannot be written.
bool WriteHallFiles(const std::string& hallExePath, int userID);

}  // namespace testhall
