#include "port/ipc/runtime_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace port::detail {

FolderCheck CheckRuntimeFolder(const std::string& path) {
  if (path.empty()) return FolderCheck::kCannotCreate;
  if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return FolderCheck::kCannotCreate;
  struct stat st {};
  // lstat: a link is refused even when it points at a good folder, since the link itself
  // may belong to someone else and be turned elsewhere later.
  if (lstat(path.c_str(), &st) != 0) return FolderCheck::kCannotCreate;
  if (!S_ISDIR(st.st_mode)) return FolderCheck::kNotFolder;
  if (st.st_uid != geteuid()) return FolderCheck::kWrongOwner;
  if ((st.st_mode & 0077) != 0) return FolderCheck::kTooOpen;
  return FolderCheck::kOk;
}

std::string RuntimeFolderPath() {
  if (const char* setting = std::getenv("PORT_RUNTIME_DIR"); setting && *setting) {
    std::string p = setting;
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    return p;
  }
  if (const char* xdg = std::getenv("XDG_RUNTIME_DIR"); xdg && *xdg) return std::string(xdg) + "/mahjong-port";
  return "/tmp/mahjong-port-" + std::to_string(geteuid());
}

const char* FolderCheckText(FolderCheck check) {
  switch (check) {
    case FolderCheck::kOk: return "ok";
    case FolderCheck::kCannotCreate: return "cannot be created";
    case FolderCheck::kNotFolder: return "is not a folder";
    case FolderCheck::kWrongOwner: return "belongs to another user";
    case FolderCheck::kTooOpen: return "is open to other users";
  }
  return "refused";
}

}  // namespace port::detail
