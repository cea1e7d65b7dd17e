#include "engine/EngineLog.h"

#include <cstdio>
#include <mutex>

#include "engine/AppPaths.h"
#include "port/win32.h"

namespace Tarvex {

namespace {

// One writer at a time: the daily log is also written from other threads.
std::mutex& LogLock() {
  static std::mutex lock;
  return lock;
}

std::string FormatBounded(const char* format, va_list args) {
  char text[kMaxLogText + 1];
  int n = vsnprintf(text, sizeof text, format ? format : "", args);
  if (n < 0) text[0] = '\0';
  return text;
}

std::string FormatStamped(const SYSTEMTIME& t, const char* gap, const char* text) {
  char stamp[64];
  snprintf(stamp, sizeof stamp, "%02d/%02d/%02d     %02d:%02d:%02d", t.wYear, t.wMonth, t.wDay, t.wHour,
           t.wMinute, t.wSecond);
  std::string line = stamp;
  line += gap;
  line += text ? text : "";
  line += "\r\n";
  return line;
}

// Writes `line` to the file; `truncate` empties it first. Appending goes through append
// mode, so each line lands whole at the end of the file even when the network library or
// another client process writes the same daily log meanwhile (a seek to the end and a
// later write would let one writer overwrite the other's line).
void WriteLine(const std::string& path, const std::string& line, bool truncate) {
  std::lock_guard<std::mutex> guard(LogLock());
  std::FILE* file = std::fopen(path.c_str(), truncate ? "wb" : "ab");
  if (file == nullptr) return;
  std::setvbuf(file, nullptr, _IONBF, 0);  // one write call per line, however long
  std::fwrite(line.data(), 1, line.size(), file);
  std::fclose(file);
}

SYSTEMTIME Now() {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  return now;
}

}  // namespace

std::string DailyLogName(const SYSTEMTIME& date) {
  char name[64];
  snprintf(name, sizeof name, "Game%d%02d%02d.log", date.wYear, date.wMonth, date.wDay);
  return name;
}

std::string FormatRunLogLine(const SYSTEMTIME& time, const char* text) {
  return FormatStamped(time, "     ", text);
}

std::string FormatDailyLogLine(const SYSTEMTIME& time, const char* text) {
  return FormatStamped(time, "      ", text);
}

void StartRunLog() {
  WriteLine(GetAppFilePath("GameRun.log"), FormatRunLogLine(Now(), "GameCore Start"), true);
}

void WriteRunLog(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = FormatBounded(format, args);
  va_end(args);
  WriteLine(GetAppFilePath("GameRun.log"), FormatRunLogLine(Now(), text.c_str()), false);
}

void WriteDailyLog(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = FormatBounded(format, args);
  va_end(args);
  SYSTEMTIME now = Now();
  WriteLine(GetAppFilePath(DailyLogName(now).c_str()), FormatDailyLogLine(now, text.c_str()), false);
}

}  // namespace Tarvex
