// Deployment secrets shared by the client, the test server and the test hall: the socket
// library's key table, the hall key and the v_sign text. They are read once at start-up
// from "secrets.ini" beside the executable (section SECRETS, mode 0600 or stricter), never
// written to a log or shown. A missing or malformed file is a start-up error.
#pragma once

#include <array>
#include <string>

#include "port/win32_types.h"

class DeploymentSecrets {
 public:
  static constexpr int kKeyBlockSize = 128;
  static constexpr int kKeyBlocks = 4;
  static constexpr int kKeyTableSize = kKeyBlockSize * kKeyBlocks;  // 512 bytes, 1024 hex digits
  static constexpr int kHallKeySize = 128;                          // 256 hex digits
  static constexpr int kVSignLength = 16;                           // lower-case letters and digits
  static constexpr const char* kFileName = "secrets.ini";

  // Parses a secrets file. On failure returns false and sets `error` to a text naming the
  // file and the problem (never a value). Refuses a file readable or writable by group or others.
  bool LoadFile(const std::string& path, std::string* error);
  // Parses the text of a secrets file (no permission check).
  bool Parse(const std::string& text, std::string* error);

  const BYTE* KeyTable() const { return m_keyTable.data(); }
  const BYTE* HallKey() const { return m_hallKey.data(); }
  const std::string& VSign() const { return m_vSign; }

  // The process's secrets. LoadBesideExecutable fills them from the executable's folder;
  // Install sets them directly (tools and tests). Both are for start-up, before any
  // other thread reads them. IsLoaded is false until one succeeds.
  static bool LoadBesideExecutable(std::string* error);
  static void Install(const DeploymentSecrets& secrets);
  static bool IsLoaded();
  static const DeploymentSecrets& Current();

 private:
  std::array<BYTE, kKeyTableSize> m_keyTable{};
  std::array<BYTE, kHallKeySize> m_hallKey{};
  std::string m_vSign;
};
