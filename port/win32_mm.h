// Multimedia sound calls. For now every sound goes to a null sink that records what was
// asked (tests read it back); playing through the audio device comes with the port's audio.
#pragma once

#include <string>
#include <vector>

#include "port/win32_types.h"

#define SND_SYNC 0x0000u       // return when the sound has played
#define SND_ASYNC 0x0001u      // return at once
#define SND_NODEFAULT 0x0002u  // no default sound when the named one is missing
#define SND_MEMORY 0x0004u     // the argument points to a WAVE image in memory
#define SND_LOOP 0x0008u       // repeat until the next call (with SND_ASYNC)
#define SND_NOSTOP 0x0010u     // do not interrupt a sound that is playing

// Plays a WAVE sound: with SND_MEMORY `sound` is a RIFF/WAVE image whose length is read from
// its header, else a file name. A null `sound` stops what plays. Returns TRUE when the sound
// was accepted (a SND_MEMORY image must begin with "RIFF" and "WAVE"), FALSE otherwise.
// Any thread.
BOOL sndPlaySound(LPCSTR sound, UINT flags);
BOOL sndPlaySoundA(LPCSTR sound, UINT flags);

namespace port {

// One call of sndPlaySound as the null sink saw it.
struct SoundRequest {
  UINT flags = 0;
  bool stop = false;        // the call passed no sound
  std::string fileName;     // without SND_MEMORY
  std::vector<BYTE> image;  // with SND_MEMORY: the whole RIFF image
};

// The requests since the last call, oldest first; the record is emptied.
std::vector<SoundRequest> TakeSoundRequests();

}  // namespace port

// ---- MIDI stream output ----
// A stream plays buffers of stream events ({delta ticks, stream id 0, event}, 12 bytes
// each) in the order queued, on a sequencer thread of its own that reads the port clock.
// The sound comes from a General MIDI synthesiser (FluidSynth with the sound font named by
// PORT_SOUNDFONT, by default /usr/share/sounds/sf2/TimGM6mb.sf2) mixed into the audio
// device; on the null device (PORT_AUDIO=none, no device, or no sound font) the stream
// keeps the same timing and every short message sent is recorded (port::TakeMidiMessages).
// Callbacks come on the sequencer thread, except those of the calling thread's own
// stop, reset, open and close, which come before the call returns. No stream function may
// be called from inside a callback but midiStreamOut and midiOutPrepareHeader.

#include <cstddef>
#include <cstdint>

typedef UINT MMRESULT;
#define MMSYSERR_NOERROR 0u
#define MMSYSERR_ERROR 1u
#define MMSYSERR_BADDEVICEID 2u
#define MMSYSERR_INVALHANDLE 5u
#define MMSYSERR_NOMEM 7u
#define MMSYSERR_INVALFLAG 10u
#define MMSYSERR_INVALPARAM 11u
#define MIDIERR_UNPREPARED 64u
#define MIDIERR_STILLPLAYING 65u

#define MIDI_MAPPER (static_cast<UINT>(-1))
#define CALLBACK_NULL 0x00000000u
#define CALLBACK_FUNCTION 0x00030000u

// Callback messages.
#define MOM_OPEN 0x3C7u
#define MOM_CLOSE 0x3C8u
#define MOM_DONE 0x3C9u        // param1: the MIDIHDR* that has played (or was returned)
#define MOM_POSITIONCB 0x3CAu  // param1: the MIDIHDR*; its dwOffset is the flagged event's

// MIDIHDR::dwFlags
#define MHDR_DONE 0x1u
#define MHDR_PREPARED 0x2u
#define MHDR_INQUEUE 0x4u
#define MHDR_ISSTRM 0x8u

// Stream events: the top byte of dwEvent is the type and flags, the low 24 bits the value.
#define MEVT_F_SHORT 0x00000000u
#define MEVT_F_LONG 0x80000000u      // dwEvent's low 24 bits give the length of dwParms
#define MEVT_F_CALLBACK 0x40000000u  // raise MOM_POSITIONCB when the event plays
#define MEVT_SHORTMSG 0x00u          // a channel message: status | data1 << 8 | data2 << 16
#define MEVT_TEMPO 0x01u             // microseconds per quarter note
#define MEVT_NOP 0x02u
#define MEVT_EVENTTYPE(x) (static_cast<BYTE>(((x) >> 24) & 0x3F))
#define MEVT_EVENTPARM(x) (static_cast<DWORD>((x) & 0x00FFFFFFu))

