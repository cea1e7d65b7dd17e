// CreateProcess starts a program with an argument vector (never a shell), and its handle
// is signalled when the program ends, with its exit code.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "port/win32.h"

namespace {

// The started program is this test binary again. It inherits the variables set in SetUp, so it
// plays the "args" role before its main and writes what it received to out_ instead of running
// tests.
class CreateProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/mj-ipc-spawn-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    out_ = dir_ + "/args.txt";
    // The link is resolved here because the tests compare this path with the argv[0] the child
    // reports.
    exe_ = std::filesystem::read_symlink("/proc/self/exe").string();
    setenv("MJ_IPC_ROLE", "args", 1);
    setenv("MJ_IPC_OUT", out_.c_str(), 1);
  }
  void TearDown() override {
    // StartPeer appends its own MJ_IPC_ROLE after the inherited entries, so a role left set here
    // would sit ahead of it in a later peer's environment.
    for (const char* name : {"MJ_IPC_ROLE", "MJ_IPC_OUT", "MJ_IPC_GO", "MJ_IPC_EXIT"}) unsetenv(name);
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  // Starts the test program in the "args" role and waits for it to end.
  bool Run(const char* application, std::string commandLine, PROCESS_INFORMATION& pi, const char* cwd = nullptr) {
    STARTUPINFOA si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESHOWWINDOW;
    si.wShowWindow = SW_SHOWMAXIMIZED;
    // CreateProcessA takes a writable command line, hence the by-value string. Callers wait on
    // pi.hProcess before they read Output().
    return CreateProcessA(application, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, cwd, &si, &pi) != 0;
  }
  // Gives one entry per argument, then the "cwd=" line; empty when the child wrote no file.
  std::vector<std::string> Output() {
    std::ifstream in(out_);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  std::string dir_, out_, exe_;
};

TEST_F(CreateProcessTest, ArgumentsArriveAsSplitWithoutAShell) {
  const std::string marker = dir_ + "/planted";
  // Only spaces outside quotes split this line, so "$(touch <marker>)" arrives as two plain
  // arguments. A shell would have run touch and created the marker file.
  const std::string line = "\"" + exe_ + "\" \"0|my host|1\" \"say \\\"hi\\\"\" ; $(touch " + marker + ") `touch " +
                           marker + "` &&x";
  PROCESS_INFORMATION pi{};
  ASSERT_TRUE(Run(exe_.c_str(), line, pi, dir_.c_str()));
  ASSERT_EQ(WaitForSingleObject(pi.hProcess, 5000), WAIT_OBJECT_0);
  const std::vector<std::string> expected = {exe_, "0|my host|1", "say \"hi\"", ";", "$(touch", marker + ")",
                                             "`touch", marker + "`", "&&x", "cwd=" + dir_};
  EXPECT_EQ(Output(), expected);
  EXPECT_FALSE(std::filesystem::exists(marker));
  EXPECT_GT(pi.dwProcessId, 0u);
  CloseHandle(pi.hProcess);
  CloseHandle(pi.hThread);
}

TEST_F(CreateProcessTest, ProgramComesFromTheCommandLineWhenNotNamed) {
  PROCESS_INFORMATION pi{};
  ASSERT_TRUE(Run(nullptr, "\"" + exe_ + "\" one", pi));
  ASSERT_EQ(WaitForSingleObject(pi.hProcess, 5000), WAIT_OBJECT_0);
  const auto lines = Output();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], exe_);
  EXPECT_EQ(lines[1], "one");
  CloseHandle(pi.hProcess);
  CloseHandle(pi.hThread);
}

TEST_F(CreateProcessTest, HandleIsSignalledAtExitWithTheExitCode) {
  const std::string go = dir_ + "/go";
  // The child polls for this file for about 5 s (500 sleeps of 10 ms) before it exits with 7. Both
  // variables must be set before Run, as the child gets its environment at the start.
  setenv("MJ_IPC_GO", go.c_str(), 1);
  setenv("MJ_IPC_EXIT", "7", 1);
  PROCESS_INFORMATION pi{};
  ASSERT_TRUE(Run(exe_.c_str(), "", pi));
  DWORD code = 0;
  ASSERT_TRUE(GetExitCodeProcess(pi.hProcess, &code));
  EXPECT_EQ(code, STILL_ACTIVE);
  EXPECT_EQ(WaitForSingleObject(pi.hProcess, 0), WAIT_TIMEOUT);
  // Creating the file is what releases the child; until then the checks above see it running.
  std::ofstream(go).put('1');
  ASSERT_EQ(WaitForSingleObject(pi.hProcess, 5000), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(pi.hThread, 0), WAIT_OBJECT_0);
  ASSERT_TRUE(GetExitCodeProcess(pi.hProcess, &code));
  EXPECT_EQ(code, 7u);
  EXPECT_EQ(Output().at(0), exe_);  // an empty command line still gives the program its name
  CloseHandle(pi.hProcess);
  CloseHandle(pi.hThread);
}

TEST_F(CreateProcessTest, MissingProgramFails) {
  PROCESS_INFORMATION pi{};
  const std::string missing = dir_ + "\\no\\such\\program";
  EXPECT_FALSE(Run(missing.c_str(), "", pi));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  // With neither a program name nor a command line there is nothing to look for, so the error
  // differs from that of a missing file.
  EXPECT_FALSE(Run(nullptr, "", pi));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

}  // namespace
