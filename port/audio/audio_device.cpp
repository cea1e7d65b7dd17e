/*
 * Opens SDL_mixer at most once per process and keeps the answer. EnsureMixer runs OpenDevice
 * through call_once, so threads that arrive together wait for the first attempt, and a failed
 * attempt is not repeated. MixerFrequency calls EnsureMixer first, because g_frequency is settled
 * only while the device is being opened.
 */
#include "port/audio/audio_device.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace port::audio {

namespace {

constexpr int kChannels = 32;  // sounds that may play at once
int g_frequency = 44100;

bool OpenDevice() {
  const char* setting = std::getenv("PORT_AUDIO");
  if (setting && std::strcmp(setting, "none") == 0) return false;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    std::fprintf(stderr, "port: no audio device (%s); sound is off\n", SDL_GetError());
    return false;
  }
  Mix_Init(MIX_INIT_OGG);
  if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
    std::fprintf(stderr, "port: the audio device does not open (%s); sound is off\n", Mix_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  int frequency = 0;
  Uint16 format = 0;
  int channels = 0;
  // The device may run at another rate than the 44100 asked for.
  if (Mix_QuerySpec(&frequency, &format, &channels) && frequency > 0) g_frequency = frequency;
  Mix_AllocateChannels(kChannels);
  return true;
}

}  // namespace

bool EnsureMixer() {
  static std::once_flag once;
  static bool open = false;
  std::call_once(once, [] { open = OpenDevice(); });
  return open;
}

int MixerFrequency() { return EnsureMixer() ? g_frequency : 44100; }

}  // namespace port::audio
