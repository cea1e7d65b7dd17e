// Internal to port/: the registrations of top-level windows in the runtime folder, one
// small file per window ("w<handle in hex>.win"), and the name of each process's socket.
// FindWindow in another process reads them; only the owner writes or removes its own,
// except that anyone removes the entries of a process that has ended.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace port::detail {

struct WindowRegistration {
  uint32_t handle = 0;
  pid_t pid = 0;
  std::string className;
  std::string title;
};

// "<folder>/p<pid>.sock": where the process receives foreign messages.
std::string ProcessSocketPath(const std::string& folder, pid_t pid);

// Writes (or replaces, atomically) the registration of a window; false on failure.
bool WriteRegistration(const std::string& folder, const WindowRegistration& entry);
void RemoveRegistration(const std::string& folder, uint32_t handle);

// Every readable registration, in handle order; unreadable or malformed files are skipped.
std::vector<WindowRegistration> ListRegistrations(const std::string& folder);

// Removes what an ended process left: its registrations and its socket.
void RemoveProcessEntries(const std::string& folder, pid_t pid);

}  // namespace port::detail
