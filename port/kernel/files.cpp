// File handles over POSIX descriptors, and the whole-file and folder operations.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <memory>
#include <string>

#include "port/kernel/copy_out.h"
#include "port/kernel/file_replace.h"
#include "port/kernel/handle_table.h"
#include "port/kernel/last_error.h"
#include "port/kernel/path_map.h"
#include "port/win32_kernel.h"

namespace {

// Owns the descriptor: it is closed when the last shared pointer to the object goes away. A
// function that holds the result of FindFile therefore keeps the descriptor open until it returns.
class FileObject final : public port::detail::KernelObject {
 public:
  explicit FileObject(int fd) : m_fd(fd) {}
  ~FileObject() override { close(m_fd); }
  int fd() const { return m_fd; }

 private:
  int m_fd;
};

// Sets the last error itself, so callers only return their own failure value when the result is
// null.
std::shared_ptr<FileObject> FindFile(HANDLE handle) {
  auto file = port::detail::FindHandleAs<FileObject>(handle);
  if (!file) SetLastError(ERROR_INVALID_HANDLE);
  return file;
}

bool PathExists(const std::string& native) {
  struct stat info;
  return stat(native.c_str(), &info) == 0;
}

// ENOENT means a missing file when the folder exists and a missing path otherwise.
DWORD MissingCode(const std::string& native) {
  std::string folder = port::detail::FolderPart(native);
  if (folder.empty() || PathExists(folder)) return ERROR_FILE_NOT_FOUND;
  return ERROR_PATH_NOT_FOUND;
}

// ENOENT alone is too coarse for Windows callers, so MissingCode decides which of the two codes
// applies; other errors use the general mapping.
void SetErrorForPath(int error, const std::string& native) {
  SetLastError(error == ENOENT ? MissingCode(native) : port::detail::ErrnoToWin32(error));
}

// A lone "/" is kept, since stripping it would turn the root into an empty path.
std::string StripTrailingSeparators(std::string native) {
  while (native.size() > 1 && native.back() == '/') native.pop_back();
  return native;
}

}  // namespace

// Share mode, security attributes, flags and template are ignored. Failure returns
// INVALID_HANDLE_VALUE, not null.
HANDLE CreateFile(LPCSTR path, DWORD access, DWORD, LPSECURITY_ATTRIBUTES, DWORD disposition, DWORD, HANDLE) {
  if (path == nullptr || *path == '\0') {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  const std::string native = port::detail::NativePath(path);
  int flags = O_CLOEXEC;
  bool read = access & GENERIC_READ, write = access & GENERIC_WRITE;
  // Access with neither generic bit set opens the file for reading.
  flags |= (read && write) ? O_RDWR : write ? O_WRONLY : O_RDONLY;
  // Must be asked before open, which may create the file; afterwards the answer would always be
  // yes.
  const bool existed = PathExists(native);
  switch (disposition) {
    case CREATE_NEW: flags |= O_CREAT | O_EXCL; break;
    case CREATE_ALWAYS: flags |= O_CREAT | O_TRUNC; break;
    case OPEN_EXISTING: break;
    case OPEN_ALWAYS: flags |= O_CREAT; break;
    case TRUNCATE_EXISTING:
      // Truncating requires write access, so the call is refused before the file is touched.
      if (!write) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
      }
      flags |= O_TRUNC;
      break;
    default: SetLastError(ERROR_INVALID_PARAMETER); return INVALID_HANDLE_VALUE;
  }
  int fd = open(native.c_str(), flags, 0644);
  if (fd < 0) {
    if (errno == EEXIST) {
      SetLastError(ERROR_FILE_EXISTS);
    } else {
      SetErrorForPath(errno, native);
    }
    return INVALID_HANDLE_VALUE;
  }
  struct stat info;
  // open succeeds on a folder when only reading is asked for, so the folder is recognised and
  // refused here. The descriptor has no FileObject yet and must be closed by hand.
  if (fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
    close(fd);
    SetLastError(ERROR_ACCESS_DENIED);
    return INVALID_HANDLE_VALUE;
  }
  HANDLE handle = port::detail::AddHandle(std::make_shared<FileObject>(fd));
  // Success also sets the last error: for these two dispositions a caller learns from
  // ERROR_ALREADY_EXISTS that the file was there before.
  bool reportsExisting = (disposition == OPEN_ALWAYS || disposition == CREATE_ALWAYS) && existed;
  SetLastError(reportsExisting ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return handle;
}

HANDLE CreateFileA(LPCSTR path, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES attributes, DWORD disposition,
                   DWORD flags, HANDLE templateFile) {
  return CreateFile(path, access, share, attributes, disposition, flags, templateFile);
}

// Reads until the request is filled or the file ends. Asking for 16 bytes of a 10-byte file
// returns TRUE with done at 10, and the next call returns TRUE with 0, which is how callers see
// the end. Overlapped requests are refused.
BOOL ReadFile(HANDLE handle, LPVOID buffer, DWORD toRead, LPDWORD done, LPOVERLAPPED overlapped) {
  if (done != nullptr) *done = 0;
  auto file = FindFile(handle);
  if (!file) return FALSE;
  if (overlapped != nullptr || (buffer == nullptr && toRead > 0)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  DWORD total = 0;
  while (total < toRead) {
    ssize_t n = read(file->fd(), static_cast<char*>(buffer) + total, toRead - total);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      port::detail::SetLastErrorFromErrno();
      // Bytes read before the error are still reported, since the file position has moved past
      // them.
      if (done != nullptr) *done = total;
      return FALSE;
    }
    if (n == 0) break;
    total += static_cast<DWORD>(n);
  }
  if (done != nullptr) *done = total;
  return TRUE;
}

// Repeats partial writes until everything is out, so TRUE means that the full count was written.
// On an error, done holds what was written before it.
BOOL WriteFile(HANDLE handle, LPCVOID buffer, DWORD toWrite, LPDWORD done, LPOVERLAPPED overlapped) {
  if (done != nullptr) *done = 0;
  auto file = FindFile(handle);
  if (!file) return FALSE;
  if (overlapped != nullptr || (buffer == nullptr && toWrite > 0)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  DWORD total = 0;
  while (total < toWrite) {
    ssize_t n = write(file->fd(), static_cast<const char*>(buffer) + total, toWrite - total);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      port::detail::SetLastErrorFromErrno();
      if (done != nullptr) *done = total;
      return FALSE;
    }
    total += static_cast<DWORD>(n);
  }
  if (done != nullptr) *done = total;
  return TRUE;
}

DWORD SetFilePointer(HANDLE handle, LONG distance, LONG* distanceHigh, DWORD method) {
  auto file = FindFile(handle);
  if (!file) return INVALID_SET_FILE_POINTER;
  // -1 marks an unknown method and is caught before lseek.
  int whence = method == FILE_BEGIN ? SEEK_SET : method == FILE_CURRENT ? SEEK_CUR : method == FILE_END ? SEEK_END : -1;
  if (whence < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_SET_FILE_POINTER;
  }
  // Without the high part the distance is a signed 32-bit value; with it, 64 bits.
  int64_t offset = distanceHigh != nullptr
                       ? static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(*distanceHigh)) << 32) |
                                              static_cast<uint32_t>(distance))
                       : distance;
  // A high part of -1 with a low part of -16 joins to the 64-bit value -16, so moving backwards
  // works in both forms.
  off_t position = lseek(file->fd(), static_cast<off_t>(offset), whence);
  if (position < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);  // e.g. before the start of the file
    return INVALID_SET_FILE_POINTER;
  }
  // The position is returned in two halves: 0x100000010 stores 1 here and returns 0x10.
  if (distanceHigh != nullptr) *distanceHigh = static_cast<LONG>(static_cast<uint64_t>(position) >> 32);
  // A valid low half can equal INVALID_SET_FILE_POINTER, so the last error is cleared to let
  // callers tell such a position from a failure.
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(position);
}

