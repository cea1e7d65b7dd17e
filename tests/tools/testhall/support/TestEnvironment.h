// The port folders of the hall's test program, set before anything reads them: the system
// folder (for the channel settings file) and the runtime folder where processes meet. The
// hall processes a test starts inherit both, so they and the test find each other and no
// test touches the user's own folders.
#pragma once

#include <string>

namespace halltest {

std::string TestSystemFolder();
std::string TestRuntimeFolder();

}  // namespace halltest
