// The process's one audio output, shared by the audio library, sndPlaySound and the MIDI
// synthesiser: SDL2_mixer on the default device, opened once on first use and kept until
// the process ends; or none, when PORT_AUDIO=none is set or the device does not open.
#pragma once

namespace port::audio {

// Output sample rate of the open device (44100 when none is open).
int MixerFrequency();
// True when the real device is open (opening it on the first call); false means the
// null device stands in. The answer never changes once given.
bool EnsureMixer();

}  // namespace port::audio
