// MusicModule (module 1004): sound effects, voices and background music. Sounds are
// resources of kind ".sound"; MIDI files play on the engine's MIDI player, everything
// else on the audio library (loaded by name) as streams made from memory. Each sound's
// stream is kept for reuse; the playing channels are polled every 100 ms, restarted while
// repeats remain, and their end messages delivered when they are done.
// UI thread only.
#pragma once

#include <list>
#include <map>
#include <memory>

#include "engine/BaseModule.h"
#include "engine/ResourceKey.h"
#include "port/port_audio.h"

namespace Tarvex {

class CMIDI;
class ResourceModule;

class MusicModule : public BaseModule {
 public:
  MusicModule();
  ~MusicModule() override;

  // Needs the resource module and the audio library; 0 without either (the engine then
  // runs without music: every sound request finds no module).
  BOOL Init() override;
  // Stops everything, frees every stream and the MIDI player.
  void Uninit() override;
  // Restarts or finishes every channel that has stopped playing.
  void Process(DWORD now) override;
  int GetModuleId() override { return MODULE_MUSIC; }
  const char* GetModuleName() override { return "MusicModule"; }
  int OnMessage(UINT message, intptr_t param1, intptr_t param2) override;
  int GetMaxMessages() override { return 8096; }

  // While set, PlaySoundByName and UnloadSound do nothing.
  virtual void SetMute(bool mute) { m_bMute = mute; }
  // Plays the sound of that resource key `repeat` times (0 or less: until stopped), then
  // delivers a copy of `endMsg` (NULL or id 0: none). The channel, or 0 for a MIDI tune
  // or when nothing plays.
  virtual DWORD PlayByKey(const RESKEY& key, int repeat, const TARVEX_MSG* endMsg);
  // The same for the sound named `name` (folder and extension dropped, ".sound" added).
  virtual DWORD PlaySoundByName(const char* name, int repeat, const TARVEX_MSG* endMsg);
  // Master volume 0.0-1.0 of this program's sounds.
  virtual void SetVolume(float volume);
  virtual float GetVolume();
  // Frees the named sound's stream (its play record goes, with its end message); the MIDI
  // player is deleted only when the name is the MIDI tune's.
  virtual void UnloadSound(const char* name);
  // Channel 0 is the MIDI player.
  virtual void Pause(DWORD channel);
  // Takes the channel's play record out, delivers its end message, stops the channel.
  virtual void Stop(DWORD channel);
  virtual void Resume(DWORD channel, BOOL restart);
  // Stop for every playing channel.
  virtual void StopAll();
  virtual bool IsPlaying(DWORD channel);
  // Makes the key's stream (out channel) or MIDI player (out channel 0); false when the
  // resource is missing or is no sound.
  virtual bool LoadSound(const RESKEY& key, DWORD* channel);
  // Plays the channel from its beginning and keeps one play record for it (a record the
  // channel already had is replaced, its end message delivered).
  virtual DWORD PlayChannel(DWORD channel, int repeat, const TARVEX_MSG* endMsg);
  // Plays the MIDI player with a play record for channel 0; 0 without a player.
  virtual int PlayMidi(int repeat, const TARVEX_MSG* endMsg);
  // Delivers a copy of the message to its target at the object module's next tick; a
  // message id of 0 means none.
  virtual void NotifyEnd(const TARVEX_MSG& msg);
  // The audio library's channel attribute (AUDIO_ATTRIB_VOL: the channel's volume).
  virtual BOOL SetChannelAttribute(DWORD channel, DWORD attribute, double value);

  CMIDI* GetMidiPlayer() const { return m_pMidi.get(); }
  bool IsMuted() const { return m_bMute; }
  // Play records, for the owner's statistics and tests.
  size_t GetPlayingCount() const { return m_playing.size(); }

 private:
  struct PLAY_RECORD {
    DWORD channel = 0;
    int repeat = 0;
    TARVEX_MSG endMsg;
  };
  struct AudioLibrary {
    AUDIO_INIT Init = nullptr;
    AUDIO_VOID Start = nullptr;
    AUDIO_VOID Stop = nullptr;
    AUDIO_VOID Free = nullptr;
    AUDIO_GETVOLUME GetVolume = nullptr;
    AUDIO_SETVOLUME SetVolume = nullptr;
    AUDIO_STREAMCREATEFILE StreamCreateFile = nullptr;
    AUDIO_CHANNEL StreamFree = nullptr;
    AUDIO_CHANNELPLAY ChannelPlay = nullptr;
    AUDIO_CHANNEL ChannelPause = nullptr;
    AUDIO_CHANNEL ChannelStop = nullptr;
    AUDIO_CHANNELISACTIVE ChannelIsActive = nullptr;
    AUDIO_CHANNELSETATTRIBUTE ChannelSetAttribute = nullptr;
  };

  bool ResolveLibrary();
  static RESKEY SoundKey(const char* name);
  // Takes the channel's record out of the list; false when it had none.
  bool TakeRecord(DWORD channel, PLAY_RECORD* out);

  bool m_bMute = false;
  float m_fVolume = 1.0f;
  HMODULE m_hLibrary = nullptr;
  AudioLibrary m_lib;
  std::list<PLAY_RECORD> m_playing;
  ResourceModule* m_pResources = nullptr;
  std::map<RESKEY, HSTREAM> m_streams;
  std::unique_ptr<CMIDI> m_pMidi;
  RESKEY m_midiKey{};
};

}  // namespace Tarvex
