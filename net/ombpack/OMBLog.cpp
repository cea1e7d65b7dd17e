/*
 * Builds text log lines and appends them to a file that is opened and closed for each line.
 * OMBLog_Printf hands its arguments to OMBLog_WriteV, which formats the message; OMBLog_WriteLine
 * then adds time and thread, composes the line and writes it. One lock covers the name, the flags
 * and the file write. OMBLog_GetFilePath reads the name without locking, so OMBLog_WriteLine calls
 * it with the lock held.
 */
#include "net/ombpack/OMBLog.h"

#include <cstdio>
#include <cstring>
#include <mutex>

#include "port/win32.h"

namespace {

constexpr int kMessageBuffer = 4096;
constexpr int kMessageLimit = 3723;
constexpr int kMinimumLevel = OMBLOG_DEBUG;
constexpr const char* kLevelNames[] = {"TRACE", "DEBUG", "INFO", "WARN", "ERROR", "FATAL"};

// The lock is never destroyed: a socket worker that logs during shutdown stays safe.
std::mutex& LogLock() {
  static std::mutex lock;
  return lock;
}
char g_szName[MAX_PATH] = "OMBLog";
// OMBLOG_DAILY_FILE and OMBLOG_CRLF together.
DWORD g_dwFlags = 0x80008;

int MapLevel(int level) { return (level < OMBLOG_TRACE || level > OMBLOG_FATAL) ? OMBLOG_INFO : level; }

const char* BaseName(const char* path) {
  if (path == nullptr) return "";
  const char* base = path;
  for (const char* p = path; *p != '\0'; ++p)
    if (*p == '\\' || *p == '/') base = p + 1;
  return base;
}

}  // namespace

void OMBLog_Init(const char* name, DWORD flags) {
  std::lock_guard<std::mutex> guard(LogLock());
  if (name != nullptr) std::snprintf(g_szName, sizeof g_szName, "%s", name);
  if (flags != 0) g_dwFlags = flags;
}

// Nothing to flush or close, since no file stays open between lines.
void OMBLog_Exit() {}

void OMBLog_FormatLine(char* out, int outSize, const char* message, int level, const char* file, int line,
                       const SYSTEMTIME& t, DWORD threadId, DWORD flags) {
  if (outSize <= 0) return;
  out[0] = '\0';
  level = MapLevel(level);
  if (level < kMinimumLevel) return;
  std::snprintf(out, static_cast<size_t>(outSize), "%04d-%02d-%02d %02d:%02d:%02d.%03d [%u][%s][%s:%d] %s%s", t.wYear,
                t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond, t.wMilliseconds, threadId, kLevelNames[level],
                BaseName(file), line, message != nullptr ? message : "", (flags & OMBLOG_CRLF) ? "\r\n" : "");
}

void OMBLog_GetFilePath(char* out, int outSize, const SYSTEMTIME& t) {
  char exe[MAX_PATH] = {};
  GetModuleFileName(nullptr, exe, sizeof exe);
  char* slash = std::strrchr(exe, '/');
  // Keeps the slash so that the log name can follow directly; without one the path is relative to
  // the current directory.
  if (slash != nullptr) slash[1] = '\0';
  else exe[0] = '\0';
  std::snprintf(out, static_cast<size_t>(outSize), "%s%s%04d%02d%02d.log", exe, g_szName, t.wYear, t.wMonth, t.wDay);
}

void OMBLog_WriteLine(const char* message, int level, const char* file, int line) {
  // Checked before the file is touched: a dropped line would otherwise still create the daily
  // file, with nothing in it.
  if (MapLevel(level) < kMinimumLevel) return;
  SYSTEMTIME now{};
  GetLocalTime(&now);
  std::lock_guard<std::mutex> guard(LogLock());
  // A message of 3723 bytes leaves 885 of these 4608 for the prefix, the line end and the
  // terminator.
  char text[kMessageBuffer + 512];
  OMBLog_FormatLine(text, sizeof text, message, level, file, line, now, GetCurrentThreadId(), g_dwFlags);
  if ((g_dwFlags & OMBLOG_DAILY_FILE) == 0) return;
  char path[MAX_PATH * 2];
  OMBLog_GetFilePath(path, sizeof path, now);
  // Binary mode: the line already carries its own line end.
  if (FILE* f = std::fopen(path, "ab")) {
    std::fwrite(text, 1, std::strlen(text), f);
    std::fclose(f);
  }
}

void OMBLog_WriteV(int level, const char* file, int line, const char* format, va_list args) {
  char message[kMessageBuffer];
  // The size counts the terminator, so the first 3723 bytes of a longer message are kept.
  std::vsnprintf(message, kMessageLimit + 1, format, args);
  OMBLog_WriteLine(message, level, file, line);
}

void OMBLog_Printf(const OMBLOGPOS* pos, const char* format, ...) {
  va_list args;
  va_start(args, format);
  OMBLog_WriteV(pos != nullptr ? pos->nLevel : OMBLOG_INFO, pos != nullptr ? pos->szFile : "",
                pos != nullptr ? pos->nLine : 0, format, args);
  va_end(args);
}
