/*
 * Reads commands on a detached thread and posts them to the hall window, stopping when a post
 * fails.
 */
#include "tools/testhall/StdinControl.h"

#include <iostream>
#include <string>
#include <thread>

namespace testhall {

void StartStdinControl(HWND hall) {
  std::thread([hall] {
    for (std::string line; std::getline(std::cin, line);) {
      // With CRLF input a '\r' stays on the line, and "quit" would not match.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (!HallWindow::PostCommand(hall, line)) return;
    }
    HallWindow::PostCommand(hall, "quit");
  }).detach();
}

}  // namespace testhall
