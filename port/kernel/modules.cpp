// The executable, its command line, the built-in libraries and the special folders.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "port/kernel/ansi_text.h"
#include "port/kernel/copy_out.h"
#include "port/kernel/path_map.h"
#include "port/win32_kernel.h"

namespace {

// The executable's module handle; never dereferenced, like every module handle.
const HMODULE kExecutableModule = reinterpret_cast<HMODULE>(static_cast<uintptr_t>(0x400000));

// A built-in library: no file is loaded, only functions registered by name under a made-up handle.
struct Library {
  HMODULE handle;
  std::map<std::string, FARPROC> functions;
};

struct LibraryTable {
  std::mutex lock;
  std::map<std::string, Library> byName;  // key: folded file name with extension
  // Starts above kExecutableModule and grows with each new library, which keeps the handles
  // distinct.
  uintptr_t nextHandle = 0x10000000;
};

LibraryTable& Libraries() {
  static LibraryTable table;
  return table;
}

// "C:\dir\BASS" -> "bass.dll": the file name alone, folded, with ".dll" when it has no
// extension (as the system's loader does).
std::string LibraryKey(const char* fileName) {
  std::string name = port::detail::FoldAnsiCase(port::detail::FileNamePart(fileName ? fileName : ""));
  if (!name.empty() && name.find('.') == std::string::npos) name += ".dll";
  return name;
}

// The caller must hold table.lock. The returned pointer stays good while libraries are added,
// because std::map does not move its elements and none are erased.
Library* FindLibraryLocked(LibraryTable& table, HMODULE handle) {
  for (auto& [name, library] : table.byName) {
    if (library.handle == handle) return &library;
  }
  return nullptr;
}

// Guards both strings below, which SetCommandLine replaces together.
std::mutex g_commandLineLock;
std::string g_commandLine;
std::string g_commandArguments;

std::string ExecutablePath() {
  std::vector<char> buffer(4096);
  // readlink writes no terminator, so the string is built from the returned length. A failure
  // gives an empty path.
  ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
  if (n <= 0) return {};
  return std::string(buffer.data(), static_cast<size_t>(n));
}

// Creates every missing level of a native folder path.
void MakeFolders(const std::string& path) {
  // For "/a/b" this creates "/a" and then "/a/b"; starting at 1 skips the root. The result of
  // mkdir is ignored, since most levels usually exist already.
  for (size_t i = 1; i <= path.size(); ++i) {
    if (i == path.size() || path[i] == '/') mkdir(path.substr(0, i).c_str(), 0755);
  }
}

std::string SystemFolder() {
  static std::once_flag once;
  static std::string folder;
  // The folder is chosen and created on the first call, so later changes to the environment have
  // no effect. PORT_SYSTEM_DIR comes first, then XDG_DATA_HOME, then HOME, with /tmp as the last
  // resort; a variable set to an empty text counts as unset.
  std::call_once(once, [] {
    if (const char* setting = std::getenv("PORT_SYSTEM_DIR"); setting && *setting) {
      folder = port::detail::NativePath(setting);
    } else if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data) {
      folder = std::string(data) + "/mahjong-port/system";
    } else {
      const char* home = std::getenv("HOME");
      folder = std::string(home && *home ? home : "/tmp") + "/.local/share/mahjong-port/system";
    }
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    MakeFolders(folder);
  });
  return folder;
}

}  // namespace

DWORD GetModuleFileName(HMODULE module, LPSTR buffer, DWORD size) {
  if (module != nullptr && module != kExecutableModule) {
    // Built-in libraries have no file; any other instance handle means the program.
    LibraryTable& table = Libraries();
    std::lock_guard<std::mutex> guard(table.lock);
    if (FindLibraryLocked(table, module) != nullptr) {
      SetLastError(ERROR_MOD_NOT_FOUND);
      return 0;
    }
  }
  // Read once and kept for the life of the process.
  static const std::string path = ExecutablePath();
  if (buffer == nullptr || size == 0) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  DWORD copied = port::detail::CopyOutTruncated(path, buffer, size);
  // A path that did not fit is reported by returning the buffer size itself together with
  // ERROR_INSUFFICIENT_BUFFER.
  if (copied < path.size()) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return size;
  }
  return copied;
}

DWORD GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size) { return GetModuleFileName(module, buffer, size); }

HMODULE GetModuleHandle(LPCSTR moduleName) {
  if (moduleName == nullptr) return kExecutableModule;
  LibraryTable& table = Libraries();
  std::lock_guard<std::mutex> guard(table.lock);
  auto it = table.byName.find(LibraryKey(moduleName));
  if (it == table.byName.end()) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  return it->second.handle;
}

HMODULE GetModuleHandleA(LPCSTR moduleName) { return GetModuleHandle(moduleName); }

