// A fresh folder per test, removed afterwards.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

// Owns a unique folder from construction to destruction. Code under test gets WinPath names, while
// Write and Read reach the same files natively.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kernel-test-XXXXXX").string();
    m_path = mkdtemp(pattern.data());
  }
  ~TempFolder() { std::filesystem::remove_all(m_path); }
  // A copy would delete the folder a second time, possibly while the other object still used it.
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  // The folder joined with a relative name, written the Windows way ("a\\b.ini").
  std::string WinPath(const std::string& name) const { return m_path + "\\" + name; }
  std::string NativePath(const std::string& name) const { return m_path + "/" + name; }
  const std::string& path() const { return m_path; }

  // Binary mode keeps line ends as given, and the temporary stream closes at the end of the
  // statement, so the bytes are written before the caller continues. A folder within the name must
  // already exist.
  void Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(NativePath(name), std::ios::binary) << bytes;
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(NativePath(name), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }

 private:
  std::string m_path;
};
