// MIDI stream output: queued buffers of stream events played by a sequencer thread on the
// port clock into the process's synthesiser.
#include <algorithm>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "port/audio/midi_synth.h"
#include "port/port_clock.h"
#include "port/win32_kernel.h"
#include "port/win32_mm.h"

namespace {

constexpr DWORD kStreamTag = 0x4D494449;  // "MIDI": tells a live stream from a stray pointer
constexpr size_t kEventBytes = 12;

// One open stream and its sequencer thread. The lock guards the queue, the position, the timing
// fields and the playing and quit flags; callback, instance and wake are set before the thread
// starts.
struct MidiStream {
  DWORD tag = kStreamTag;
  MIDICALLBACK callback = nullptr;
  DWORD_PTR instance = 0;

  std::mutex lock;
  HANDLE wake = nullptr;  // auto-reset: something changed, the thread looks again
  std::thread thread;
  bool quit = false;
  bool playing = false;  // restarted and not paused or stopped
  DWORD timeDiv = 96;
  DWORD tempo = 500000;
  std::deque<MIDIHDR*> queue;
  DWORD offset = 0;          // read position in the front buffer
  int64_t lastEventUs = -1;  // clock time of the previous event (-1: none yet)
  int64_t pausedAfterUs = 0; // time since the previous event when playback was held

  // Call this without the lock held: the callback may call back into the stream, for example to
  // queue the next buffer, and the mutex is not recursive.
  void Notify(UINT message, MIDIHDR* header) {
    if (callback)
      callback(reinterpret_cast<HMIDIOUT>(this), message, instance, reinterpret_cast<DWORD_PTR>(header), 0);
  }
};

// Gives null for a null handle or a wrong tag, which the callers turn into MMSYSERR_INVALHANDLE.
MidiStream* FromHandle(const void* handle) {
  auto* stream = static_cast<MidiStream*>(const_cast<void*>(handle));
  return stream && stream->tag == kStreamTag ? stream : nullptr;
}

thread_local MidiStream* t_sequencerOf = nullptr;  // the stream whose thread this is

// Takes every queued buffer out, marked done; the caller returns them with MOM_DONE.
std::vector<MIDIHDR*> DrainLocked(MidiStream& s) {
  std::vector<MIDIHDR*> drained(s.queue.begin(), s.queue.end());
  s.queue.clear();
  // The read position and the clock belong to the buffers just removed, so the next buffer starts
  // afresh.
  s.offset = 0;
  s.lastEventUs = -1;
  s.pausedAfterUs = 0;
  for (MIDIHDR* h : drained) h->dwFlags = (h->dwFlags & ~MHDR_INQUEUE) | MHDR_DONE;
  return drained;
}

// Microseconds that `ticks` last at the stream's tempo.
int64_t TicksToUs(const MidiStream& s, DWORD ticks) {
  // Multiplying first keeps the precision: 48 ticks at tempo 500000 and 96 ticks per quarter note
  // last 48 * 500000 / 96 = 250000 microseconds.
  return static_cast<int64_t>(ticks) * s.tempo / std::max<DWORD>(s.timeDiv, 1);
}

// The thread: plays the front buffer's next event when it falls due, returns a buffer
// whose events have all played.
void RunSequencer(MidiStream* s) {
  t_sequencerOf = s;
  port::audio::MidiSynth& synth = port::audio::ProcessSynth();
  std::unique_lock<std::mutex> lock(s->lock);
  while (!s->quit) {
    if (!s->playing || s->queue.empty()) {
      lock.unlock();
      // The wake event stays set until a wait consumes it, so a signal sent between the unlock and
      // this wait is not lost.
      WaitForSingleObject(s->wake, INFINITE);
      lock.lock();
      continue;
    }
    MIDIHDR* header = s->queue.front();
    const DWORD used = std::min(header->dwBytesRecorded, header->dwBufferLength);
    // Fewer than 12 bytes left means the buffer is finished. It leaves the queue and gets its done
    // flag before the callback runs, so the callback can queue the same header again.
    if (s->offset + kEventBytes > used) {
      s->queue.pop_front();
      s->offset = 0;
      header->dwFlags = (header->dwFlags & ~MHDR_INQUEUE) | MHDR_DONE;
      lock.unlock();
      s->Notify(MOM_DONE, header);
      lock.lock();
      continue;
    }
    const auto* bytes = reinterpret_cast<const uint8_t*>(header->lpData) + s->offset;
    DWORD delta, event;
    std::memcpy(&delta, bytes, 4);
    std::memcpy(&event, bytes + 8, 4);
    const int64_t now = port::ClockNowUs();
    // Without an earlier event the delta counts from now.
    if (s->lastEventUs < 0) s->lastEventUs = now;
    const int64_t due = s->lastEventUs + TicksToUs(*s, delta);
    if (now < due) {
      // Rounds up to whole milliseconds: 1500 microseconds become 2 ms. Rounding down would turn a
      // remainder under 1 ms into a zero wait and make the loop spin.
      const DWORD waitMs = static_cast<DWORD>((due - now + 999) / 1000);
      lock.unlock();
      WaitForSingleObject(s->wake, waitMs);
      lock.lock();
      continue;  // the queue or the state may have changed meanwhile
    }
    // Counting from the due time, not from the time of waking, keeps small delays from adding up
    // over a song.
    s->lastEventUs = due;
    DWORD length = kEventBytes;
    if (event & MEVT_F_LONG) {
      // Long data follows the 12 bytes, padded to a multiple of four: 5 bytes take 8, so the event
      // spans 20. The length is cut to what the buffer still holds.
      const DWORD parms = (MEVT_EVENTPARM(event) + 3) & ~3u;
      length += std::min<DWORD>(parms, used - s->offset - kEventBytes);
    } else if (MEVT_EVENTTYPE(event) == MEVT_SHORTMSG) {
      synth.Send(MEVT_EVENTPARM(event));
    } else if (MEVT_EVENTTYPE(event) == MEVT_TEMPO && MEVT_EVENTPARM(event) != 0) {
      s->tempo = MEVT_EVENTPARM(event);
    }
    // The callback is told where this event began, while offset already points past it. Both are
    // settled before the unlock, since a stop during the callback sets offset back to zero.
    const DWORD eventOffset = s->offset;
    s->offset += length;
    if (event & MEVT_F_CALLBACK) {
      header->dwOffset = eventOffset;
      lock.unlock();
      s->Notify(MOM_POSITIONCB, header);
      lock.lock();
    }
  }
}

// Stop and reset share this: notes off, buffers back before the call returns.
MMRESULT StopStream(MidiStream* s, bool resetControllers) {
  std::vector<MIDIHDR*> drained;
  {
    // Emptying the queue and clearing playing under one lock keeps the thread from starting
    // another event of these buffers.
    std::lock_guard<std::mutex> guard(s->lock);
    s->playing = false;
    drained = DrainLocked(*s);
  }
  SetEvent(s->wake);
  port::audio::MidiSynth& synth = port::audio::ProcessSynth();
  if (resetControllers)
    synth.Reset();
  else
    synth.AllNotesOff();
  // The notes are already off, and the lock is free, when the owner gets its buffers back.
  for (MIDIHDR* h : drained) s->Notify(MOM_DONE, h);
  return MMSYSERR_NOERROR;
}

}  // namespace

