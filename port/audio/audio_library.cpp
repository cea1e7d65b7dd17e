// The built-in "bass.dll": streams from memory played on SDL2_mixer channels, or on the
// null device, which records every call and keeps channels active until told otherwise.
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>

#include "port/audio/audio_device.h"
#include "port/port_audio.h"
#include "port/win32_kernel.h"

namespace {

// One created stream. On the real device its state is read back from the mixer channel; on the
// null device active and paused are the whole state.
struct Stream {
  Mix_Chunk* chunk = nullptr;  // real device only
  int mixChannel = -1;         // the mixer channel it last started on
  float volume = 1.0f;
  bool active = false;  // null device: started and not finished or stopped
  bool paused = false;  // null device
};

struct Library {
  std::mutex lock;
  bool open = false;
  bool null = false;
  float master = 1.0f;
  // Starts above zero because 0 is the failure result of AudioStreamCreateFile. AudioFree does not
  // reset it, so a handle from before a free does not name a newer stream.
  DWORD nextHandle = 0x10001;
  std::map<DWORD, Stream> streams;
  std::vector<port::AudioCall> calls;
};

Library& Lib() {
  static Library lib;
  return lib;
}

// Appends to the call log on the null device only. The caller holds lib.lock, and the log grows
// until TakeAudioCalls empties it.
void Record(Library& lib, const char* name, DWORD channel = 0, DWORD flag = 0, float value = 0.0f,
            size_t bytes = 0) {
  if (!lib.null) return;
  port::AudioCall call;
  call.name = name;
  call.channel = channel;
  call.flag = flag;
  call.value = value;
  call.bytes = bytes;
  lib.calls.push_back(std::move(call));
}

// The stream's mixer channel while that channel still holds its sound.
int OwnChannel(const Stream& s) {
  // Once a sound ends, the mixer may give its channel to another sound, so the remembered number
  // alone proves nothing. Comparing chunks keeps a stale stream from halting or changing someone
  // else's sound. On the null device chunk is null, so the result is -1 and callers skip their
  // mixer calls.
  if (s.mixChannel < 0 || !s.chunk) return -1;
  return Mix_GetChunk(s.mixChannel) == s.chunk ? s.mixChannel : -1;
}

void ApplyVolume(const Library& lib, const Stream& s) {
  const int channel = OwnChannel(s);
  // Both factors lie in 0..1, so the result stays within 0..128. With volume 0.5 and master 0.8,
  // 0.4 * 128 + 0.5 is 51.7, which becomes 51.
  if (channel >= 0) Mix_Volume(channel, static_cast<int>(s.volume * lib.master * MIX_MAX_VOLUME + 0.5f));
}

// Each length test comes before its memcmp, so a short image is not read past its end. Bytes 4 to
// 7 of a RIFF file hold a size and are not compared.
bool IsSoundImage(const uint8_t* data, uint64_t length) {
  if (length >= 12 && std::memcmp(data, "RIFF", 4) == 0 && std::memcmp(data + 8, "WAVE", 4) == 0) return true;
  return length >= 4 && std::memcmp(data, "OggS", 4) == 0;
}

// Succeeds even without a device, since the null device then takes over.
BOOL WINAPI AudioInit(int, DWORD, DWORD, HWND, const void*) {
  Library& lib = Lib();
  const bool real = port::audio::EnsureMixer();
  std::lock_guard<std::mutex> guard(lib.lock);
  // Must come before Record, which logs nothing while null is false.
  lib.null = !real;
  Record(lib, "Init");
  // A repeated Init on an open library keeps the master volume; only an Init after AudioFree, or
  // the first one, sets it back to full.
  if (!lib.open) lib.master = 1.0f;
  lib.open = true;
  return TRUE;
}

BOOL WINAPI AudioStart() {
  Library& lib = Lib();
  std::lock_guard<std::mutex> guard(lib.lock);
  Record(lib, "Start");
  return lib.open ? TRUE : FALSE;
}

// The caller holds lib.lock. Streams stay in the map and can be played again, and channels used by
// sndPlaySound are left alone because OwnChannel does not match them.
void StopAllLocked(Library& lib) {
  for (auto& [handle, s] : lib.streams) {
    s.active = s.paused = false;
    if (int channel = OwnChannel(s); channel >= 0) Mix_HaltChannel(channel);
  }
}

BOOL WINAPI AudioStop() {
  Library& lib = Lib();
  std::lock_guard<std::mutex> guard(lib.lock);
  Record(lib, "Stop");
  StopAllLocked(lib);
  return lib.open ? TRUE : FALSE;
}

BOOL WINAPI AudioFree() {
  Library& lib = Lib();
  std::lock_guard<std::mutex> guard(lib.lock);
  Record(lib, "Free");
  // Channels are halted before their chunks are freed, so the mixer is not playing memory that
  // goes away. The device itself stays open for its other users.
  StopAllLocked(lib);
  for (auto& [handle, s] : lib.streams)
    if (s.chunk) Mix_FreeChunk(s.chunk);
  lib.streams.clear();
  const bool wasOpen = lib.open;
  lib.open = false;
  return wasOpen ? TRUE : FALSE;
}

float WINAPI AudioGetVolume() {
  Library& lib = Lib();
  std::lock_guard<std::mutex> guard(lib.lock);
  return lib.master;
}

BOOL WINAPI AudioSetVolume(float volume) {
  Library& lib = Lib();
  std::lock_guard<std::mutex> guard(lib.lock);
  lib.master = std::clamp(volume, 0.0f, 1.0f);
  // Logs the clamped value: a request for 1.5 is recorded as 1.0.
  Record(lib, "SetVolume", 0, 0, lib.master);
  for (auto& [handle, s] : lib.streams) ApplyVolume(lib, s);
  return lib.open ? TRUE : FALSE;
}

HSTREAM WINAPI AudioStreamCreateFile(BOOL memory, const void* file, uint64_t offset, uint64_t length, DWORD) {
  Library& lib = Lib();
  std::lock_guard<std::mutex> guard(lib.lock);
  Record(lib, "StreamCreateFile", 0, 0, 0.0f, static_cast<size_t>(length));
  // Only memory images are accepted. The upper limit is the largest int, because SDL takes the
  // size as an int below.
  if (!lib.open || !memory || !file || length == 0 || length > 0x7fffffffu) return 0;
  const auto* data = static_cast<const uint8_t*>(file) + offset;
  if (!IsSoundImage(data, length)) return 0;
  Stream s;
  if (!lib.null) {
    SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(length));
    // The 1 hands rw to the mixer, which closes it even when decoding fails. The chunk holds
    // decoded samples of its own, so the caller's image is not needed for playback. The null
    // device skips decoding and relies on the header check alone.
    s.chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
    if (!s.chunk) return 0;
  }
  const HSTREAM handle = lib.nextHandle++;
  lib.streams[handle] = s;
  // The call was logged before its handle existed. The lock has been held since then, so the last
  // record is still this call; a refused call keeps channel 0.
  if (lib.null) lib.calls.back().channel = handle;
  return handle;
}

