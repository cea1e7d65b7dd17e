// The audio library the music module loads by name ("bass.dll"): a device, streams made
// from sound files held in memory (WAV and OGG), channels that play, pause, stop and
// report whether they are active, a per-channel volume and a master volume.
//
// The library is one of the port's built-in libraries: including this header registers
// its functions, so LoadLibrary("bass.dll") and GetProcAddress(module, "BASS_Init") find
// them. Callers use the function types below on what GetProcAddress returns.
//
// Output goes to the audio device (SDL2_mixer) unless PORT_AUDIO=none is set or no device
// opens; then a null device takes its place: nothing is heard, every call is recorded
// (TakeAudioCalls) and a played channel stays active until the test ends it
// (FinishAudioChannel). Any thread may call these functions.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "port/win32_types.h"

// A stream, which is also the channel it plays on; 0 means none.
typedef DWORD HSTREAM;

// The library's file name, as LoadLibrary is given it.
#define AUDIO_LIBRARY_NAME "bass.dll"

// Results of the channel activity query.
#define AUDIO_ACTIVE_STOPPED 0
#define AUDIO_ACTIVE_PLAYING 1
#define AUDIO_ACTIVE_STALLED 2
#define AUDIO_ACTIVE_PAUSED 3

// Channel attribute: volume, 0.0 silent to 1.0 full.
#define AUDIO_ATTRIB_VOL 2

// "BASS_Init": opens the device (device -1 is the default one). Output rate in Hz. TRUE
// when a device (real or null) is ready; a second call while open also answers TRUE.
typedef BOOL(WINAPI* AUDIO_INIT)(int device, DWORD frequency, DWORD flags, HWND window, const void* classId);
// "BASS_Start", "BASS_Stop" (stops every channel), "BASS_Free" (frees every stream and
// closes the device).
typedef BOOL(WINAPI* AUDIO_VOID)();
// "BASS_GetVolume": the master volume 0.0-1.0 (1.0 after Init).
typedef float(WINAPI* AUDIO_GETVOLUME)();
// "BASS_SetVolume": the master volume 0.0-1.0 (clamped). It scales this process's
// channels only and leaves the system's output volume alone.
typedef BOOL(WINAPI* AUDIO_SETVOLUME)(float volume);
// "BASS_StreamCreateFile": with `memory` TRUE, a stream from `length` bytes at
// `file + offset` (a WAV or OGG image); the bytes are read at once and not kept. 0 when
// the device is not open, the data is no sound this library decodes, or `memory` is FALSE.
typedef HSTREAM(WINAPI* AUDIO_STREAMCREATEFILE)(BOOL memory, const void* file, uint64_t offset, uint64_t length,
                                                 DWORD flags);
// "BASS_StreamFree", "BASS_ChannelPause", "BASS_ChannelStop": FALSE for an unknown handle.
typedef BOOL(WINAPI* AUDIO_CHANNEL)(DWORD channel);
// "BASS_ChannelPlay": starts the channel; a paused channel resumes; a playing channel
// goes on unless `restart`, which plays it again from the beginning.
typedef BOOL(WINAPI* AUDIO_CHANNELPLAY)(DWORD channel, BOOL restart);
// "BASS_ChannelIsActive": one of AUDIO_ACTIVE_*.
typedef DWORD(WINAPI* AUDIO_CHANNELISACTIVE)(DWORD channel);
// "BASS_ChannelSetAttribute": AUDIO_ATTRIB_VOL sets the channel's volume; other
// attributes are accepted and have no effect.
typedef BOOL(WINAPI* AUDIO_CHANNELSETATTRIBUTE)(DWORD channel, DWORD attribute, float value);

namespace port {

// Registers the library's functions in the built-in library table; idempotent. Runs at
// start-up in every program that includes this header.
bool RegisterAudioLibrary();
inline const bool g_audioLibraryRegistered = RegisterAudioLibrary();

// True while the null device stands in for the audio device (PORT_AUDIO=none, or no
// device could be opened). Decided once, at the first Init.
bool IsNullAudio();

// One call of the library as the null device saw it.
struct AudioCall {
  std::string name;    // the library function without its prefix: "Init", "Play", ...
  DWORD channel = 0;   // the stream concerned, 0 for device calls
  DWORD flag = 0;      // Play: restart; SetAttribute: the attribute
  float value = 0.0f;  // SetVolume, SetAttribute: the value
  size_t bytes = 0;    // StreamCreateFile: the length given
};

// The calls since the last take, oldest first (null device only; empty otherwise).
std::vector<AudioCall> TakeAudioCalls();
// Null device: the channel has played to its end and is no longer active.
void FinishAudioChannel(DWORD channel);
// Null device: the volume a channel plays at (its attribute times the master), or -1 for
// an unknown channel.
float GetAudioChannelVolume(DWORD channel);

}  // namespace port
