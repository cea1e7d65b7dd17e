// sndPlaySound's path to the audio device: one WAVE sound at a time, as on Windows.
#pragma once

#include <vector>

#include "port/win32_types.h"

namespace port::audio {

// Plays a RIFF/WAVE image (copied) with the SND_* flags, replacing the sound playing
// now; SND_NOSTOP keeps a sound that still plays, SND_LOOP repeats until the next call,
// without SND_ASYNC the call returns when the sound has played. A null image stops the
// sound. Nothing happens on the null device. Any thread.
void PlayWaveSound(const std::vector<BYTE>* image, UINT flags);

}  // namespace port::audio
