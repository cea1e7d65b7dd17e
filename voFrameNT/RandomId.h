// Random bytes and ids, from the system's UUID source. Any thread.
#pragma once

#include "port/win32.h"

// Fills n bytes from freshly created UUIDs, 16 at a time. FALSE when no UUID can be made.
BOOL RandomBytes(BYTE* buffer, int n);
// Only when text is empty ("" in a buffer of at least 31 bytes): writes 30 random hex digits
// and answers TRUE. A text that is not empty is left alone (FALSE).
BOOL GenerateRandomId(char* text);
