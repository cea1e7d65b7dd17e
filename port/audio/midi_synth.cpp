/*
 * Turns short MIDI messages into sound, or into a list when no sound can be made. The first
 * ProcessSynth call settles the choice: FluidSynth if the mixer opens and the sound font loads,
 * otherwise the recorder. Send only changes FluidSynth's state; the samples are made later, when
 * the mixer's hook calls Render. Recorded messages wait under g_recordLock until TakeMidiMessages
 * collects them.
 */
#include "port/audio/midi_synth.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <fluidsynth.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <vector>

#include "port/audio/audio_device.h"
#include "port/port_clock.h"
#include "port/win32_mm.h"

namespace port::audio {

namespace {

constexpr const char* kDefaultSoundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";

std::mutex g_recordLock;
std::vector<port::MidiMessage> g_recorded;

class NullSynth : public MidiSynth {
 public:
  void Send(DWORD message) override {
    std::lock_guard<std::mutex> lock(g_recordLock);
    g_recorded.push_back({port::ClockNowMs(), message});
  }
  void AllNotesOff() override {}
  void Reset() override {}
  bool IsNull() const override { return true; }
};

// FluidSynth renders into the mixer's music hook, so sounds and music share one device.
class FluidSynth : public MidiSynth {
 public:
  ~FluidSynth() override {
    if (m_synth) {
      // Unhooking comes first, so the device thread no longer renders from a synth being deleted.
      // The settings go last because the synth uses them.
      Mix_HookMusic(nullptr, nullptr);
      delete_fluid_synth(m_synth);
    }
    if (m_settings) delete_fluid_settings(m_settings);
  }

  bool Open(const char* soundFont) {
    fluid_set_log_function(FLUID_WARN, nullptr, nullptr);
    fluid_set_log_function(FLUID_INFO, nullptr, nullptr);
    fluid_set_log_function(FLUID_DBG, nullptr, nullptr);
    m_settings = new_fluid_settings();
    if (!m_settings) return false;
    // The synth must render at the device's actual rate, or the music would be off in pitch and
    // speed.
    fluid_settings_setnum(m_settings, "synth.sample-rate", MixerFrequency());
    m_synth = new_fluid_synth(m_settings);
    if (!m_synth) return false;
    if (fluid_synth_sfload(m_synth, soundFont, 1) == FLUID_FAILED) {
      std::fprintf(stderr, "port: sound font %s does not load; MIDI is silent\n", soundFont);
      return false;
    }
    Mix_HookMusic(&FluidSynth::Render, m_synth);
    return true;
  }

  void Send(DWORD message) override {
    // For 0x00643C91 the status is 0x90, the channel 1, the key 60 and the velocity 100.
    const int status = message & 0xF0;
    const int channel = message & 0x0F;
    const int d1 = (message >> 8) & 0x7F;
    const int d2 = (message >> 16) & 0x7F;
    switch (status) {
      case 0x80: fluid_synth_noteoff(m_synth, channel, d1); break;
      case 0x90: fluid_synth_noteon(m_synth, channel, d1, d2); break;
      case 0xA0: fluid_synth_key_pressure(m_synth, channel, d1, d2); break;
      case 0xB0: fluid_synth_cc(m_synth, channel, d1, d2); break;
      case 0xC0: fluid_synth_program_change(m_synth, channel, d1); break;
      case 0xD0: fluid_synth_channel_pressure(m_synth, channel, d1); break;
      // The two 7-bit halves join with the low one first: 0 and 0x40 give 8192, the centre
      // position.
      case 0xE0: fluid_synth_pitch_bend(m_synth, channel, d1 | d2 << 7); break;
      default: break;
    }
  }
  void AllNotesOff() override { fluid_synth_all_notes_off(m_synth, -1); }
  void Reset() override { fluid_synth_system_reset(m_synth); }
  bool IsNull() const override { return false; }

 private:
  // Runs on the device's thread; the mixer is 16-bit stereo, interleaved.
  static void Render(void* synth, Uint8* stream, int length) {
    auto* samples = reinterpret_cast<int16_t*>(stream);
    // A frame is two 16-bit samples, so 4096 bytes hold 1024 frames. Left starts at sample 0 and
    // right at 1, each stepping by 2.
    fluid_synth_write_s16(static_cast<fluid_synth_t*>(synth), length / 4, samples, 0, 2, samples, 1, 2);
  }

  fluid_settings_t* m_settings = nullptr;
  fluid_synth_t* m_synth = nullptr;
};

std::unique_ptr<MidiSynth> MakeSynth() {
  if (EnsureMixer()) {
    const char* font = std::getenv("PORT_SOUNDFONT");
    auto fluid = std::make_unique<FluidSynth>();
    // If Open fails, the destructor releases whatever it had created and the recorder is used.
    if (fluid->Open(font && *font ? font : kDefaultSoundFont)) return fluid;
  }
  return std::make_unique<NullSynth>();
}

}  // namespace

MidiSynth& ProcessSynth() {
  // Lives until the process ends: the device thread may render into it until then.
  static MidiSynth* synth = MakeSynth().release();
  return *synth;
}

}  // namespace port::audio

namespace port {

std::vector<MidiMessage> TakeMidiMessages() {
  std::lock_guard<std::mutex> lock(audio::g_recordLock);
  std::vector<MidiMessage> taken;
  taken.swap(audio::g_recorded);
  return taken;
}

bool IsNullMidi() { return audio::ProcessSynth().IsNull(); }

}  // namespace port