BOOL SetEndOfFile(HANDLE handle) {
  auto file = FindFile(handle);
  if (!file) return FALSE;
  // A seek by zero only asks for the current position, which becomes the new size. The file is cut
  // there, or extended with zero bytes when the position lies beyond its end.
  off_t position = lseek(file->fd(), 0, SEEK_CUR);
  if (position < 0 || ftruncate(file->fd(), position) != 0) {
    port::detail::SetLastErrorFromErrno();
    return FALSE;
  }
  return TRUE;
}

DWORD GetFileSize(HANDLE handle, LPDWORD sizeHigh) {
  auto file = FindFile(handle);
  if (!file) return INVALID_FILE_SIZE;
  struct stat info;
  if (fstat(file->fd(), &info) != 0) {
    port::detail::SetLastErrorFromErrno();
    return INVALID_FILE_SIZE;
  }
  uint64_t size = static_cast<uint64_t>(info.st_size);
  // Sizes of 4 GiB and more need this half; the return value alone holds the low 32 bits.
  if (sizeHigh != nullptr) *sizeHigh = static_cast<DWORD>(size >> 32);
  return static_cast<DWORD>(size);
}

BOOL FlushFileBuffers(HANDLE handle) {
  auto file = FindFile(handle);
  if (!file) return FALSE;
  if (fsync(file->fd()) != 0) {
    port::detail::SetLastErrorFromErrno();
    return FALSE;
  }
  return TRUE;
}

