/*
 * Creates the run folder and sets both port variables during static initialization, then hands out
 * the paths, or empty strings when setenv failed.
 */
#include "tests/tools/testhall/support/TestEnvironment.h"

#include <cstdlib>
#include <filesystem>

#include "tests/tools/testhall/support/HallTestSupport.h"

namespace halltest {
namespace {

ScratchFolder& Root() {
  // Built on first use, so kFoldersSet's initializer finds it ready; removed at normal exit.
  static ScratchFolder root;
  return root;
}

const bool kFoldersSet = [] {
  namespace fs = std::filesystem;
  fs::create_directories(Root().Path("run"));
  fs::permissions(Root().Path("run"), fs::perms::owner_all, fs::perm_options::replace);
  return setenv("PORT_SYSTEM_DIR", Root().Path("system").c_str(), 1) == 0 &&
         setenv("PORT_RUNTIME_DIR", Root().Path("run").c_str(), 1) == 0;
}();

}  // namespace

std::string TestSystemFolder() { return kFoldersSet ? Root().Path("system") : std::string(); }
std::string TestRuntimeFolder() { return kFoldersSet ? Root().Path("run") : std::string(); }

}  // namespace halltest
