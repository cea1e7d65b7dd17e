/*
 * Replaces a file's contents by way of a temporary sibling. The folder is checked first, then the
 * bytes are written, flushed and closed, and the rename comes last, because it is the step that
 * makes the new contents visible.
 */
#include "port/kernel/file_replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "port/kernel/last_error.h"
#include "port/kernel/path_map.h"
#include "port/win32_kernel.h"

namespace port::detail {

bool ReplaceFileContents(const std::string& nativePath, const std::string& bytes) {
  std::string folder = FolderPart(nativePath);
  struct stat info;
  if (!folder.empty() && (stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return false;
  }
  // Staying in the same folder lets rename work within one file system. mkstemp fills in the X's,
  // so pattern then holds the real name.
  std::string pattern = nativePath + ".XXXXXX";
  int fd = mkstemp(pattern.data());
  if (fd < 0) {
    SetLastErrorFromErrno();
    return false;
  }
  // mkstemp creates the file for its owner alone, so the mode has to be set explicitly.
  mode_t mode = stat(nativePath.c_str(), &info) == 0 ? (info.st_mode & 07777) : 0644;
  fchmod(fd, mode);
  size_t written = 0;
  while (written < bytes.size()) {
    ssize_t n = write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    written += static_cast<size_t>(n);
  }
  bool ok = written == bytes.size() && fsync(fd) == 0;
  int error = errno;
  ok = (close(fd) == 0) && ok;
  if (ok && rename(pattern.c_str(), nativePath.c_str()) == 0) return true;
  if (error == 0) error = errno;
  unlink(pattern.c_str());
  SetLastError(ErrnoToWin32(error == 0 ? EIO : error));
  return false;
}

}  // namespace port::detail
