// The engine's two plain-text logs in the program folder: "GameRun.log" (emptied at each
// engine start) and the daily "Game<year><month><day>.log". Each line is formatted with a
// bound (a longer text is cut), stamped with the local time, and appended with the file
// opened and closed around it, so a crash loses nothing already written. A file that
// cannot be opened loses the line silently. Safe to call from any thread.
#pragma once

#include <cstdarg>
#include <string>

#include "port/win32_types.h"

namespace Tarvex {

// Longest text of one log line; the rest of a longer text is dropped.
constexpr int kMaxLogText = 4096;

// Empties "GameRun.log" and writes its first line, "GameCore Start".
void StartRunLog();
// Appends one printf-formatted line to "GameRun.log".
void WriteRunLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Appends one printf-formatted line to the daily log of the current local date.
void WriteDailyLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

// "Game%d%02d%02d.log" for that date (year, month, day), without a folder.
std::string DailyLogName(const SYSTEMTIME& date);
// One line of "GameRun.log" (five spaces between date, time and text), with CRLF.
std::string FormatRunLogLine(const SYSTEMTIME& time, const char* text);
// One line of the daily log (six spaces before the text), with CRLF.
std::string FormatDailyLogLine(const SYSTEMTIME& time, const char* text);

}  // namespace Tarvex
