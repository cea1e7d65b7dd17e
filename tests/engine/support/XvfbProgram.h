// Runs one program under a virtual X server (xvfb-run) whose screen is mirrored to a
// file, so a test can look at what the program really shows while it runs. The program
// and the server live in a process group of their own: a run that outlasts its bound is
// ended with the whole group, and nothing is left behind by the destructor.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace xvfb {

// One look at the screen: 8-bit red, green and blue per pixel, top row first.
struct Screen {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;
  const uint8_t* At(int x, int y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
};

// Reads the server's screen file (X window dump, 32 bits per pixel, as Xvfb's -fbdir
// writes it). Empty when the file is missing, short or of another layout.
inline std::optional<Screen> ReadScreenFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> d((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto word = [&](size_t i) {
    const uint8_t* p = &d[i * 4];
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
  };
  if (d.size() < 100) return std::nullopt;
  const uint32_t headerSize = word(0), width = word(4), height = word(5), byteOrder = word(7);
  const uint32_t bitsPerPixel = word(11), bytesPerLine = word(12), colours = word(19);
  const uint32_t red = word(14), green = word(15), blue = word(16);
  if (bitsPerPixel != 32 || byteOrder != 0 || red != 0xff0000 || green != 0xff00 || blue != 0xff) return std::nullopt;
  const size_t start = size_t{headerSize} + size_t{colours} * 12;
  if (width == 0 || width > 8192 || height > 8192 || bytesPerLine < width * 4 ||
      d.size() < start + size_t{bytesPerLine} * height)
    return std::nullopt;
  Screen s;
  s.width = static_cast<int>(width);
  s.height = static_cast<int>(height);
  s.rgb.resize(size_t{width} * height * 3);
  for (uint32_t y = 0; y < height; ++y)
    for (uint32_t x = 0; x < width; ++x) {
      const uint8_t* p = &d[start + size_t{y} * bytesPerLine + size_t{x} * 4];  // B, G, R, X
      uint8_t* q = &s.rgb[(size_t{y} * width + x) * 3];
      q[0] = p[2], q[1] = p[1], q[2] = p[0];
    }
  return s;
}

// The build's programs and the skin sit in bin/ beside the folder of the test programs.
inline std::filesystem::path BuildBinFolder() {
  return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "bin";
}

inline bool OnPath(const char* program) {
  const char* path = std::getenv("PATH");
  if (!path) return false;
  std::string dirs = path;
  for (size_t at = 0; at <= dirs.size();) {
    const size_t end = std::min(dirs.find(':', at), dirs.size());
    const std::string file = dirs.substr(at, end - at) + "/" + program;
    if (access(file.c_str(), X_OK) == 0) return true;
    at = end + 1;
  }
  return false;
}

class XvfbProgram {
 public:
  static constexpr int kScreenWidth = 1280;
  static constexpr int kScreenHeight = 800;

  XvfbProgram() {
    char pattern[] = "/tmp/xvfb_program_XXXXXX";
    if (mkdtemp(pattern)) m_dir = pattern;
  }
  ~XvfbProgram() {
    if (m_pid > 0) {
      kill(-m_pid, SIGKILL);
      waitpid(m_pid, nullptr, 0);
    }
    std::error_code ignored;
    if (!m_dir.empty()) std::filesystem::remove_all(m_dir, ignored);
  }

  static bool Available() { return OnPath("xvfb-run") && OnPath("Xvfb"); }

  // Starts `argv` under the server with `env` added to this process's environment.
  bool Start(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env) {
    if (m_dir.empty() || m_pid > 0) return false;
    const std::string serverArgs = "-screen 0 " + std::to_string(kScreenWidth) + "x" +
                                   std::to_string(kScreenHeight) + "x24 -nolisten tcp -fbdir " + m_dir.string();
    std::vector<std::string> args = {"xvfb-run", "-a", "-e", ServerLog().string(), "-s", serverArgs};
    args.insert(args.end(), argv.begin(), argv.end());

    // SDL's X video leaves one buffer of the message bus library unfreed at exit; sanitizer
    // builds of the program are told that it is not theirs.
    std::map<std::string, std::string> settings = env;
    const std::filesystem::path suppressions = m_dir / "leaks.supp";
    std::ofstream(suppressions) << "leak:libdbus-1.so\n";
    settings.emplace("LSAN_OPTIONS", "suppressions=" + suppressions.string());

    std::vector<std::string> vars;
    for (char** e = environ; *e; ++e) {
      const std::string var = *e;
      if (!settings.count(var.substr(0, var.find('=')))) vars.push_back(var);
    }
    for (const auto& [name, value] : settings) vars.push_back(name + "=" + value);

    std::vector<char*> cargs, cvars;
    for (std::string& a : args) cargs.push_back(a.data());
    for (std::string& v : vars) cvars.push_back(v.data());
    cargs.push_back(nullptr);
    cvars.push_back(nullptr);

    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attr, 0);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    const std::string runLog = RunLog().string();
    posix_spawn_file_actions_addopen(&files, STDERR_FILENO, runLog.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&files, STDERR_FILENO, STDOUT_FILENO);
    pid_t pid = 0;
    const int failed = posix_spawnp(&pid, "xvfb-run", &files, &attr, cargs.data(), cvars.data());
    posix_spawn_file_actions_destroy(&files);
    posix_spawnattr_destroy(&attr);
    if (failed) return false;
    m_pid = pid;
    return true;
  }

  // The screen now; empty before the server has written it.
  std::optional<Screen> Capture() const { return ReadScreenFile(m_dir / "Xvfb_screen0"); }

  // The program's exit status once it has ended (it is reaped then); nothing while it runs
  // or when it was never started.
  std::optional<int> TryWait() {
    if (m_pid <= 0) return std::nullopt;
    int status = 0;
    if (waitpid(m_pid, &status, WNOHANG) != m_pid) return std::nullopt;
    m_pid = 0;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

  // Waits up to `ms` for the program to end: its exit status, or nothing when the bound
  // passed (the group is ended then) or the run was never started.
  std::optional<int> Wait(int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (m_pid > 0) {
      if (std::optional<int> status = TryWait()) return status;
      if (std::chrono::steady_clock::now() >= end) {
        kill(-m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
        m_pid = 0;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return std::nullopt;
  }

  // What the server, xvfb-run and the program wrote (the program's output and errors).
  std::string Output() const { return ReadText(ServerLog()) + ReadText(RunLog()); }
  // xvfb-run says so when no server could be started.
  bool ServerFailed() const { return ReadText(RunLog()).find("Xvfb failed to start") != std::string::npos; }

  const std::filesystem::path& Folder() const { return m_dir; }

 private:
  std::filesystem::path ServerLog() const { return m_dir / "server.log"; }
  std::filesystem::path RunLog() const { return m_dir / "run.log"; }
  static std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }

  std::filesystem::path m_dir;
  pid_t m_pid = 0;
};

}  // namespace xvfb
