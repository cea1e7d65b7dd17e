// The server as the program the other tests and people start: its port line, its log file,
// its end on SIGTERM or its time budget, and a clear refusal of a bad secrets file.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "tests/tools/testserver/support/ScriptedClient.h"
#include "tests/tools/testserver/support/TableClient.h"
#include "tests/tools/testserver/support/TestKeys.h"
#include "tools/testserver/SafeBox.h"

// POSIX leaves it to the program to declare this; it hands the test's own environment on to the
// server.
extern char** environ;

namespace testserver {
namespace {

using testing::ScriptedClient;
using testing::TestKey;

// Owns one server process and the reading ends of its two output pipes. What the process writes
// stays in the pipes until a line is asked for, so it can be read after the process has ended.
class ServerProcess {
 public:
  explicit ServerProcess(std::vector<std::string> args) {
    // The program goes first as argv[0], which is also the path to start: posix_spawn does not
    // search PATH.
    args.insert(args.begin(), MJ_TESTSERVER_EXE);
    int out[2], err[2];
    if (pipe(out) != 0 || pipe(err) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // These actions run in the child only: its standard output and error become the writing ends
    // of the pipes, and the reading ends are closed there.
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, err[0]);
    std::vector<char*> argv;
    // The pointers lead into the strings of args, so args must not change between here and the
    // spawn.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) m_pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    // Without closing the writing ends here, the pipes would stay open after the child's end, and
    // a read would wait for its deadline where it now sees the end of the output.
    close(out[1]);
    close(err[1]);
    m_out = out[0];
    m_err = err[0];
  }
  ~ServerProcess() {
    // A process that WaitExit has already collected has m_pid -1 and is left alone, as its number
    // may belong to another process by now. Otherwise waitpid follows the kill so that no zombie
    // remains.
    if (m_pid > 0) {
      kill(m_pid, SIGKILL);
      waitpid(m_pid, nullptr, 0);
    }
    if (m_out >= 0) close(m_out);
    if (m_err >= 0) close(m_err);
  }

  // The next line of standard output, waiting at most 5 s.
  std::string ReadLine() { return ReadLineOf(m_out, m_outText); }
  std::string ReadErrorLine() { return ReadLineOf(m_err, m_errText); }

  // The exit status once the process has ended, at most `ms` later; -1 when it goes on.
  int WaitExit(int ms) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < deadline) {
      int status = 0;
      // With WNOHANG this gives 0 while the process is still running, so the loop looks again
      // every 5 ms until the deadline.
      if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
        m_pid = -1;
        // An end by signal is told apart the way shells do it: SIGKILL, number 9, gives 137.
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return -1;
  }
  void Signal(int sig) { kill(m_pid, sig); }

 private:
  // One read may bring several lines or part of one, so the rest is kept in text for the next
  // call, and a line already there is served without touching the pipe. The deadline is fixed at
  // the start, so output that trickles in cannot extend it. A timeout, an error and the end of the
  // output all give an empty string.
  static std::string ReadLineOf(int fd, std::string& text) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (;;) {
      const auto end = text.find('\n');
      if (end != std::string::npos) {
        std::string line = text.substr(0, end);
        text.erase(0, end + 1);
        return line;
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      // Waiting in poll, and not in read, is what keeps a silent server from blocking the test.
      pollfd p{fd, POLLIN, 0};
      if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0) return {};
      char block[512];
      const ssize_t n = read(fd, block, sizeof block);
      if (n <= 0) return {};
      text.append(block, static_cast<size_t>(n));
    }
  }

  pid_t m_pid = -1;
  int m_out = -1, m_err = -1;
  std::string m_outText, m_errText;
};

class ServerProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name into the template, so this has to be an array and not a
    // pointer to a literal.
    char folder[] = "/tmp/mj_testserver_XXXXXX";
    m_dir = mkdtemp(folder);
    m_secrets = m_dir + "/secrets.ini";
    std::ofstream(m_secrets) << testing::TestSecretsText();
    // The server refuses a secrets file that group or others can read, so the mode is set whatever
    // the umask made of it.
    chmod(m_secrets.c_str(), 0600);
    m_log = m_dir + "/server.log";
  }
  // Runs after the test body has returned, when the ServerProcess objects in it are destroyed and
  // nothing writes to the folder any more.
  void TearDown() override { std::filesystem::remove_all(m_dir); }

  std::string LogText() const {
    std::ifstream in(m_log);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  static uint16_t PortOf(const std::string& line) {
    // The whole line has to match. Anything else, such as the empty string of a timeout, gives 0,
    // which no listening server reports.
    std::smatch m;
    const std::regex form("listening 127\\.0\\.0\\.1:([0-9]+)");
    return std::regex_match(line, m, form) ? static_cast<uint16_t>(std::stoi(m[1])) : 0;
  }

  std::string m_dir, m_secrets, m_log;
};

