/*
 * Keeps each event line in memory and puts it to the opened file or else to standard output, under
 * one lock, so that lines from several threads do not mix.
 */
#include "tools/testhall/HallLog.h"

namespace testhall {

HallLog::~HallLog() {
  if (m_file != nullptr) std::fclose(m_file);
}

bool HallLog::Open(const std::string& path) {
  std::lock_guard<std::mutex> guard(m_lock);
  // A second Open closes the former file; the text in memory stays.
  if (m_file != nullptr) std::fclose(m_file);
  m_file = std::fopen(path.c_str(), "w");
  return m_file != nullptr;
}

void HallLog::Write(const std::string& line) {
  std::string clean = line;
  for (char& c : clean) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  clean += '\n';
  std::lock_guard<std::mutex> guard(m_lock);
  m_text += clean;
  std::FILE* out = m_file != nullptr ? m_file : stdout;
  std::fputs(clean.c_str(), out);
  std::fflush(out);
}

std::string HallLog::Text() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_text;
}

}  // namespace testhall
