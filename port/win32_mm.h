// Multimedia sound calls. For now every sound goes to a null sink that records what was
// asked (tests read it back); playing through the audio device comes with the port's audio.
#pragma once

#include <string>
#include <vector>

#include "port/win32_types.h"

#define SND_SYNC 0x0000u       // return when the sound has played
#define SND_ASYNC 0x0001u      // return at once
#define SND_NODEFAULT 0x0002u  // no default sound when the named one is missing
#define SND_MEMORY 0x0004u     // the argument points to a WAVE image in memory
#define SND_LOOP 0x0008u       // repeat until the next call (with SND_ASYNC)
#define SND_NOSTOP 0x0010u     // do not interrupt a sound that is playing

// Plays a WAVE sound: with SND_MEMORY `sound` is a RIFF/WAVE image whose length is read from
// its header, else a file name. A null `sound` stops what plays. Returns TRUE when the sound
// was accepted (a SND_MEMORY image must begin with "RIFF" and "WAVE"), FALSE otherwise.
// Any thread.
BOOL sndPlaySound(LPCSTR sound, UINT flags);
BOOL sndPlaySoundA(LPCSTR sound, UINT flags);

namespace port {

// One call of sndPlaySound as the null sink saw it.
struct SoundRequest {
  UINT flags = 0;
  bool stop = false;        // the call passed no sound
  std::string fileName;     // without SND_MEMORY
  std::vector<BYTE> image;  // with SND_MEMORY: the whole RIFF image
};

// The requests since the last call, oldest first; the record is emptied.
std::vector<SoundRequest> TakeSoundRequests();

}  // namespace port
