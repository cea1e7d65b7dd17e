/*
 * Stores window registrations as files in a folder, so that processes can find one another's
 * windows. An entry goes out as one header line with handle, pid and two byte lengths, followed by
 * the raw class name and title. The reader accepts an entry only when those lengths account for
 * the whole rest of the file. Listing scans the folder and parses what it finds, and the clean-up
 * for a process builds on that listing. Nothing is cached in memory: the files are the only
 * record.
 */
#include "port/ipc/window_directory.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace port::detail {

namespace {

// Names and titles are short; a larger file is not ours.
constexpr size_t kMaxFileBytes = 64 * 1024;

// Handle 0x1a gives "/w0000001a.win"; the slash is part of the result.
std::string EntryPath(const std::string& folder, uint32_t handle) {
  char name[32];
  std::snprintf(name, sizeof name, "/w%08x.win", handle);
  return folder + name;
}

// write may take only part of the bytes, so the loop goes on from where it stopped.
bool WriteAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

bool ReadEntry(const std::string& path, WindowRegistration& out) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return false;
  std::string bytes;
  char buf[4096];
  for (;;) {
    ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    bytes.append(buf, static_cast<size_t>(n));
    if (bytes.size() > kMaxFileBytes) break;
  }
  close(fd);
  // The read loop stops just past the limit, so an oversized file is refused without being read to
  // its end.
  if (bytes.size() > kMaxFileBytes) return false;
  size_t eol = bytes.find('\n');
  if (eol == std::string::npos) return false;
  unsigned handle = 0;
  long pid = 0;
  size_t classLen = 0, titleLen = 0;
  std::string head = bytes.substr(0, eol);
  if (std::sscanf(head.c_str(), "MJW1 %x %ld %zu %zu", &handle, &pid, &classLen, &titleLen) != 4) return false;
  const size_t body = bytes.size() - eol - 1;
  // classLen is checked first so that the subtraction cannot wrap. With "Edit" and "Hi" the header
  // ends in "4 2" and body is 6.
  if (pid <= 0 || classLen > body || titleLen != body - classLen) return false;
  out.handle = handle;
  out.pid = static_cast<pid_t>(pid);
  out.className = bytes.substr(eol + 1, classLen);
  out.title = bytes.substr(eol + 1 + classLen, titleLen);
  return true;
}

}  // namespace

std::string ProcessSocketPath(const std::string& folder, pid_t pid) {
  return folder + "/p" + std::to_string(pid) + ".sock";
}

bool WriteRegistration(const std::string& folder, const WindowRegistration& entry) {
  char head[96];
  std::snprintf(head, sizeof head, "MJW1 %x %ld %zu %zu\n", entry.handle, static_cast<long>(entry.pid),
                entry.className.size(), entry.title.size());
  const std::string bytes = head + entry.className + entry.title;
  const std::string path = EntryPath(folder, entry.handle);
  // Written beside and renamed, so a reader never sees half a file.
  const std::string temp = path + ".tmp";
  // O_NOFOLLOW refuses a symbolic link at the temporary name. That name ends in ".tmp", so
  // ListRegistrations passes over it.
  int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return false;
  const bool written = WriteAll(fd, bytes);
  close(fd);
  if (!written || rename(temp.c_str(), path.c_str()) != 0) {
    unlink(temp.c_str());
    return false;
  }
  return true;
}

void RemoveRegistration(const std::string& folder, uint32_t handle) { unlink(EntryPath(folder, handle).c_str()); }

std::vector<WindowRegistration> ListRegistrations(const std::string& folder) {
  std::vector<WindowRegistration> out;
  DIR* dir = opendir(folder.c_str());
  if (!dir) return out;
  while (dirent* e = readdir(dir)) {
    const size_t len = std::strlen(e->d_name);
    // The shortest name accepted is "w.win", five bytes; the length test also keeps the suffix
    // pointer inside the name.
    if (e->d_name[0] != 'w' || len < 5 || std::strcmp(e->d_name + len - 4, ".win") != 0) continue;
    WindowRegistration entry;
    if (ReadEntry(folder + "/" + e->d_name, entry)) out.push_back(std::move(entry));
  }
  closedir(dir);
  std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.handle < b.handle; });
  return out;
}

void RemoveProcessEntries(const std::string& folder, pid_t pid) {
  // The list is complete before the first removal, so no file is deleted during the folder scan.
  for (const auto& entry : ListRegistrations(folder))
    if (entry.pid == pid) RemoveRegistration(folder, entry.handle);
  unlink(ProcessSocketPath(folder, pid).c_str());
}

}  // namespace port::detail