HMODULE LoadLibrary(LPCSTR fileName) {
  if (fileName == nullptr || *fileName == '\0') {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // Nothing is read from disk: loading succeeds only for a library that RegisterLibraryFunction
  // has already entered in the table.
  return GetModuleHandle(fileName);
}

HMODULE LoadLibraryA(LPCSTR fileName) { return LoadLibrary(fileName); }

FARPROC GetProcAddress(HMODULE module, LPCSTR procName) {
  LibraryTable& table = Libraries();
  std::lock_guard<std::mutex> guard(table.lock);
  Library* library = FindLibraryLocked(table, module);
  if (library == nullptr || procName == nullptr) {
    // The executable's own handle also ends up as ERROR_INVALID_HANDLE, because only built-in
    // libraries are in the table.
    SetLastError(library == nullptr ? ERROR_INVALID_HANDLE : ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  // Function names must match exactly, including case, unlike library names, which LibraryKey
  // folds.
  auto it = library->functions.find(procName);
  if (it == library->functions.end()) {
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  return it->second;
}

BOOL FreeLibrary(HMODULE module) {
  LibraryTable& table = Libraries();
  std::lock_guard<std::mutex> guard(table.lock);
  if (FindLibraryLocked(table, module) == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;  // built-in libraries stay resident
}

// The pointer leads into the global string itself, so it is valid only until SetCommandLine next
// replaces the text; the lock covers just the fetching of the pointer.
LPSTR GetCommandLine() {
  std::lock_guard<std::mutex> guard(g_commandLineLock);
  return g_commandLine.data();
}

LPSTR GetCommandLineA() { return GetCommandLine(); }

UINT GetSystemDirectory(LPSTR buffer, UINT size) { return port::detail::CopyOutOrNeeded(SystemFolder(), buffer, size); }

UINT GetSystemDirectoryA(LPSTR buffer, UINT size) { return GetSystemDirectory(buffer, size); }

// The system and Windows directories are one and the same folder here.
UINT GetWindowsDirectory(LPSTR buffer, UINT size) { return GetSystemDirectory(buffer, size); }

DWORD GetTempPath(DWORD size, LPSTR buffer) {
  const char* tmp = std::getenv("TMPDIR");
  std::string folder = port::detail::NativePath(tmp && *tmp ? tmp : "/tmp");
  // The result ends in a slash, so a caller can append a file name directly: "/tmp" becomes
  // "/tmp/".
  if (folder.empty() || folder.back() != '/') folder += '/';
  return port::detail::CopyOutOrNeeded(folder, buffer, size);
}

DWORD GetTempPathA(DWORD size, LPSTR buffer) { return GetTempPath(size, buffer); }

namespace port {

// Has to run before GetCommandLine or CommandLineArguments gives anything but an empty string.
void SetCommandLine(int argc, char** argv) {
  auto quoted = [](const std::string& arg) {
    // An argument that already carries its own quotes is not wrapped a second time.
    bool alreadyQuoted = arg.size() >= 2 && arg.front() == '"' && arg.back() == '"';
    bool needsQuotes = arg.empty() || arg.find_first_of(" \t") != std::string::npos;
    return (needsQuotes && !alreadyQuoted) ? "\"" + arg + "\"" : arg;
  };
  std::string arguments;
  // argv[0] is skipped because the program path comes from ExecutablePath. The arguments "a b" and
  // c are joined as "a b" c, the first keeping quotes because of its blank.
  for (int i = 1; i < argc; ++i) {
    if (i > 1) arguments += ' ';
    arguments += quoted(argv[i] ? argv[i] : "");
  }
  std::lock_guard<std::mutex> guard(g_commandLineLock);
  g_commandLine = "\"" + ExecutablePath() + "\"" + (arguments.empty() ? "" : " " + arguments);
  g_commandArguments = arguments;
}

LPSTR CommandLineArguments() {
  std::lock_guard<std::mutex> guard(g_commandLineLock);
  return g_commandArguments.data();
}

// Registering the same name again replaces the earlier function, while the library keeps its
// handle.
void RegisterLibraryFunction(const char* library, const char* name, FARPROC function) {
  if (library == nullptr || name == nullptr) return;
  LibraryTable& table = Libraries();
  std::lock_guard<std::mutex> guard(table.lock);
  // The first function registered for a library creates its entry; only then is a handle assigned,
  // so handles already given out stay valid.
  auto [it, inserted] = table.byName.try_emplace(LibraryKey(library));
  if (inserted) {
    it->second.handle = reinterpret_cast<HMODULE>(table.nextHandle);
    table.nextHandle += 0x10000;
  }
  it->second.functions[name] = function;
}

}  // namespace port