BOOL WINAPI AudioStreamFree(DWORD channel) {
  Library& lib = Lib();
  std::lock_guard<std::mutex> guard(lib.lock);
  Record(lib, "StreamFree", channel);
  auto it = lib.streams.find(channel);
  if (it == lib.streams.end()) return FALSE;
  // Halt first, then free the chunk, then erase the entry that points to it.
  if (int mixChannel = OwnChannel(it->second); mixChannel >= 0) Mix_HaltChannel(mixChannel);
  if (it->second.chunk) Mix_FreeChunk(it->second.chunk);
  lib.streams.erase(it);
  return TRUE;
}

// Starts a stream or resumes a paused one. With restart set, a sound still on its channel is
// halted and begins again from the start.
BOOL WINAPI AudioChannelPlay(DWORD channel, BOOL restart) {
  Library& lib = Lib();
  std::lock_guard<std::mutex> guard(lib.lock);
  Record(lib, "Play", channel, restart ? 1 : 0);
  auto it = lib.streams.find(channel);
  if (it == lib.streams.end()) return FALSE;
  Stream& s = it->second;
  if (lib.null) {
    s.active = true;
    s.paused = false;
    return TRUE;
  }
  const int own = OwnChannel(s);
  // Mix_Playing also counts a paused channel as playing, so a paused sound reaches the resume
  // below instead of being started a second time.
  if (own >= 0 && Mix_Playing(own)) {
    if (!restart) {
      if (Mix_Paused(own)) Mix_Resume(own);
      return TRUE;
    }
    Mix_HaltChannel(own);
  }
  // The -1 asks for whichever channel is free, so the number can differ from one play to the next,
  // and 0 means no repeats. When every channel is busy the result is -1, which OwnChannel reads as
  // no channel.
  s.mixChannel = Mix_PlayChannel(-1, s.chunk, 0);
  if (s.mixChannel < 0) return FALSE;
  // A mixer channel keeps the volume of its previous sound, so the stream's own volume is set
  // after each start.
  ApplyVolume(lib, s);
  return TRUE;
}

BOOL WINAPI AudioChannelPause(DWORD channel) {
  Library& lib = Lib();
  std::lock_guard<std::mutex> guard(lib.lock);
  Record(lib, "Pause", channel);
  auto it = lib.streams.find(channel);
  if (it == lib.streams.end()) return FALSE;
  if (lib.null) {
    // Pausing a stream that is not active leaves it stopped.
    it->second.paused = it->second.active;
  } else if (int own = OwnChannel(it->second); own >= 0) {
    Mix_Pause(own);
  }
  return TRUE;
}

BOOL WINAPI AudioChannelStop(DWORD channel) {
  Library& lib = Lib();
  std::lock_guard<std::mutex> guard(lib.lock);
  Record(lib, "ChannelStop", channel);
  auto it = lib.streams.find(channel);
  if (it == lib.streams.end()) return FALSE;
  it->second.active = it->second.paused = false;
  if (int own = OwnChannel(it->second); own >= 0) Mix_HaltChannel(own);
  return TRUE;
}