BOOL DeleteFile(LPCSTR path) {
  const std::string native = port::detail::NativePath(path);
  struct stat info;
  // Folders are refused up front with the error Windows callers expect. stat follows links, so a
  // link to a folder is refused too.
  if (stat(native.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  if (unlink(native.c_str()) != 0) {
    SetErrorForPath(errno, native);
    return FALSE;
  }
  return TRUE;
}

BOOL DeleteFileA(LPCSTR path) { return DeleteFile(path); }

BOOL CopyFile(LPCSTR from, LPCSTR to, BOOL failIfExists) {
  const std::string source = port::detail::NativePath(from);
  const std::string target = port::detail::NativePath(to);
  int in = open(source.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) {
    SetErrorForPath(errno, source);
    return FALSE;
  }
  // The source is opened first, so a missing source is reported ahead of an existing target.
  if (failIfExists && PathExists(target)) {
    close(in);
    SetLastError(ERROR_FILE_EXISTS);
    return FALSE;
  }
  // The whole source is held in memory before the target is touched, so a read error leaves the
  // target as it was, and memory use grows with the file.
  std::string bytes;
  char chunk[65536];
  ssize_t n;
  while ((n = read(in, chunk, sizeof chunk)) != 0) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // Recorded before close, which could change errno.
      port::detail::SetLastErrorFromErrno();
      close(in);
      return FALSE;
    }
    bytes.append(chunk, static_cast<size_t>(n));
  }
  close(in);
  // The last error is already set on failure. An existing target keeps its own mode; the mode of
  // the source is not copied.
  if (!port::detail::ReplaceFileContents(target, bytes)) return FALSE;
  return TRUE;
}

BOOL CopyFileA(LPCSTR from, LPCSTR to, BOOL failIfExists) { return CopyFile(from, to, failIfExists); }

BOOL MoveFile(LPCSTR from, LPCSTR to) {
  const std::string source = port::detail::NativePath(from);
  const std::string target = StripTrailingSeparators(port::detail::NativePath(to));
  // rename would silently replace an existing file, so an existing target is refused first.
  if (PathExists(target)) {
    SetLastError(ERROR_ALREADY_EXISTS);
    return FALSE;
  }
  if (rename(source.c_str(), target.c_str()) != 0) {
    // ENOENT does not say which side is missing. When the source is there, the target's folder
    // must be the cause, so the code is chosen from the target path.
    SetErrorForPath(errno, errno == ENOENT && PathExists(source) ? target : source);
    return FALSE;
  }
  return TRUE;
}

BOOL MoveFileA(LPCSTR from, LPCSTR to) { return MoveFile(from, to); }

DWORD GetFileAttributes(LPCSTR path) {
  const std::string native = StripTrailingSeparators(port::detail::NativePath(path));
  struct stat info;
  if (native.empty() || stat(native.c_str(), &info) != 0) {
    SetErrorForPath(native.empty() ? ENOENT : errno, native);
    return INVALID_FILE_ATTRIBUTES;
  }
  if (S_ISDIR(info.st_mode)) return FILE_ATTRIBUTE_DIRECTORY;
  // Only the right to write decides between the two values, and it is judged for the current
  // process, not read from the mode bits alone.
  return access(native.c_str(), W_OK) == 0 ? FILE_ATTRIBUTE_NORMAL : FILE_ATTRIBUTE_READONLY;
}

DWORD GetFileAttributesA(LPCSTR path) { return GetFileAttributes(path); }

BOOL CreateDirectory(LPCSTR path, LPSECURITY_ATTRIBUTES) {
  const std::string native = StripTrailingSeparators(port::detail::NativePath(path));
  if (native.empty()) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return FALSE;
  }
  if (mkdir(native.c_str(), 0755) != 0) {
    // For mkdir, ENOENT means that a parent is missing, so it always maps to the path error and
    // never to a missing file. Only one level is created.
    SetLastError(errno == ENOENT || errno == ENOTDIR ? ERROR_PATH_NOT_FOUND : port::detail::ErrnoToWin32(errno));
    return FALSE;
  }
  return TRUE;
}

BOOL CreateDirectoryA(LPCSTR path, LPSECURITY_ATTRIBUTES attributes) { return CreateDirectory(path, attributes); }

BOOL RemoveDirectory(LPCSTR path) {
  const std::string native = StripTrailingSeparators(port::detail::NativePath(path));
  if (rmdir(native.c_str()) != 0) {
    SetLastError(errno == EEXIST ? ERROR_DIR_NOT_EMPTY : errno == ENOENT ? MissingCode(native)
                                                                         : port::detail::ErrnoToWin32(errno));
    return FALSE;
  }
  return TRUE;
}

BOOL RemoveDirectoryA(LPCSTR path) { return RemoveDirectory(path); }

DWORD GetCurrentDirectory(DWORD size, LPSTR buffer) {
  char cwd[PATH_MAX];
  if (getcwd(cwd, sizeof cwd) == nullptr) {
    port::detail::SetLastErrorFromErrno();
    return 0;
  }
  // For "/tmp", size 5 copies the text and returns 4; size 4 writes nothing and returns 5, the
  // size to ask for.
  return port::detail::CopyOutOrNeeded(cwd, buffer, size);
}

DWORD GetCurrentDirectoryA(DWORD size, LPSTR buffer) { return GetCurrentDirectory(size, buffer); }

// The working directory belongs to the whole process, so a change affects relative paths in every
// thread.
BOOL SetCurrentDirectory(LPCSTR path) {
  const std::string native = port::detail::NativePath(path);
  if (native.empty() || chdir(native.c_str()) != 0) {
    SetErrorForPath(native.empty() ? ENOENT : errno, native);
    return FALSE;
  }
  return TRUE;
}

BOOL SetCurrentDirectoryA(LPCSTR path) { return SetCurrentDirectory(path); }
