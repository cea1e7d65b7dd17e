/*
 * Plays sounds by resource name through the BASS library and one MIDI tune through CMIDI. Streams
 * are loaded once and kept by key in m_streams; a running play has a record in m_playing with its
 * repeat count and end message. Channel 0 stands for the tune throughout, any other value for a
 * BASS channel. Process notices plays that have ended and restarts them or reports their end. Init
 * must succeed first, since the calls go through pointers into the loaded library.
 */
#include "engine/MusicModule.h"

#include <string>

#include "engine/CMIDI.h"
#include "engine/GameCore.h"
#include "engine/ObjectModule.h"
#include "engine/ResourceModule.h"
#include "port/win32.h"

namespace Tarvex {

namespace {

template <typename Fn>
bool Resolve(HMODULE library, const char* name, Fn* out) {
  *out = reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(GetProcAddress(library, name)));
  return *out != nullptr;
}

bool IsMidiExtension(DWORD extHash) {
  static const DWORD mid = RSHash(".mid");
  static const DWORD midi = RSHash(".midi");
  return extHash == mid || extHash == midi;
}

}  // namespace

MusicModule::MusicModule() = default;
MusicModule::~MusicModule() = default;

bool MusicModule::ResolveLibrary() {
  // Every name the library is known by must resolve, as the program was built against it;
  // only the ones called are kept.
  static const char* const kNames[] = {
      "BASS_GetVersion",          "BASS_Init",           "BASS_SampleGetChannel",     "BASS_StreamCreateFile",
      "BASS_StreamFree",          "BASS_ChannelGetInfo", "BASS_ChannelFlags",         "BASS_ChannelSetAttribute",
      "BASS_ChannelGetAttribute", "BASS_ChannelIsSliding", "BASS_ChannelGetData",     "BASS_ChannelPlay",
      "BASS_ChannelPause",        "BASS_ChannelStop",    "BASS_ChannelIsActive",      "BASS_ChannelGetLength",
      "BASS_ChannelGetPosition",  "BASS_ChannelSetPosition", "BASS_ChannelSeconds2Bytes",
      "BASS_ChannelBytes2Seconds", "BASS_SetVolume",     "BASS_GetVolume",            "BASS_Start",
      "BASS_StreamCreateFile",    "BASS_SampleLoad",     "BASS_SampleFree",           "BASS_Stop",
      "BASS_Free"};
  // One missing name makes Init fail and unload the library.
  for (const char* name : kNames)
    if (!GetProcAddress(m_hLibrary, name)) return false;
  return Resolve(m_hLibrary, "BASS_Init", &m_lib.Init) && Resolve(m_hLibrary, "BASS_Start", &m_lib.Start) &&
         Resolve(m_hLibrary, "BASS_Stop", &m_lib.Stop) && Resolve(m_hLibrary, "BASS_Free", &m_lib.Free) &&
         Resolve(m_hLibrary, "BASS_GetVolume", &m_lib.GetVolume) &&
         Resolve(m_hLibrary, "BASS_SetVolume", &m_lib.SetVolume) &&
         Resolve(m_hLibrary, "BASS_StreamCreateFile", &m_lib.StreamCreateFile) &&
         Resolve(m_hLibrary, "BASS_StreamFree", &m_lib.StreamFree) &&
         Resolve(m_hLibrary, "BASS_ChannelPlay", &m_lib.ChannelPlay) &&
         Resolve(m_hLibrary, "BASS_ChannelPause", &m_lib.ChannelPause) &&
         Resolve(m_hLibrary, "BASS_ChannelStop", &m_lib.ChannelStop) &&
         Resolve(m_hLibrary, "BASS_ChannelIsActive", &m_lib.ChannelIsActive) &&
         Resolve(m_hLibrary, "BASS_ChannelSetAttribute", &m_lib.ChannelSetAttribute);
}

BOOL MusicModule::Init() {
  m_pResources = dynamic_cast<ResourceModule*>(FindModule(MODULE_RESOURCE));
  if (!m_pResources) return FALSE;
  m_hLibrary = LoadLibrary(AUDIO_LIBRARY_NAME);
  if (!m_hLibrary) return FALSE;
  if (!ResolveLibrary()) {
    FreeLibrary(m_hLibrary);
    m_hLibrary = nullptr;
    return FALSE;
  }
  // Device -1 is the default output device, at 44100 Hz.
  m_lib.Init(-1, 44100, 0, GetCore() ? GetCore()->GetMainWnd() : nullptr, nullptr);
  m_lib.Start();
  m_fVolume = m_lib.GetVolume();
  SetPeriod(100);
  return TRUE;
}

