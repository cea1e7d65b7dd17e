// The control channel on standard input: each line is one command for the hall window
// (see HallOptions.h for the words); the end of the input quits the hall, so a test that
// goes away takes its hall with it.
#pragma once

#include "tools/testhall/HallWindow.h"

namespace testhall {

// Starts the reader. It runs until the input ends and is not joined: the process may end
// while it waits for a line.
void StartStdinControl(HWND hall);

}  // namespace testhall
