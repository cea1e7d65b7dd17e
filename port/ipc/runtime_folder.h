// Internal to port/: the per-user folder where processes meet (window registrations and
// each process's message socket).
#pragma once

#include <string>

namespace port::detail {

enum class FolderCheck {
  kOk,
  kCannotCreate,  // missing and could not be made
  kNotFolder,     // a file, or a symbolic link (another user could have planted it)
  kWrongOwner,    // owned by another user
  kTooOpen,       // group or others have any access
};

// Makes `path` (one level) with mode 0700 when it is missing, then accepts it only when it
// is a real folder of the effective user that nobody else may enter.
FolderCheck CheckRuntimeFolder(const std::string& path);

// Where the folder should be: the setting PORT_RUNTIME_DIR when set, else
// "$XDG_RUNTIME_DIR/mahjong-port", else "/tmp/mahjong-port-<uid>". Not checked.
std::string RuntimeFolderPath();

// Short text for a failed check, for the port's one warning line.
const char* FolderCheckText(FolderCheck check);

}  // namespace port::detail
