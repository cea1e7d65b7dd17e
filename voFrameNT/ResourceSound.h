// Sounds kept as numbered resources of type "sound" (WAVE images).
#pragma once

#include "port/win32.h"

// Plays resource `id` from memory (sndPlaySound with flags | SND_MEMORY | SND_NODEFAULT).
// Nothing happens when there is no such resource. UI thread.
void PlayResourceSound(int id, UINT flags);
