#pragma once
// File forms of generated sounds: 16-bit mono WAV for effects, a type-0 MIDI file for music.
#include <cstdint>
#include <vector>

namespace skin {

inline constexpr int kSampleRate = 22050;

// Samples in -1..1 (clipped) as a 16-bit mono WAV at kSampleRate.
std::vector<uint8_t> EncodeWav(const std::vector<float>& samples);

struct MidiNote {
  int startTick = 0;
  int lengthTicks = 0;
  int key = 60;
  int velocity = 90;
  int channel = 0;
};

struct MidiSong {
  int ticksPerQuarter = 480;
  int microsecondsPerQuarter = 500000;
  int programs[16] = {};  // General MIDI program per channel
  std::vector<MidiNote> notes;
};

std::vector<uint8_t> EncodeMidi(const MidiSong& song);

}  // namespace skin
