// The test hall's event log: one line per event, "<event> key=value ...", written and flushed
// at once so that a test can read the file while the hall runs. Texts from the client are
// written as they came (GBK bytes); line breaks inside a value are replaced by blanks.
#pragma once

#include <cstdio>
#include <mutex>
#include <string>

namespace testhall {

class HallLog {
 public:
  HallLog() = default;
  ~HallLog();
  HallLog(const HallLog&) = delete;
  HallLog& operator=(const HallLog&) = delete;

  // Opens (truncates) the file; false when it cannot be created. Without a file, lines go
  // to standard output.
  bool Open(const std::string& path);
  // Writes one line. Any thread.
  void Write(const std::string& line);
  // The lines written so far, for in-process tests.
  std::string Text() const;

 private:
  mutable std::mutex m_lock;
  std::FILE* m_file = nullptr;
  std::string m_text;
};

}  // namespace testhall