// midiStreamProperty
#define MIDIPROP_SET 0x80000000u
#define MIDIPROP_GET 0x40000000u
#define MIDIPROP_TIMEDIV 0x00000001u  // ticks per quarter note
#define MIDIPROP_TEMPO 0x00000002u    // microseconds per quarter note

struct MIDIHDR {
  LPSTR lpData = nullptr;      // the stream events
  DWORD dwBufferLength = 0;    // bytes at lpData
  DWORD dwBytesRecorded = 0;   // bytes of events in it
  DWORD_PTR dwUser = 0;
  DWORD dwFlags = 0;           // MHDR_*
  MIDIHDR* lpNext = nullptr;
  DWORD_PTR reserved = 0;
  DWORD dwOffset = 0;          // with MOM_POSITIONCB: offset of the event that called back
  DWORD_PTR dwReserved[8] = {};
};
typedef MIDIHDR* LPMIDIHDR;

struct MIDIEVENT {
  DWORD dwDeltaTime;  // ticks since the previous event
  DWORD dwStreamID;   // 0
  DWORD dwEvent;      // MEVT_* type and value
  DWORD dwParms[1];   // MEVT_F_LONG events only
};
static_assert(offsetof(MIDIEVENT, dwEvent) == 8);

struct MIDIPROPTIMEDIV {
  DWORD cbStruct;
  DWORD dwTimeDiv;
};
struct MIDIPROPTEMPO {
  DWORD cbStruct;
  DWORD dwTempo;
};

// The callback of CALLBACK_FUNCTION; `instance` is the value given to midiStreamOpen.
typedef void(CALLBACK* MIDICALLBACK)(HMIDIOUT handle, UINT message, DWORD_PTR instance, DWORD_PTR param1,
                                    DWORD_PTR param2);

// Opens one stream on the MIDI mapper (device MIDI_MAPPER or 0; `count` must be 1). The
// stream starts paused: queued buffers play after midiStreamRestart. MOM_OPEN is sent.
MMRESULT midiStreamOpen(HMIDISTRM* stream, UINT* deviceId, DWORD count, DWORD_PTR callback, DWORD_PTR instance,
                        DWORD flags);
// Stops the stream (buffers returned), ends its thread, sends MOM_CLOSE, frees it.
// MMSYSERR_ERROR when called from the stream's own callback.
MMRESULT midiStreamClose(HMIDISTRM stream);
// Queues a prepared buffer (MIDIERR_UNPREPARED otherwise); it plays after those before.
MMRESULT midiStreamOut(HMIDISTRM stream, LPMIDIHDR header, UINT headerSize);
// Starts or resumes playback.
MMRESULT midiStreamRestart(HMIDISTRM stream);
// Holds playback where it is; notes that sound are switched off.
MMRESULT midiStreamPause(HMIDISTRM stream);
// Switches every note off, returns every queued buffer (MOM_DONE, before the call
// returns) and stops at the start of the next buffer queued.
MMRESULT midiStreamStop(HMIDISTRM stream);
// MIDIPROP_SET or MIDIPROP_GET with MIDIPROP_TIMEDIV (MIDIPROPTIMEDIV) or MIDIPROP_TEMPO
// (MIDIPROPTEMPO). Default time division 96, tempo 500000.
MMRESULT midiStreamProperty(HMIDISTRM stream, LPBYTE data, DWORD property);
// A stream's handle passes as HMIDIOUT to these. Reset: as midiStreamStop, and every
// controller of the synthesiser is reset.
MMRESULT midiOutReset(HMIDIOUT handle);
MMRESULT midiOutPrepareHeader(HMIDIOUT handle, LPMIDIHDR header, UINT headerSize);
// MIDIERR_STILLPLAYING while the buffer is queued.
MMRESULT midiOutUnprepareHeader(HMIDIOUT handle, LPMIDIHDR header, UINT headerSize);

namespace port {

// One short message as the null synthesiser received it.
struct MidiMessage {
  int64_t timeMs = 0;  // port clock
  DWORD message = 0;   // status | data1 << 8 | data2 << 16
};

// The messages since the last take, oldest first (null synthesiser only).
std::vector<MidiMessage> TakeMidiMessages();
// True when MIDI plays on the null synthesiser.
bool IsNullMidi();

}  // namespace port
