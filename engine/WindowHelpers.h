// Small window services of the engine: drawing the person's eye to the main window, and
// telling them why a system call failed.
#pragma once

#include "port/win32_types.h"

namespace Tarvex {

// Flashes the application's main window when another window is in front.
void FlashMainWindow();
// Shows "<what> 由于以下错误而失败: <system text of GetLastError>" in an error box titled "错误".
void ShowLastErrorBox(const char* what);

}  // namespace Tarvex
