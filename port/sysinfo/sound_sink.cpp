// sndPlaySound with no audio device: every request is recorded for whoever asks.
#include <cstring>
#include <mutex>

#include "port/audio/wave_player.h"
#include "port/win32_mm.h"

namespace {

std::mutex g_lock;
std::vector<port::SoundRequest> g_requests;

// Length of a RIFF/WAVE image from its header, or 0 when it is none.
size_t WaveImageLength(const BYTE* image) {
  if (std::memcmp(image, "RIFF", 4) != 0 || std::memcmp(image + 8, "WAVE", 4) != 0) return 0;
  const uint32_t body = uint32_t(image[4]) | uint32_t(image[5]) << 8 | uint32_t(image[6]) << 16 |
                        uint32_t(image[7]) << 24;
  return size_t(body) + 8;
}

}  // namespace

BOOL sndPlaySound(LPCSTR sound, UINT flags) {
  port::SoundRequest request;
  request.flags = flags;
  if (!sound) {
    request.stop = true;
  } else if (flags & SND_MEMORY) {
    const auto* image = reinterpret_cast<const BYTE*>(sound);
    const size_t length = WaveImageLength(image);
    if (length == 0) return FALSE;
    request.image.assign(image, image + length);
  } else {
    request.fileName = sound;
  }
  // Heard through the audio device when one is open; the record stays for tests.
  if (request.stop || !request.image.empty())
    port::audio::PlayWaveSound(request.stop ? nullptr : &request.image, flags);
  std::lock_guard<std::mutex> lock(g_lock);
  g_requests.push_back(std::move(request));
  return TRUE;
}

BOOL sndPlaySoundA(LPCSTR sound, UINT flags) { return sndPlaySound(sound, flags); }

namespace port {

std::vector<SoundRequest> TakeSoundRequests() {
  std::lock_guard<std::mutex> lock(g_lock);
  std::vector<SoundRequest> taken;
  taken.swap(g_requests);
  return taken;
}

}  // namespace port
