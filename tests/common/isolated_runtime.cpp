// Linked into every test program: each test process gets a private runtime folder for the
// windows that processes share, so test programs that ctest runs side by side never find
// one another's hall or client windows. The processes a test starts inherit the folder.
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace {

struct IsolatedRuntimeFolder {
  std::string path;

  IsolatedRuntimeFolder() {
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
