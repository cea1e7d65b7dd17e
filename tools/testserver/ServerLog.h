// The server's log: one line per event, "<event> key=value ...", written whole and flushed,
// so that a test can follow it while the server runs. A field named "reason" comes last and
// runs to the end of the line. Secrets never reach it.
#pragma once

#include <cstdio>
#include <mutex>
#include <string>

namespace testserver {

class ServerLog {
 public:
  // Lines go to `out`, which the log does not own (standard output by default).
  explicit ServerLog(std::FILE* out = stdout) : m_out(out) {}
  ~ServerLog();

  // Opens (appending) a file of its own instead; false when it cannot be opened.
  bool OpenFile(const std::string& path);
  // Any thread.
  void Line(const std::string& text);

 private:
  std::FILE* m_out;
  bool m_owned = false;
  std::mutex m_lock;
};

}  // namespace testserver