TEST_F(ServerProgram, PrintsItsPortServesAndStopsOnSigterm) {
  // Port 0 lets the system pick a free one, so tests can run side by side. The budget of 20 s ends
  // the server should the signal fail to.
  ServerProcess server({"--port", "0", "--secrets", m_secrets, "--log", m_log, "--server-version", "2.0",
                        "--exit-after-ms", "20000"});
  const uint16_t port = PortOf(server.ReadLine());
  ASSERT_NE(port, 0);

  ScriptedClient client(port, TestKey());
  ASSERT_TRUE(client.SendGreeting());
  client.Send(201001, {}, true);
  auto reply = client.Read();
  ASSERT_TRUE(reply);
  EXPECT_EQ(GetInt(reply->body.data()), 2);

  server.Signal(SIGTERM);
  EXPECT_EQ(server.WaitExit(5000), 0);
  // Read only after the exit, when the log is complete.
  const std::string log = LogText();
  EXPECT_NE(log.find("request conn=1 serial=1 id=201001 wait=1 len=0"), std::string::npos) << log;
  EXPECT_NE(log.find("stop reason=signal"), std::string::npos) << log;
  EXPECT_EQ(log.find("1234567890abcdef"), std::string::npos);  // nothing of the secrets file
}

TEST_F(ServerProgram, EndsWhenItsBudgetRunsOutLoggingToStandardOutput) {
  // Without --log the log lines go to standard output, behind the port line.
  ServerProcess server({"--secrets", m_secrets, "--exit-after-ms", "100"});
  EXPECT_NE(PortOf(server.ReadLine()), 0);  // the port line comes first
  EXPECT_EQ(server.ReadLine().rfind("start port=", 0), 0u);
  EXPECT_EQ(server.ReadLine(), "stop reason=budget");
  EXPECT_EQ(server.WaitExit(5000), 0);
}

TEST_F(ServerProgram, RefusesAnOpenSecretsFileAndABadOption) {
  chmod(m_secrets.c_str(), 0644);
  // Should the server start in spite of the open file, the budget ends it with status 0 and the
  // check for 1 fails. A bad option gives 2, so the two refusals can be told apart.
  ServerProcess open({"--secrets", m_secrets, "--exit-after-ms", "100"});
  EXPECT_EQ(open.WaitExit(5000), 1);
  EXPECT_NE(open.ReadErrorLine().find("readable by group or others"), std::string::npos);

  ServerProcess bad({"--port", "70000"});
  EXPECT_EQ(bad.WaitExit(5000), 2);
  EXPECT_NE(bad.ReadErrorLine().find("--port"), std::string::npos);
}

TEST_F(ServerProgram, KeepsTheProtectionPasswordOutOfItsLogAndErrors) {
  const std::string password = "8765432112345678";
  const std::string accounts = m_dir + "/safebox.conf";
  // The temporary stream is closed at the end of the statement, so the file is complete before the
  // server starts. The entry with the star serves user 5001, who has no line of their own.
  std::ofstream(accounts) << "* balance=1000 password=" << password << "\n";
  ServerProcess server({"--secrets", m_secrets, "--log", m_log, "--safebox", accounts, "--exit-after-ms", "20000"});
  const uint16_t port = PortOf(server.ReadLine());
  ASSERT_NE(port, 0);

  testing::TableClient client(port, 5001);
  ASSERT_EQ(client.Enter(0, 0), 210200);
  const auto challenge = client.Ask(200043, testing::Words({5001}, 76));
  ASSERT_EQ(challenge.body.size(), 20u);
  // The client never sends the password: it answers with a number made from the sum of the digit
  // groups and the word at offset 4 of the challenge.
  const int32_t answer = ProtectionAnswer(PasswordGroupSum(password), GetInt(challenge.body.data() + 4));
  Bytes take = testing::Words({5001, 0, 0, 0, 0, 400, answer}, 112);
  SetInt(take, 84, 2);
  EXPECT_EQ(client.Ask(200041, take).id, 10);
  server.Signal(SIGTERM);
  EXPECT_EQ(server.WaitExit(5000), 0);
  const std::string log = LogText();
  // The 400 taken leave 1000 - 400 = 600 in the box and bring the silver from 5000 to 5400.
  EXPECT_NE(log.find("safebox-take conn=1 user=5001 amount=400 silver=5400 balance=600"), std::string::npos) << log;
  // Each half is searched for as well, since a log with only one group of eight digits would still
  // give part of the password away.
  for (const std::string& secret : {password, password.substr(0, 8), password.substr(8)})
    EXPECT_EQ(log.find(secret), std::string::npos) << secret << " in\n" << log;
  // Nor the answer, which gives away the sum of the password's digit groups.
  EXPECT_FALSE(std::regex_search(log, std::regex("=" + std::to_string(answer) + "(\\s|$)"))) << log;

  std::ofstream(accounts) << "5001 balance=1 password=" << password << "x\n";
  ServerProcess refused({"--secrets", m_secrets, "--safebox", accounts, "--exit-after-ms", "100"});
  EXPECT_EQ(refused.WaitExit(5000), 1);
  const std::string error = refused.ReadErrorLine();
  EXPECT_NE(error.find("line 1: password must be 8 to 16 digits"), std::string::npos) << error;
  EXPECT_EQ(error.find("87654321"), std::string::npos) << error;
}

}  // namespace
}  // namespace testserver