MMRESULT midiStreamOpen(HMIDISTRM* stream, UINT* deviceId, DWORD count, DWORD_PTR callback, DWORD_PTR instance,
                        DWORD flags) {
  if (!stream) return MMSYSERR_INVALPARAM;
  *stream = nullptr;
  if (count != 1) return MMSYSERR_INVALPARAM;
  if (deviceId && *deviceId != MIDI_MAPPER && *deviceId != 0) return MMSYSERR_BADDEVICEID;
  // The mask picks out the callback type. Only a function or no callback is supported; window,
  // thread and event callbacks are refused.
  const DWORD kind = flags & 0x00070000u;
  if (kind != CALLBACK_FUNCTION && kind != CALLBACK_NULL) return MMSYSERR_INVALFLAG;
  auto* s = new MidiStream;
  if (kind == CALLBACK_FUNCTION) s->callback = reinterpret_cast<MIDICALLBACK>(callback);
  s->instance = instance;
  // The event must exist before the thread starts, because the thread waits on it at once: a new
  // stream does not play until midiStreamRestart.
  s->wake = CreateEvent(nullptr, FALSE, FALSE, nullptr);
  s->thread = std::thread(RunSequencer, s);
  *stream = reinterpret_cast<HMIDISTRM>(s);
  s->Notify(MOM_OPEN, nullptr);
  return MMSYSERR_NOERROR;
}

MMRESULT midiStreamClose(HMIDISTRM handle) {
  MidiStream* s = FromHandle(handle);
  if (!s) return MMSYSERR_INVALHANDLE;
  // This happens when a callback running on the sequencer thread closes its own stream; the join
  // below would wait for itself.
  if (t_sequencerOf == s) return MMSYSERR_ERROR;  // the thread cannot end itself
  StopStream(s, false);
  {
    std::lock_guard<std::mutex> guard(s->lock);
    s->quit = true;
  }
  SetEvent(s->wake);
  // After the join no sequencer callback is running, so MOM_CLOSE is the last message and the
  // stream can be deleted.
  s->thread.join();
  s->Notify(MOM_CLOSE, nullptr);
  CloseHandle(s->wake);
  s->tag = 0;
  delete s;
  return MMSYSERR_NOERROR;
}

