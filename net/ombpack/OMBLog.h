// The network library's log: one timestamped line per call, with the calling thread, a
// level and the caller's source file and line, appended to a daily file in the
// executable's folder ("<name>YYYYMMDD.log"). Any thread may log; lines never interleave.
// Never pass secrets (keys, bodies, passwords) to it.
#pragma once

#include <cstdarg>

#include "port/win32_types.h"

// Levels; a level outside 0..5 is written as INFO. Lines below DEBUG are dropped.
enum : int {
  OMBLOG_TRACE = 0,
  OMBLOG_DEBUG = 1,
  OMBLOG_INFO = 2,
  OMBLOG_WARN = 3,
  OMBLOG_ERROR = 4,
  OMBLOG_FATAL = 5,
};

// Flag bits of the log; other bits are kept and ignored.
constexpr DWORD OMBLOG_CRLF = 0x8;        // end every line with "\r\n"
constexpr DWORD OMBLOG_DAILY_FILE = 0x80000;  // append every line to the daily file

// Where a line comes from; callers build it on their stack (see OMBLOG_HERE).
struct OMBLOGPOS {
  int nLevel;
  const char* szFile;
  int nLine;
};
#define OMBLOG_HERE(level) OMBLOGPOS{(level), __FILE__, __LINE__}

// Sets the log name (when not null; initially "OMBLog") and the flag word (when not 0;
// initially 0x80008). The application calls it first thing at start-up.
void OMBLog_Init(const char* name, DWORD flags);
// Ends logging at exit. Later lines are still safe, and still written.
void OMBLog_Exit();
// printf-style line at the position's level, file and line. Messages are cut at 3723 bytes.
void OMBLog_Printf(const OMBLOGPOS* pos, const char* format, ...) __attribute__((format(printf, 2, 3)));
void OMBLog_WriteV(int level, const char* file, int line, const char* format, va_list args);
// Composes and writes one line; the caller holds no lock (the log takes its own).
void OMBLog_WriteLine(const char* message, int level, const char* file, int line);

// The line as it is written (without the file), for the given local time and thread.
// Returns an empty text for a level that is dropped.
void OMBLog_FormatLine(char* out, int outSize, const char* message, int level, const char* file, int line,
                       const SYSTEMTIME& time, DWORD threadId, DWORD flags);
// The daily file's path for `time`: executable folder, log name, YYYYMMDD, ".log".
void OMBLog_GetFilePath(char* out, int outSize, const SYSTEMTIME& time);