DWORD WINAPI AudioChannelIsActive(DWORD channel) {
  Library& lib = Lib();
  std::lock_guard<std::mutex> guard(lib.lock);
  auto it = lib.streams.find(channel);
  if (it == lib.streams.end()) return AUDIO_ACTIVE_STOPPED;
  const Stream& s = it->second;
  if (lib.null) {
    if (!s.active) return AUDIO_ACTIVE_STOPPED;
    return s.paused ? AUDIO_ACTIVE_PAUSED : AUDIO_ACTIVE_PLAYING;
  }
  const int own = OwnChannel(s);
  // Playing is tested first: a paused channel passes this test and is told apart on the next line.
  if (own < 0 || !Mix_Playing(own)) return AUDIO_ACTIVE_STOPPED;
  return Mix_Paused(own) ? AUDIO_ACTIVE_PAUSED : AUDIO_ACTIVE_PLAYING;
}

BOOL WINAPI AudioChannelSetAttribute(DWORD channel, DWORD attribute, float value) {
  Library& lib = Lib();
  std::lock_guard<std::mutex> guard(lib.lock);
  Record(lib, "SetAttribute", channel, attribute, value);
  auto it = lib.streams.find(channel);
  if (it == lib.streams.end()) return FALSE;
  if (attribute == AUDIO_ATTRIB_VOL) {
    // The volume is kept even when the stream has no channel yet, and AudioChannelPlay applies it
    // later. Other attributes are accepted without effect.
    it->second.volume = std::clamp(value, 0.0f, 1.0f);
    ApplyVolume(lib, it->second);
  }
  return TRUE;
}

// Functions the library offers but this program never calls.
DWORD WINAPI AudioNotProvided() { return 0; }

// The signature is lost in the FARPROC, so whoever looks the function up must cast it back to the
// right one.
template <typename Fn>
void Register(const char* name, Fn* function) {
  port::RegisterLibraryFunction(AUDIO_LIBRARY_NAME, name, reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(function)));
}

}  // namespace

namespace port {

bool RegisterAudioLibrary() {
  // The static initialiser runs once, so repeated calls do not register the functions again.
  static const bool done = [] {
    Register("BASS_Init", &AudioInit);
    Register("BASS_Start", &AudioStart);
    Register("BASS_Stop", &AudioStop);
    Register("BASS_Free", &AudioFree);
    Register("BASS_GetVolume", &AudioGetVolume);
    Register("BASS_SetVolume", &AudioSetVolume);
    Register("BASS_StreamCreateFile", &AudioStreamCreateFile);
    Register("BASS_StreamFree", &AudioStreamFree);
    Register("BASS_ChannelPlay", &AudioChannelPlay);
    Register("BASS_ChannelPause", &AudioChannelPause);
    Register("BASS_ChannelStop", &AudioChannelStop);
    Register("BASS_ChannelIsActive", &AudioChannelIsActive);
    Register("BASS_ChannelSetAttribute", &AudioChannelSetAttribute);
    for (const char* name : {"BASS_GetVersion", "BASS_SampleGetChannel", "BASS_ChannelGetInfo", "BASS_ChannelFlags",
                             "BASS_ChannelGetAttribute", "BASS_ChannelIsSliding", "BASS_ChannelGetData",
                             "BASS_ChannelGetLength", "BASS_ChannelGetPosition", "BASS_ChannelSetPosition",
                             "BASS_ChannelSeconds2Bytes", "BASS_ChannelBytes2Seconds", "BASS_SampleLoad",
                             "BASS_SampleFree"})
      Register(name, &AudioNotProvided);
    return true;
  }();
  return done;
}

bool IsNullAudio() { return !audio::EnsureMixer(); }

std::vector<AudioCall> TakeAudioCalls() {
  Library& lib = Lib();
  std::lock_guard<std::mutex> guard(lib.lock);
  std::vector<AudioCall> taken;
  // Swapping under the lock hands over the whole log and leaves it empty, so later calls belong to
  // the next batch.
  taken.swap(lib.calls);
  return taken;
}

// Ends a sound by hand on the null device, where nothing plays out by itself. It has no effect on
// the real device.
void FinishAudioChannel(DWORD channel) {
  Library& lib = Lib();
  std::lock_guard<std::mutex> guard(lib.lock);
  auto it = lib.streams.find(channel);
  if (lib.null && it != lib.streams.end()) it->second.active = it->second.paused = false;
}

float GetAudioChannelVolume(DWORD channel) {
  Library& lib = Lib();
  std::lock_guard<std::mutex> guard(lib.lock);
  auto it = lib.streams.find(channel);
  // Unknown handles give -1, which no real volume can be. Volume 0.5 under master 0.5 gives 0.25.
  return it == lib.streams.end() ? -1.0f : it->second.volume * lib.master;
}

}  // namespace port