// Plays are dropped without their end messages. BASS_Free releases the streams, so their handles
// are just forgotten, and the library is unloaded last because m_lib points into it. The null
// m_hLibrary then turns the other methods' BASS calls off.
void MusicModule::Uninit() {
  m_pMidi.reset();
  m_playing.clear();
  if (m_hLibrary) {
    m_lib.Stop();
    m_lib.Free();
    m_streams.clear();
    FreeLibrary(m_hLibrary);
    m_hLibrary = nullptr;
  }
}

int MusicModule::OnMessage(UINT, intptr_t, intptr_t) { return 1; }

void MusicModule::Process(DWORD) {
  for (auto it = m_playing.begin(); it != m_playing.end();) {
    if (IsPlaying(it->channel)) {
      ++it;
      continue;
    }
    // A repeat of 3 gives three plays: the first end lowers it to 2 and restarts, the second
    // lowers it to 1 and restarts, and the third finds 1 and reports the end.
    if (it->repeat == 1) {
      // Copied first, because erase destroys the record that holds it.
      const TARVEX_MSG msg = it->endMsg;
      it = m_playing.erase(it);
      NotifyEnd(msg);
      continue;
    }
    if (it->repeat > 1) --it->repeat;  // 0 or less repeats until stopped
    const DWORD channel = it->channel;
    ++it;
    Resume(channel, TRUE);
  }
}

// Playing and unloading by name both build the key here, so they find the same stream.
RESKEY MusicModule::SoundKey(const char* name) {
  return MakeResKey((GetBaseName(name ? name : "") + ".sound").c_str());
}

DWORD MusicModule::PlaySoundByName(const char* name, int repeat, const TARVEX_MSG* endMsg) {
  if (!m_hLibrary || m_bMute || !name) return 0;
  return PlayByKey(SoundKey(name), repeat, endMsg);
}

// Returns 0 on failure and also when a tune was started, since the tune has no BASS channel. A
// tune is not in m_streams, so each request for it loads it again.
DWORD MusicModule::PlayByKey(const RESKEY& key, int repeat, const TARVEX_MSG* endMsg) {
  if (!m_hLibrary) return 0;
  auto stored = m_streams.find(key);
  if (stored != m_streams.end()) return PlayChannel(stored->second, repeat, endMsg);
  DWORD channel = 0;
  if (!LoadSound(key, &channel)) return 0;
  if (channel == 0) {
    PlayMidi(repeat, endMsg);
    return 0;
  }
  return PlayChannel(channel, repeat, endMsg);
}

// True with a channel of 0 means that a tune was loaded into m_pMidi, ready for PlayMidi.
bool MusicModule::LoadSound(const RESKEY& key, DWORD* channel) {
  if (channel) *channel = 0;
  if (!m_pResources || !m_hLibrary || !m_pResources->HasResource(key)) return false;
  const RES_ENTRY* entry = m_pResources->LoadResource(key);
  if (!entry || !entry->GetData()) return false;
  if (IsMidiExtension(entry->dwExtHash)) {
    // Stopped before it is released, so the old tune's end message still goes out. If the new one
    // fails to load, no tune is left.
    if (m_pMidi) Stop(0);
    m_pMidi.reset();
    auto midi = std::make_unique<CMIDI>();
    if (!midi->Load(entry->GetData(), entry->dwLength, nullptr)) return false;
    m_pMidi = std::move(midi);
    m_midiKey = key;
    return true;
  }
  // TRUE makes BASS play from memory without a copy of its own, so the entry's data must stay in
  // place until the stream is freed.
  const HSTREAM stream = m_lib.StreamCreateFile(TRUE, entry->GetData(), 0, entry->dwLength, 0);
  if (!stream) return false;
  m_streams[key] = stream;
  if (channel) *channel = stream;
  return true;
}

// Takes the record out of m_playing and copies it to the caller, who then decides about the end
// message. False means the channel had no play on record.
bool MusicModule::TakeRecord(DWORD channel, PLAY_RECORD* out) {
  for (auto it = m_playing.begin(); it != m_playing.end(); ++it) {
    if (it->channel != channel) continue;
    if (out) *out = *it;
    m_playing.erase(it);
    return true;
  }
  return false;
}

