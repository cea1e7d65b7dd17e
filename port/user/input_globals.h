// Internal to port/: process-wide input state, guarded by UserLock().
#pragma once

#include <cstdint>

#include "port/win32.h"

namespace port::detail {

uint8_t* AsyncKeys();  // 256 entries: bit 7 down, bit 0 toggled
POINT& CursorPos();    // screen coordinates
HWND& Foreground();

}  // namespace port::detail