MMRESULT midiStreamOut(HMIDISTRM handle, LPMIDIHDR header, UINT headerSize) {
  MidiStream* s = FromHandle(handle);
  if (!s) return MMSYSERR_INVALHANDLE;
  if (!header || headerSize < sizeof(MIDIHDR) || !header->lpData) return MMSYSERR_INVALPARAM;
  if (!(header->dwFlags & MHDR_PREPARED)) return MIDIERR_UNPREPARED;
  if (header->dwFlags & MHDR_INQUEUE) return MIDIERR_STILLPLAYING;
  {
    std::lock_guard<std::mutex> guard(s->lock);
    header->dwFlags = (header->dwFlags & ~MHDR_DONE) | MHDR_INQUEUE;
    // Only the pointer is queued, so header and data must stay valid until MOM_DONE.
    s->queue.push_back(header);
  }
  SetEvent(s->wake);
  return MMSYSERR_NOERROR;
}

// Resuming shifts the previous event's time by the length of the pause. If 300 ms had passed since
// that event when the pause came, an event due 500 ms after it plays 200 ms after the restart.
MMRESULT midiStreamRestart(HMIDISTRM handle) {
  MidiStream* s = FromHandle(handle);
  if (!s) return MMSYSERR_INVALHANDLE;
  {
    std::lock_guard<std::mutex> guard(s->lock);
    // Deltas count from the restart, or from where a pause held the previous event.
    if (!s->playing) s->lastEventUs = port::ClockNowUs() - (s->lastEventUs >= 0 ? s->pausedAfterUs : 0);
    s->playing = true;
  }
  SetEvent(s->wake);
  return MMSYSERR_NOERROR;
}

MMRESULT midiStreamPause(HMIDISTRM handle) {
  MidiStream* s = FromHandle(handle);
  if (!s) return MMSYSERR_INVALHANDLE;
  {
    std::lock_guard<std::mutex> guard(s->lock);
    // Measured only while playing, so a second pause does not lengthen the held time.
    if (s->playing && s->lastEventUs >= 0) s->pausedAfterUs = port::ClockNowUs() - s->lastEventUs;
    s->playing = false;
  }
  SetEvent(s->wake);
  port::audio::ProcessSynth().AllNotesOff();
  return MMSYSERR_NOERROR;
}

MMRESULT midiStreamStop(HMIDISTRM handle) {
  MidiStream* s = FromHandle(handle);
  if (!s) return MMSYSERR_INVALHANDLE;
  return StopStream(s, false);
}

MMRESULT midiStreamProperty(HMIDISTRM handle, LPBYTE data, DWORD property) {
  MidiStream* s = FromHandle(handle);
  if (!s) return MMSYSERR_INVALHANDLE;
  if (!data) return MMSYSERR_INVALPARAM;
  const bool set = (property & MIDIPROP_SET) != 0;
  // Exactly one of set and get must be given; both or neither makes the two sides equal.
  if (set == ((property & MIDIPROP_GET) != 0)) return MMSYSERR_INVALPARAM;
  DWORD* field = nullptr;
  std::lock_guard<std::mutex> guard(s->lock);
  if (property & MIDIPROP_TIMEDIV) {
    field = &s->timeDiv;
  } else if (property & MIDIPROP_TEMPO) {
    field = &s->tempo;
  } else {
    return MMSYSERR_INVALPARAM;
  }
  DWORD value;
  std::memcpy(&value, data + sizeof(DWORD), sizeof(DWORD));  // after cbStruct
  if (set) {
    // Zero is refused: a zero time division or tempo gives no usable tick length.
    if (value == 0) return MMSYSERR_INVALPARAM;
    *field = value;
  } else {
    std::memcpy(data + sizeof(DWORD), field, sizeof(DWORD));
  }
  return MMSYSERR_NOERROR;
}

MMRESULT midiOutReset(HMIDIOUT handle) {
  MidiStream* s = FromHandle(handle);
  if (!s) return MMSYSERR_INVALHANDLE;
  return StopStream(s, true);
}

MMRESULT midiOutPrepareHeader(HMIDIOUT handle, LPMIDIHDR header, UINT headerSize) {
  if (!FromHandle(handle)) return MMSYSERR_INVALHANDLE;
  if (!header || headerSize < sizeof(MIDIHDR) || !header->lpData) return MMSYSERR_INVALPARAM;
  header->dwFlags |= MHDR_PREPARED | MHDR_ISSTRM;
  return MMSYSERR_NOERROR;
}

MMRESULT midiOutUnprepareHeader(HMIDIOUT handle, LPMIDIHDR header, UINT headerSize) {
  if (!FromHandle(handle)) return MMSYSERR_INVALHANDLE;
  if (!header || headerSize < sizeof(MIDIHDR)) return MMSYSERR_INVALPARAM;
  // A queued buffer still belongs to the sequencer and stays prepared.
  if (header->dwFlags & MHDR_INQUEUE) return MIDIERR_STILLPLAYING;
  header->dwFlags &= ~(MHDR_PREPARED | MHDR_ISSTRM);
  return MMSYSERR_NOERROR;
}
