/*
 * Checks the text of log lines and file names with fixed times, then the log files themselves in
 * the program's folder. The file tests run on the manual clock with a set local time, so the date
 * in the file name and the start of each line are known beforehand. The files can hold lines of
 * earlier runs, so the tests look for markers with the process id or remove the file first.
 */
#include "engine/EngineLog.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <thread>

#include "engine/AppPaths.h"
#include "port/port_clock.h"
#include "port/win32.h"

namespace Tarvex {
namespace {

SYSTEMTIME MakeTime(int year, int month, int day, int hour, int minute, int second) {
  SYSTEMTIME t{};
  t.wYear = static_cast<WORD>(year);
  t.wMonth = static_cast<WORD>(month);
  t.wDay = static_cast<WORD>(day);
  t.wHour = static_cast<WORD>(hour);
  t.wMinute = static_cast<WORD>(minute);
  t.wSecond = static_cast<WORD>(second);
  return t;
}

// A missing file reads as empty text, so the test fails at its search and not on a null pointer.
std::string ReadAppFile(const char* name) {
  DWORD size = 0;
  std::unique_ptr<BYTE[]> data(ReadFileData(GetAppFilePath(name).c_str(), size));
  return data ? std::string(reinterpret_cast<char*>(data.get()), size) : std::string();
}

TEST(EngineLogTest, LineFormatsAndDailyFileName) {
  const SYSTEMTIME t = MakeTime(2024, 3, 5, 7, 8, 9);
  EXPECT_EQ(FormatRunLogLine(t, "GameCore Start"), "2024/03/05     07:08:09     GameCore Start\r\n");
  // The daily line has six blanks before its text, the run log line five.
  EXPECT_EQ(FormatDailyLogLine(t, "text"), "2024/03/05     07:08:09      text\r\n");
  EXPECT_EQ(DailyLogName(t), "Game20240305.log");
  EXPECT_EQ(DailyLogName(MakeTime(2025, 12, 31, 0, 0, 0)), "Game20251231.log");
}

class EngineLogFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    port::UseManualClock(0);
    port::SetManualLocalTime(MakeTime(2031, 4, 2, 10, 20, 30));
  }
  // The clock is shared by the whole process, so it is set back for the tests that follow.
  void TearDown() override { port::UseRealClock(); }
};

TEST_F(EngineLogFileTest, DailyLogGoesToTheFileOfTheClocksDate) {
  const std::string marker = "daily line " + std::to_string(GetCurrentProcessId());
  WriteDailyLog("%s", marker.c_str());
  const std::string content = ReadAppFile("Game20310402.log");
  EXPECT_NE(content.find("2031/04/02     10:20:30      " + marker + "\r\n"), std::string::npos);
}

// The network library appends to the same daily log from its own threads, with its own
// lock: every line of both writers is kept. A date of its own keeps the file to this test.
TEST_F(EngineLogFileTest, LinesOfAnotherWriterOfTheDailyLogAreNotOverwritten) {
  port::SetManualLocalTime(MakeTime(2031, 4, 3, 8, 0, 0));
  const std::string path = GetAppFilePath("Game20310403.log");
  // Lines left by an earlier run would hide lines lost in this one.
  std::remove(path.c_str());
  constexpr int kLines = 2000;
  std::thread other([&] {
    for (int i = 0; i < kLines; ++i) {
      const std::string line = "other " + std::to_string(i) + "\r\n";
      // Append mode puts each write at the end of the file as it stands then, whatever the engine
      // has added in between.
      if (std::FILE* file = std::fopen(path.c_str(), "ab")) {
        std::fwrite(line.data(), 1, line.size(), file);
        std::fclose(file);
      }
    }
  });
  for (int i = 0; i < kLines; ++i) WriteDailyLog("engine %d", i);
  // Both writers must be done before the file is read and counted.
  other.join();
  // The added newline lets the search for "\nother 0" match even when that is the first line of
  // the file.
  const std::string content = "\n" + ReadAppFile("Game20310403.log");
  std::remove(path.c_str());
  int lost = 0;
  for (int i = 0; i < kLines; ++i) {
    // The line end is part of the search, so "engine 1" is not found within "engine 10". Each
    // missing line adds 1.
    lost += content.find("      engine " + std::to_string(i) + "\r\n") == std::string::npos;
    lost += content.find("\nother " + std::to_string(i) + "\r\n") == std::string::npos;
  }
  EXPECT_EQ(lost, 0);
}

TEST_F(EngineLogFileTest, StartEmptiesTheRunLog) {
  const std::string before = "before start " + std::to_string(GetCurrentProcessId());
  WriteRunLog("%s", before.c_str());
  // The line must be there first, or its absence after StartRunLog would prove nothing.
  ASSERT_NE(ReadAppFile("GameRun.log").find(before), std::string::npos);
  StartRunLog();
  const std::string content = ReadAppFile("GameRun.log");
  EXPECT_EQ(content.find(before), std::string::npos);
  EXPECT_NE(content.find("     GameCore Start\r\n"), std::string::npos);
}

TEST_F(EngineLogFileTest, LongTextIsCutNotOverrun) {
  const std::string huge(3 * kMaxLogText, 'x');
  const std::string marker = "long " + std::to_string(GetCurrentProcessId()) + " ";
  WriteDailyLog("%s%s", marker.c_str(), huge.c_str());
  const std::string content = ReadAppFile("Game20310402.log");
  size_t at = content.find(marker);
  ASSERT_NE(at, std::string::npos);
  size_t end = content.find("\r\n", at);
  // The limit counts the text alone, marker included; the date, the time and the line end come on
  // top.
  EXPECT_EQ(end - at, static_cast<size_t>(kMaxLogText));
}

}  // namespace
}  // namespace Tarvex