DWORD MusicModule::PlayChannel(DWORD channel, int repeat, const TARVEX_MSG* endMsg) {
  // Played again, a stream starts over with one record: the cut-short play ends here.
  PLAY_RECORD old;
  if (TakeRecord(channel, &old)) NotifyEnd(old.endMsg);
  m_lib.ChannelPlay(channel, TRUE);
  PLAY_RECORD rec;
  rec.channel = channel;
  rec.repeat = repeat;
  if (endMsg) rec.endMsg = *endMsg;
  m_playing.push_back(rec);
  return channel;
}

// A play of the tune still on record ends first, with its end message, so the tune has one record
// at a time.
int MusicModule::PlayMidi(int repeat, const TARVEX_MSG* endMsg) {
  if (!m_pMidi) return 0;
  PLAY_RECORD old;
  if (TakeRecord(0, &old)) NotifyEnd(old.endMsg);
  m_pMidi->Play(FALSE);
  PLAY_RECORD rec;
  rec.repeat = repeat;
  if (endMsg) rec.endMsg = *endMsg;
  m_playing.push_back(rec);
  return 1;
}

// The record stays in m_playing, so a paused sound can still be resumed or stopped.
void MusicModule::Pause(DWORD channel) {
  if (channel == 0) {
    if (m_pMidi) m_pMidi->Pause();
  } else if (m_hLibrary) {
    m_lib.ChannelPause(channel);
  }
}

void MusicModule::Resume(DWORD channel, BOOL restart) {
  if (channel == 0) {
    if (m_pMidi) m_pMidi->Play(FALSE);
  } else if (m_hLibrary) {
    m_lib.ChannelPlay(channel, restart);
  }
}

void MusicModule::Stop(DWORD channel) {
  // The record goes first, so the tick does not start the stopped sound again.
  PLAY_RECORD rec;
  if (TakeRecord(channel, &rec)) NotifyEnd(rec.endMsg);
  if (channel == 0) {
    if (m_pMidi) m_pMidi->Stop(TRUE);
  } else if (m_hLibrary) {
    m_lib.ChannelStop(channel);
  }
}

// Each Stop removes the front record, so the loop ends.
void MusicModule::StopAll() {
  while (!m_playing.empty()) Stop(m_playing.front().channel);
}

// For a BASS channel every state but stopped counts as playing, paused and stalled included, so
// Process does not take a paused sound for a finished one and restart it.
bool MusicModule::IsPlaying(DWORD channel) {
  if (channel == 0) return m_pMidi && m_pMidi->IsPlaying();
  return m_hLibrary && m_lib.ChannelIsActive(channel) != AUDIO_ACTIVE_STOPPED;
}

void MusicModule::UnloadSound(const char* name) {
  if (!m_hLibrary || m_bMute || !name) return;
  const RESKEY key = SoundKey(name);
  auto stored = m_streams.find(key);
  if (stored != m_streams.end()) {
    const HSTREAM stream = stored->second;
    // The handle leaves m_streams and m_playing before the stream is freed, so neither PlayByKey
    // nor Process can use it afterwards.
    m_streams.erase(stored);
    PLAY_RECORD rec;
    if (TakeRecord(stream, &rec)) NotifyEnd(rec.endMsg);
    m_lib.StreamFree(stream);
    return;
  }
  // Only the tune's own name unloads the background music.
  if (m_pMidi && m_midiKey == key) {
    Stop(0);
    m_pMidi.reset();
    m_midiKey = RESKEY{};
  }
}

// The value is stored even without the library, and GetVolume then answers with it.
void MusicModule::SetVolume(float volume) {
  m_fVolume = volume;
  if (m_hLibrary) m_lib.SetVolume(volume);
}

float MusicModule::GetVolume() { return m_hLibrary ? m_lib.GetVolume() : m_fVolume; }

BOOL MusicModule::SetChannelAttribute(DWORD channel, DWORD attribute, double value) {
  if (!m_hLibrary) return FALSE;
  return m_lib.ChannelSetAttribute(channel, attribute, static_cast<float>(value));
}

// An nMsg of 0 means that no end message was asked for. The message is delivered later, when the
// record is gone, so a heap copy travels in param1. The copy is made after the checks, because
// without an object module nobody would receive it.
void MusicModule::NotifyEnd(const TARVEX_MSG& msg) {
  if (msg.nMsg == 0 || !GetCore() || !FindModule(MODULE_OBJECT)) return;
  PostModuleMsg(MODULE_OBJECT, TVM_OBJ_DELIVER_CALLBACK, reinterpret_cast<intptr_t>(new TARVEX_MSG(msg)), 0);
}

}  // namespace Tarvex
