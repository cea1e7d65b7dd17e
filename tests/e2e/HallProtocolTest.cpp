// The hall protocol end to end: the test hall starts the real client against the test game
// server; the client announces its window, takes the enciphered enter data, and closes with
// the closing notice when the hall asks it to, or ends by itself when the hall goes away.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// posix_spawn gets this environment, so a child sees whatever setenv has stored before its start,
// such as the PORT_SYSTEM_DIR of SetUp.
extern char** environ;

namespace fs = std::filesystem;

namespace {

// A file that does not exist yet reads as an empty string, so the waiting loops can poll a log
// before the child has created it.
std::string ReadText(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The condition is asked once more after the deadline, so one that came true during the last 20 ms
// sleep still counts.
template <typename Pred>
bool WaitFor(Pred done, int ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < end) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return done();
}

// A child process with an argument vector; with `input` its standard input is a pipe.
struct Child {
  pid_t pid = 0;
  int input = -1;
  bool Start(const std::vector<std::string>& args, bool withInput) {
    std::vector<char*> argv;
    // The pointers borrow the text of `args`, which must stay unchanged until posix_spawn returns.
    // The null entry added after the loop ends the vector.
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    int pipeEnds[2] = {-1, -1};
    if (withInput) {
      if (pipe(pipeEnds) != 0) return false;
      posix_spawn_file_actions_adddup2(&actions, pipeEnds[0], 0);
      // The child must not keep the write end of its own standard input: with a writer still open
      // it would never read end-of-file after Stop closes `input`.
      posix_spawn_file_actions_addclose(&actions, pipeEnds[1]);
    }
    // There is no PATH search, so argv[0] has to be a usable path. A failure comes back as a
    // non-zero result.
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (withInput) {
      close(pipeEnds[0]);
      input = pipeEnds[1];
    }
    return rc == 0;
  }
  void Send(const std::string& line) {
    const std::string text = line + "\n";
    if (input >= 0) (void)!write(input, text.data(), text.size());
  }
  // True once the child ended (reaped here).
  bool Ended() {
    // A pid of 0 stands for "not started or already reaped", so a reaped process is not waited for
    // a second time.
    if (pid == 0) return true;
    int status = 0;
    // With WNOHANG the call answers 0 while the child still runs, which leaves pid as it is.
    if (waitpid(pid, &status, WNOHANG) == pid) pid = 0;
    return pid == 0;
  }
  // Closing the pipe first gives a child that reads its input end-of-file and a chance to leave by
  // itself. After 3 s it is killed, and the blocking waitpid then collects it so that no zombie
  // stays. A second call finds pid 0 and input -1 and does nothing.
  void Stop() {
    if (input >= 0) close(input);
    input = -1;
    if (pid != 0 && !WaitFor([this] { return Ended(); }, 3000)) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
      pid = 0;
    }
  }
};

// Signal 0 delivers nothing and just tests whether the process exists. The guard on pid matters
// because kill with 0 addresses the caller's whole process group. The client is started by the
// hall and is no child of this process, so waitpid cannot answer for it.
bool Alive(pid_t pid) { return pid > 0 && kill(pid, 0) == 0; }

class HallProtocolEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the clock tick keep the folders of parallel runs, and of the tests within
    // one run, apart.
    folder = fs::temp_directory_path() /
             ("mj_e2e_hall_" + std::to_string(getpid()) + "_" +
              std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    fs::create_directories(folder / "system");
    setenv("PORT_SYSTEM_DIR", (folder / "system").c_str(), 1);
    const std::string log = (folder / "server.log").string();
    ASSERT_TRUE(server.Start({MJ_SERVER_EXE, "--port", "0", "--exit-after-ms", "60000", "--log", log}, false));
    // The server is asked for port 0, so the port to use is known only from the line it writes to
    // its log.
    ASSERT_TRUE(WaitFor([&] { return ReadText(log).find("start port=") != std::string::npos; }, 5000));
    const std::string text = ReadText(log);
    // 11 is the length of "start port="; atoi stops at the first character that is no digit, so
    // "start port=40123" gives 40123.
    port = std::atoi(text.c_str() + text.find("start port=") + 11);
    ASSERT_NE(port, 0);
  }
  // The hall goes first, then a client that outlived it. The server gets SIGTERM before Stop, so
  // that Stop need not sit out its 3 s, and the folder with the logs is removed last.
  void TearDown() override {
    hall.Stop();
    if (Alive(clientPid)) kill(clientPid, SIGKILL);
    if (server.pid != 0) kill(server.pid, SIGTERM);
    server.Stop();
    std::error_code ec;
    fs::remove_all(folder, ec);
  }
  void StartHall() {
    ASSERT_TRUE(hall.Start({MJ_TESTHALL_EXE, "--log", HallLog().string(), "--client", MJ_CLIENT_EXE, "--host",
                            "127.0.0.1", "--port", std::to_string(port), "--user", "1001", "--table", "3",
                            "--chair", "1", "--control-stdin", "--budget-seconds", "60"},
                           true));
    // The client announces its window and takes the enter data.
    ASSERT_TRUE(WaitFor([&] { return HallText().find("sent kind=1 mode=game") != std::string::npos; }, 20000))
        << HallText();
    const std::string text = HallText();
    const size_t launch = text.find(" pid=");
    ASSERT_NE(launch, std::string::npos);
    // 5 is the length of " pid=", and the first such entry in the hall's log is taken as the
    // client's.
    clientPid = static_cast<pid_t>(std::atoi(text.c_str() + launch + 5));
    EXPECT_NE(text.find("get-sign"), std::string::npos);
    EXPECT_NE(text.find("game-wnd wnd="), std::string::npos);
    // The text is cut to the one line that starts here, so a "delivered=1" further down in the log
    // cannot satisfy the check.
    const std::string sent = text.substr(text.find("sent kind=1 mode=game"));
    EXPECT_NE(sent.substr(0, sent.find('\n')).find("delivered=1"), std::string::npos) << sent;
  }
  fs::path HallLog() const { return folder / "hall.log"; }
  std::string HallText() const { return ReadText(HallLog()); }

  fs::path folder;
  Child server;
  Child hall;
  // Read from the hall's log by StartHall. While it is 0, Alive answers false and TearDown kills
  // nothing.
  pid_t clientPid = 0;
  int port = 0;
};

TEST_F(HallProtocolEndToEnd, ClientEntersAndClosesWithTheNoticeWhenTheHallAsks) {
  StartHall();
  // Refused enter data would close the client after its 2 s failure text: it stays instead.
  std::this_thread::sleep_for(std::chrono::milliseconds(2500));
  EXPECT_EQ(HallText().find("notice kind="), std::string::npos) << HallText();
  hall.Send("close");
  EXPECT_TRUE(WaitFor([&] { return HallText().find("client-exit code=0") != std::string::npos; }, 15000))
      << HallText();
  const std::string text = HallText();
  const size_t notice = text.find("notice kind=2");
  ASSERT_NE(notice, std::string::npos) << text;
  // The search starts at the notice, so an earlier log line with the same numbers does not count.
  // The values are those StartHall passes as --user, --table and --chair.
  EXPECT_NE(text.find("user=1001 table=3 chair=1", notice), std::string::npos) << text;
}

TEST_F(HallProtocolEndToEnd, ClientEndsWithoutANoticeWhenTheHallGoesAway) {
  StartHall();
  // Without this check a client that had already died would pass the wait below at once.
  ASSERT_TRUE(Alive(clientPid));
  hall.Send("quit");
  EXPECT_TRUE(WaitFor([&] { return !Alive(clientPid); }, 10000)) << "the client outlived its hall";
  EXPECT_EQ(HallText().find("notice kind="), std::string::npos) << HallText();
}

}  // namespace
