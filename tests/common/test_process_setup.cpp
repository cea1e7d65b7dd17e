// Linked into every test program. Each test process runs headless and silent unless told
// otherwise (however it is started: ctest, by hand, or by another test), and gets a private
// runtime folder for the windows that processes share, so test programs that ctest runs side
// by side never find one another's hall or client windows. The processes a test starts
// inherit both.
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace {

struct IsolatedRuntimeFolder {
  std::string path;

  IsolatedRuntimeFolder() {
    setenv("PORT_DISPLAY", "none", 0);
    setenv("PORT_AUDIO", "none", 0);
    const char* base = getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/mj-test-rt-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) return;
    path = pattern;
    setenv("PORT_RUNTIME_DIR", path.c_str(), 1);
  }

  ~IsolatedRuntimeFolder() {
    if (path.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
};

IsolatedRuntimeFolder g_runtimeFolder;

}  // namespace
