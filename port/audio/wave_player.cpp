/*
 * Plays one sound on a mixer channel, with g_lock guarding the chunk and channel that describe it.
 * PlayWaveSound frees the old chunk, decodes the new image and starts it. A sound that ends by
 * itself keeps its chunk until the next call that replaces or stops it.
 */
#include "port/audio/wave_player.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <mutex>

#include "port/audio/audio_device.h"
#include "port/win32_mm.h"

namespace port::audio {

namespace {

std::mutex g_lock;
Mix_Chunk* g_chunk = nullptr;  // the sound sndPlaySound plays now
int g_channel = -1;

bool PlayingLocked() { return g_chunk && g_channel >= 0 && Mix_GetChunk(g_channel) == g_chunk && Mix_Playing(g_channel); }

void StopLocked() {
  if (!g_chunk) return;
  if (g_channel >= 0 && Mix_GetChunk(g_channel) == g_chunk) Mix_HaltChannel(g_channel);
  Mix_FreeChunk(g_chunk);
  g_chunk = nullptr;
  g_channel = -1;
}

}  // namespace

void PlayWaveSound(const std::vector<BYTE>* image, UINT flags) {
  if (!EnsureMixer()) return;
  std::unique_lock<std::mutex> lock(g_lock);
  if (!image) {
    StopLocked();
    return;
  }
  if ((flags & SND_NOSTOP) && PlayingLocked()) return;
  StopLocked();
  SDL_RWops* rw = SDL_RWFromConstMem(image->data(), static_cast<int>(image->size()));
  g_chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
  if (!g_chunk) return;
  // Looping needs SND_ASYNC as well, since a synchronous loop would not finish by itself.
  const bool loop = (flags & SND_LOOP) && (flags & SND_ASYNC);
  g_channel = Mix_PlayChannel(-1, g_chunk, loop ? -1 : 0);
  if (flags & SND_ASYNC) return;
  // A synchronous sound blocks its caller until it has played (or another call stops it).
  Mix_Chunk* mine = g_chunk;
  // The lock is released while sleeping so that another thread can stop or replace the sound; a
  // changed g_chunk ends the wait.
  while (g_chunk == mine && PlayingLocked()) {
    lock.unlock();
    SDL_Delay(10);
    lock.lock();
  }
}

}  // namespace port::audio
