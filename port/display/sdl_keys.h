// Internal to port/: SDL key codes as the virtual-key codes window procedures expect.
#pragma once

#include <SDL.h>

#include "port/win32.h"

namespace port::detail {

// 0 for keys the client has no virtual key for.
UINT VirtualKeyOf(SDL_Keycode key);

}  // namespace port::detail
