/*
 * Checks the log's line formatter with fixed inputs, then the file writer on the manual clock. The
 * formatter receives time, source position and flags as arguments, so its result can be compared
 * exactly. The file tests depend on process-wide state, the log's name, its flags and the clock,
 * which the fixture sets up and puts back.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "net/ombpack/OMBLog.h"
#include "port/port_clock.h"
#include "port/win32.h"

namespace {

SYSTEMTIME At(WORD year, WORD month, WORD day, WORD hour, WORD minute, WORD second, WORD ms) {
  SYSTEMTIME t{};
  t.wYear = year, t.wMonth = month, t.wDay = day, t.wHour = hour, t.wMinute = minute, t.wSecond = second;
  t.wMilliseconds = ms;
  return t;
}

std::string Format(const char* message, int level, const char* file, DWORD flags = 0x8) {
  char line[5000];
  OMBLog_FormatLine(line, sizeof line, message, level, file, 55, At(2026, 12, 20, 9, 5, 7, 42), 17, flags);
  return line;
}

std::string ReadFile(const std::string& path) {
  // Binary mode keeps the CR LF pairs as written, which the tests look for.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string FilePath(const SYSTEMTIME& t) {
  char path[1024];
  OMBLog_GetFilePath(path, sizeof path, t);
  return path;
}

}  // namespace

TEST(OMBLog, LineFormatLevelsAndSourceName) {
  EXPECT_EQ(Format("packet length error! len = 4001", OMBLOG_INFO, "C:\\src\\net\\ombpack.cpp"),
            "2026-12-20 09:05:07.042 [17][INFO][ombpack.cpp:55] packet length error! len = 4001\r\n");
  struct Case {
    int level;
    const char* name;
  };
  // Levels outside the known range, here 7 and -1, are labelled INFO and not dropped.
  for (const Case c : {Case{1, "[DEBUG]"}, Case{3, "[WARN]"}, Case{4, "[ERROR]"}, Case{5, "[FATAL]"}, Case{7, "[INFO]"},
                       Case{-1, "[INFO]"}}) {
    EXPECT_NE(Format("m", c.level, "f").find(c.name), std::string::npos) << c.level;
  }
  EXPECT_EQ(Format("m", OMBLOG_TRACE, "f"), "");
  // A path without separators is printed whole; Linux paths are cut at '/'.
  EXPECT_NE(Format("m", 2, "plain.cpp").find("[plain.cpp:55]"), std::string::npos);
  EXPECT_NE(Format("m", 2, "/work/net/x.cpp").find("[x.cpp:55]"), std::string::npos);
  // Without flag 0x8 nothing follows the message, so the line ends in the separating blank and
  // "m".
  EXPECT_EQ(Format("m", 2, "f", 0x80000).substr(Format("m", 2, "f", 0x80000).size() - 2), " m");
}

class OMBLogFile : public ::testing::Test {
 protected:
  void SetUp() override {
    port::UseManualClock(0);
    port::SetManualLocalTime(At(2031, 3, 4, 23, 59, 59, 500));
    // One log name per test: ctest runs the tests of this program side by side.
    const std::string name = std::string("NetLog") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // The name must be set before the paths are built, since FilePath passes only a date. Both
    // days' files are then removed so that lines from an earlier run are not counted.
    OMBLog_Init(name.c_str(), OMBLOG_CRLF | OMBLOG_DAILY_FILE);
    std::remove(FilePath(At(2031, 3, 4, 0, 0, 0, 0)).c_str());
    std::remove(FilePath(At(2031, 3, 5, 0, 0, 0, 0)).c_str());
  }
  void TearDown() override {
    OMBLog_Init("OMBLog", 0x80008);
    port::UseRealClock();
  }
};

TEST_F(OMBLogFile, DailyFileFollowsTheLocalDate) {
  const OMBLOGPOS pos = OMBLOG_HERE(OMBLOG_WARN);
  OMBLog_Printf(&pos, "before %d", 1);
  // 23:59:59.500 plus 600 ms is 00:00:00.100 on the next day, so the second message belongs in a
  // new file.
  port::AdvanceClock(600);  // past midnight
  OMBLog_Printf(&pos, "after %d", 2);
  const std::string first = ReadFile(FilePath(At(2031, 3, 4, 0, 0, 0, 0)));
  const std::string second = ReadFile(FilePath(At(2031, 3, 5, 0, 0, 0, 0)));
  EXPECT_NE(first.find("2031-03-04 23:59:59.500 ["), std::string::npos) << first;
  EXPECT_NE(first.find("][WARN][OMBLogTest.cpp:"), std::string::npos) << first;
  EXPECT_NE(first.find("] before 1\r\n"), std::string::npos);
  EXPECT_EQ(first.find("after"), std::string::npos);
  EXPECT_NE(second.find("2031-03-05 00:00:00.100 ["), std::string::npos) << second;
  EXPECT_NE(second.find("] after 2\r\n"), std::string::npos);
}

TEST_F(OMBLogFile, LongMessagesAreCutAndThreadsNeverInterleave) {
  const std::string huge(5000, 'x');
  const OMBLOGPOS pos = OMBLOG_HERE(OMBLOG_INFO);
  OMBLog_Printf(&pos, "%s", huge.c_str());
  constexpr int kLines = 200;
  // Each thread writes lines made of a single letter, so a mixture of both inside one line can be
  // recognised.
  auto writer = [&](char c) {
    const std::string text(300, c);
    for (int i = 0; i < kLines; ++i) OMBLog_Printf(&pos, "%s", text.c_str());
  };
  std::thread a(writer, 'a'), b(writer, 'b');
  a.join();
  b.join();
  std::istringstream lines(ReadFile(FilePath(At(2031, 3, 4, 0, 0, 0, 0))));
  std::string line;
  // The long message was logged before the threads started, so it is the first line.
  std::getline(lines, line);
  // Of the 5000 characters 3723 remain. getline removes the LF but leaves the CR, which adds the
  // one.
  EXPECT_EQ(line.size() - line.find("] x") - 2, 3723u + 1u);  // message, then '\r'
  int counts[2] = {};
  while (std::getline(lines, line)) {
    // Skips past the level tag first and then to the bracket that closes the source position, so
    // the body starts at the message.
    const std::string body = line.substr(line.find("] ", line.find("][INFO][")) + 2);
    ASSERT_EQ(body.size(), 301u) << line;
    ASSERT_TRUE(body == std::string(300, 'a') + "\r" || body == std::string(300, 'b') + "\r") << line;
    // The assertion above guarantees that the first letter is a or b, which keeps the index at 0
    // or 1.
    ++counts[body[0] - 'a'];
  }
  EXPECT_EQ(counts[0], kLines);
  EXPECT_EQ(counts[1], kLines);
}
