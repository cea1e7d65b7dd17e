/*
 * Writes log lines to one stream under a mutex and remembers whether that stream is its own to
 * close.
 */
#include "tools/testserver/ServerLog.h"

namespace testserver {

ServerLog::~ServerLog() {
  if (m_owned) std::fclose(m_out);
}

bool ServerLog::OpenFile(const std::string& path) {
  // Opened before the old stream is given up, so a failure leaves logging where it was.
  std::FILE* file = std::fopen(path.c_str(), "a");
  if (file == nullptr) return false;
  std::lock_guard<std::mutex> guard(m_lock);
  if (m_owned) std::fclose(m_out);
  m_out = file;
  m_owned = true;
  return true;
}

void ServerLog::Line(const std::string& text) {
  std::lock_guard<std::mutex> guard(m_lock);
  std::fwrite(text.data(), 1, text.size(), m_out);
  std::fputc('\n', m_out);
  std::fflush(m_out);
}

}  // namespace testserver
