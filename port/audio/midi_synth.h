// The General MIDI synthesiser every MIDI stream plays into: FluidSynth mixed into the
// audio device, or a null synthesiser that records what it is sent. One per process.
#pragma once

#include "port/win32_types.h"

namespace port::audio {

class MidiSynth {
 public:
  virtual ~MidiSynth() = default;
  // A channel message: status | data1 << 8 | data2 << 16.
  virtual void Send(DWORD message) = 0;
  // Every sounding note of every channel stops.
  virtual void AllNotesOff() = 0;
  // Notes off and every controller and program back to its power-on value.
  virtual void Reset() = 0;
  virtual bool IsNull() const = 0;
};

// The process's synthesiser, made on first use. Thread-safe.
MidiSynth& ProcessSynth();

}  // namespace port::audio
