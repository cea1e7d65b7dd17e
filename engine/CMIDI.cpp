/*
 * Turns a Standard MIDI File image into 12-byte stream events: each track keeps its own read
 * position and absolute tick, and Fill repeatedly takes the earliest event of all tracks. Load
 * checks the chunks and calls Open, which fills and queues up to two buffers on a paused stream
 * that Play restarts. Each buffer the device returns reaches OnBufferDone, which refills and
 * requeues it until Fill has nothing left. The state then goes from FINISHED to STOPPED, and the
 * next Play or Stop closes the stream. Fill, Rewind and OnBufferDone hold m_lock, because both
 * threads reach them.
 */
#include "engine/CMIDI.h"

#include <cstring>

namespace Tarvex {

namespace {

constexpr DWORD kHeaderBytes = 14;  // "MThd", length 6, format, tracks, division
constexpr DWORD kChunkHead = 8;     // tag and big-endian length
constexpr DWORD kStopWaitMs = 2000;

DWORD ReadBE32(const BYTE* p) { return DWORD(p[0]) << 24 | DWORD(p[1]) << 16 | DWORD(p[2]) << 8 | p[3]; }
WORD ReadBE16(const BYTE* p) { return static_cast<WORD>(p[0] << 8 | p[1]); }

// Data bytes that follow a channel status.
int DataBytesOf(BYTE status) { return (status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0 ? 1 : 2; }

}  // namespace

CMIDI::CMIDI() {
  // Unnamed: a named event would be shared with every other player and process.
  m_hBufferReturn = CreateEvent(nullptr, FALSE, FALSE, nullptr);
  // Sized once: PutEvent writes by offset and QueueBuffer gives the device a raw pointer into this
  // storage.
  for (STREAM_BUFFER& b : m_buffers) b.data.assign(kBufferBytes, 0);
  m_nVolumes.fill(100);
}

// Stop returns early on a stopped player even if Stop(TRUE) has reopened the stream, so the stream
// is closed here too. The event goes last because Stop waits on it.
CMIDI::~CMIDI() {
  Stop(FALSE);
  CloseStream();
  if (m_hBufferReturn) CloseHandle(m_hBufferReturn);
}

BOOL CMIDI::Load(const BYTE* image, DWORD size, HWND notify) {
  if (IsLoaded() || !image) return FALSE;
  if (size < kHeaderBytes || std::memcmp(image, "MThd", 4) != 0 || ReadBE32(image + 4) != 6) return FALSE;
  const WORD format = ReadBE16(image + 8);
  const WORD tracks = ReadBE16(image + 10);
  const WORD division = ReadBE16(image + 12);
  // SMPTE time (high bit) is not supported; a division of 0 has no timing at all.
  if ((division & 0x8000) || division == 0) return FALSE;

  // The copy must be in place before ReadDelta, which reads from m_image. IsLoaded tests the same
  // vector, so each failure below clears it.
  m_image.assign(image, image + size);
  m_tracks.assign(tracks, TRACK{});
  DWORD pos = kHeaderBytes;
  for (int i = 0; i < tracks; ++i) {
    // pos never exceeds size, so the unsigned subtractions cannot wrap; comparing the chunk length
    // with the remainder avoids an overflowing pos + length.
    if (size - pos < kChunkHead || std::memcmp(image + pos, "MTrk", 4) != 0 ||
        ReadBE32(image + pos + 4) > size - pos - kChunkHead) {
      m_image.clear();
      m_tracks.clear();
      return FALSE;
    }
    TRACK& t = m_tracks[i];
    t.dwLength = ReadBE32(image + pos + 4);
    t.dwStart = t.dwPos = pos + kChunkHead;
    t.bFinished = t.dwLength == 0;
    // Gives dwTick the first event's tick, which Fill needs to compare the tracks.
    if (!t.bFinished && !ReadDelta(t)) {
      m_image.clear();
      m_tracks.clear();
      return FALSE;
    }
    pos += kChunkHead + t.dwLength;
  }
  m_wFormat = format;
  m_wTrackCount = tracks;
  m_wDivision = division;
  m_hNotify = notify;
  m_nVolumes.fill(100);
  if (Open()) return TRUE;
  CloseStream();
  m_image.clear();
  m_tracks.clear();
  return FALSE;
}

bool CMIDI::ReadByte(TRACK& t, BYTE* value) const {
  if (t.dwPos >= t.dwStart + t.dwLength) return false;
  *value = m_image[t.dwPos++];
  return true;
}

// Seven bits per byte, high part first, with the top bit set on all but the last: 81 48 gives 1 <<
// 7 | 0x48 = 200.
bool CMIDI::ReadVarLen(TRACK& t, DWORD* value) const {
  DWORD v = 0;
  for (int i = 0; i < 4; ++i) {
    BYTE b;
    if (!ReadByte(t, &b)) return false;
    v = (v << 7) | (b & 0x7F);
    if (!(b & 0x80)) {
      *value = v;
      return true;
    }
  }
  return false;  // longer than the format allows
}

bool CMIDI::ReadDelta(TRACK& t) {
  if (t.dwPos >= t.dwStart + t.dwLength) {
    t.bFinished = true;  // the track ends without its end-of-track event
    return true;
  }
  DWORD delta;
  if (!ReadVarLen(t, &delta)) return false;
  t.dwTick += delta;
  return true;
}

// Resets track positions only; the merge flags are cleared by Fill(true, ...). Fill also calls
// this with m_lock held, which the recursive mutex allows.
void CMIDI::Rewind() {
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  for (TRACK& t : m_tracks) {
    t.dwPos = t.dwStart;
    t.runningStatus = 0;
    t.dwTick = 0;
    t.bFinished = t.dwLength == 0;
    if (!t.bFinished && !ReadDelta(t)) t.bFinished = true;  // it was read at load
  }
}

// The event takes the tick read beforehand; the delta after it is read before returning, so dwTick
// then belongs to the next event. On failure the output is untouched, but the track position may
// have moved.
bool CMIDI::ReadEvent(int index, MIDI_EVENT* event) {
  if (index < 0 || index >= static_cast<int>(m_tracks.size())) return false;
  TRACK& t = m_tracks[index];
  if (t.bFinished) return false;
  MIDI_EVENT e;
  e.dwTick = t.dwTick;
  BYTE b;
  if (!ReadByte(t, &b)) {
    OnParseError(index, "Track data truncated.");
    return false;
  }
  if (b >= 0xF0) {
    e.status = b;
    DWORD length;
    if (b == 0xF0 || b == 0xF7) {
      if (!ReadVarLen(t, &length)) {
        OnParseError(index, "SysEx event truncated (length)");
        return false;
      }
    } else if (b == 0xFF) {
      if (!ReadByte(t, &e.data1) || !ReadVarLen(t, &length)) {
        OnParseError(index, "Meta event truncated (length)");
        return false;
      }
    } else {
      OnParseError(index, "Unknown system event.");
      return false;
    }
    if (length > t.dwStart + t.dwLength - t.dwPos) {
      OnParseError(index, b == 0xFF ? "Meta event truncated" : "SysEx event truncated");
      return false;
    }
    e.dwLength = length;
    // Points into m_image, so an event, including m_pendingEvent, is usable only while the image
    // stays loaded.
    e.pPayload = m_image.data() + t.dwPos;
    t.dwPos += length;
    if (b == 0xFF && e.data1 == 0x2F) t.bFinished = true;
  } else {
    if (b >= 0x80) {
      e.status = t.runningStatus = b;
      if (!ReadByte(t, &e.data1)) {
        OnParseError(index, "Channel event truncated.");
        return false;
      }
    } else {
      // Running status: the byte is already the first data byte. After 90 3C 64, the bytes 3E 64
      // make another 90 event with data1 3E.
      if (!t.runningStatus) {
        OnParseError(index, "Reference to missing running status.");
        return false;
      }
      e.status = t.runningStatus;
      e.data1 = b;
    }
    if (DataBytesOf(e.status) == 2 && !ReadByte(t, &e.data2)) {
      OnParseError(index, "Channel event truncated.");
      return false;
    }
  }
  if (!t.bFinished && !ReadDelta(t)) {
    OnParseError(index, "Delta time truncated.");
    return false;
  }
  *event = e;
  return true;
}

// Writes a whole event (delta, stream id 0, event word) or nothing. A buffer takes 85 events, 1020
// of its 1024 bytes.
bool CMIDI::PutEvent(STREAM_BUFFER& buffer, DWORD delta, DWORD event) {
  if (kBufferBytes - buffer.dwFilled < kEventBytes) return false;
  const DWORD words[3] = {delta, 0, event};
  std::memcpy(buffer.data.data() + buffer.dwFilled, words, kEventBytes);
  buffer.dwFilled += kEventBytes;
  return true;
}

// FULL leaves the event unwritten and m_dwLastTick unchanged, so Fill can offer the same event to
// the next buffer and get the same delta.
CMIDI::ConvertResult CMIDI::ConvertEvent(const MIDI_EVENT& e, STREAM_BUFFER& buffer) {
  if (buffer.dwFilled == 0) {
    buffer.dwFirstTick = e.dwTick;
    buffer.bWindowCrossed = false;
  }
  // What goes in: a channel message or a valid tempo; SysEx and other meta events are
  // dropped without touching the timeline, so the next event keeps its full delta.
  DWORD word = 0;
  DWORD tempo = 0;
  if (e.status >= 0x80 && e.status < 0xF0) {
    word = e.status | DWORD(e.data1) << 8 | DWORD(e.data2) << 16;
    // Asks the stream for a position callback when this channel volume event is reached.
    if ((e.status & 0xF0) == 0xB0 && e.data1 == 7) word |= MEVT_F_CALLBACK;
  } else if (e.status == 0xFF && e.data1 == 0x51 && e.dwLength >= 3) {
    // Three bytes, high first: 07 A1 20 is 500000 microseconds per quarter note. The value fits 24
    // bits, which leaves the top byte for the event type.
    tempo = DWORD(e.pPayload[0]) << 16 | DWORD(e.pPayload[1]) << 8 | e.pPayload[2];
    if (tempo == 0) return SKIPPED;  // no tempo can be 0 microseconds per beat
    word = (tempo * 100 / m_dwTempoScale) | (DWORD(MEVT_TEMPO) << 24);
  } else {
    return SKIPPED;
  }

  // Limits a buffer by time as well as by bytes. The first event found past the window still goes
  // in and sets the flag; the next one gets FULL. With first tick 0 and window 57, events at 0, 60
  // and 60 go in and a fourth waits. The first comparison prevents a wrapped subtraction while
  // m_dwLastTick still belongs to the previous buffer.
  if (m_dwLastTick > buffer.dwFirstTick && m_dwLastTick - buffer.dwFirstTick > m_dwWindow) {
    if (buffer.bWindowCrossed) {
      buffer.bWindowCrossed = false;
      return FULL;
    }
    buffer.bWindowCrossed = true;
  }
  // A pending tempo goes in front of the event, so room for both is checked before either is
  // written.
  const bool withTempo = m_bTempoPending && m_dwTempo != 0;
  const DWORD needed = kEventBytes * (withTempo ? 2 : 1);
  if (kBufferBytes - buffer.dwFilled < needed) return FULL;  // nothing is committed yet

  const DWORD delta = e.dwTick - m_dwLastTick;
  m_dwLastTick = e.dwTick;
  if (m_bTempoPending) {
    m_bTempoPending = false;
    if (withTempo) PutEvent(buffer, 0, (m_dwTempo * 100 / m_dwTempoScale) | (DWORD(MEVT_TEMPO) << 24));
  }
  PutEvent(buffer, delta, word);
  if (tempo) {
    m_dwTempo = tempo;
    // The ticks that last 60 ms at this tempo: 480 * 60000 / 500000 = 57.
    m_dwWindow = static_cast<DWORD>(uint64_t(m_wDivision) * 60000 / tempo);
  }
  return CONVERTED;
}

// `reset` clears the merge flags but does not move the tracks, so the caller rewinds first to
// start from the beginning. The end is reported one call late: the call that takes the last event
// returns OK, and the next returns MIDI_FILL_END or, when looping, starts over from tick 0.
int CMIDI::Fill(bool reset, int index) {
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  STREAM_BUFFER& buffer = m_buffers[index & 1];
  buffer.dwFilled = 0;
  if (reset) {
    m_bEnd = m_bError = m_bPending = false;
    m_dwLastTick = 0;
  }
  if (m_bEnd) {
    if (!m_bLooping) return MIDI_FILL_END;
    Rewind();
    m_bEnd = false;
    m_dwLastTick = 0;
  }
  if (m_bError) return MIDI_FILL_FAILED;
  // The event that did not fit last time comes before anything newer from the tracks.
  if (m_bPending) {
    const bool endOfTrack = m_pendingEvent.status == 0xFF && m_pendingEvent.data1 == 0x2F;
    if (!endOfTrack && ConvertEvent(m_pendingEvent, buffer) == FULL) return MIDI_FILL_OK;
    m_bPending = false;
  }
  for (;;) {
    int next = -1;
    // The strict comparison lets the lower track index win when ticks are equal.
    for (int i = 0; i < static_cast<int>(m_tracks.size()); ++i)
      if (!m_tracks[i].bFinished && (next < 0 || m_tracks[i].dwTick < m_tracks[next].dwTick)) next = i;
    if (next < 0) {
      m_bEnd = true;
      return MIDI_FILL_OK;
    }
    MIDI_EVENT e;
    if (!ReadEvent(next, &e)) {
      m_bError = true;
      return MIDI_FILL_READ_ERROR;
    }
    if (e.status == 0xFF && e.data1 == 0x2F) continue;
    if (ConvertEvent(e, buffer) == FULL) {
      m_pendingEvent = e;
      m_bPending = true;
      return MIDI_FILL_OK;
    }
  }
}

bool CMIDI::QueueBuffer(int index) {
  STREAM_BUFFER& b = m_buffers[index & 1];
  b.header.lpData = reinterpret_cast<LPSTR>(b.data.data());
  b.header.dwBufferLength = kBufferBytes;
  b.header.dwBytesRecorded = b.dwFilled;
  b.header.dwUser = static_cast<DWORD_PTR>(index & 1);
  // A header stays prepared across refills; CloseStream clears the flag, so a new stream prepares
  // it again.
  if (!(b.header.dwFlags & MHDR_PREPARED)) {
    const MMRESULT r = midiOutPrepareHeader(reinterpret_cast<HMIDIOUT>(m_hStream), &b.header, sizeof(MIDIHDR));
    if (r != MMSYSERR_NOERROR) {
      OnMidiError(r);
      return false;
    }
  }
  // Counted before the call, because the device thread may return the buffer before midiStreamOut
  // does.
  ++m_nQueued;
  const MMRESULT r = midiStreamOut(m_hStream, &b.header, sizeof(MIDIHDR));
  if (r != MMSYSERR_NOERROR) {
    --m_nQueued;
    OnMidiError(r);
    return false;
  }
  return true;
}

BOOL CMIDI::Open() {
  if (!m_hStream) {
    MMRESULT r = midiStreamOpen(&m_hStream, &m_uDeviceId, 1, reinterpret_cast<DWORD_PTR>(&CMIDI::StreamCallback),
                                reinterpret_cast<DWORD_PTR>(this), CALLBACK_FUNCTION);
    if (r != MMSYSERR_NOERROR) {
      m_hStream = nullptr;
      OnMidiError(r);
      return FALSE;
    }
    // Set while the newly opened stream is still paused, before any event is queued.
    MIDIPROPTIMEDIV division{sizeof(MIDIPROPTIMEDIV), m_wDivision};
    r = midiStreamProperty(m_hStream, reinterpret_cast<LPBYTE>(&division), MIDIPROP_SET | MIDIPROP_TIMEDIV);
    if (r != MMSYSERR_NOERROR) {
      OnMidiError(r);
      return FALSE;
    }
  }
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  m_nRefill = 0;
  m_nReturned = 0;
  m_bEnded = false;
  if (Fill(true, 0) != MIDI_FILL_OK || !QueueBuffer(0)) return FALSE;
  if (!m_bEnd) {
    if (Fill(false, 1) == MIDI_FILL_OK && QueueBuffer(1)) return m_bPrepared = TRUE;
    return FALSE;
  }
  // The whole tune is in one buffer: its return is the last one.
  m_nReturned = 1;
  return m_bPrepared = TRUE;
}

void CMIDI::CloseStream() {
  if (!m_hStream) return;
  // Headers are unprepared while the stream handle is still valid, then cleared for the next
  // stream.
  for (STREAM_BUFFER& b : m_buffers) {
    if (b.header.dwFlags & MHDR_PREPARED)
      midiOutUnprepareHeader(reinterpret_cast<HMIDIOUT>(m_hStream), &b.header, sizeof(MIDIHDR));
    b.header = MIDIHDR{};
  }
  m_bPrepared = false;
  midiStreamClose(m_hStream);
  m_hStream = nullptr;
  m_nQueued = 0;
}

void CMIDI::ReopenAfterEnd() {
  m_bEnded = false;
  CloseStream();
  // Must come before Open, which fills from the current track positions.
  if (!m_bLooping) Rewind();
  m_dwPlayedBytes = 0;
  m_nState = MIDI_STATE_PLAYING;
  Open();
}

BOOL CMIDI::Play(BOOL loop) {
  if (!IsLoaded()) return FALSE;
  if (!m_bPaused) {
    if (m_bPlaying) Stop(TRUE);
    if (m_bEnded || !m_hStream) ReopenAfterEnd();
    if (!m_hStream) return FALSE;
    {
      std::lock_guard<std::recursive_mutex> guard(m_lock);
      m_nState = MIDI_STATE_PLAYING;
      // Makes ConvertEvent send the last known tempo again before the next event it converts.
      if (!m_bLooping) m_bTempoPending = true;
      m_bLooping = loop != FALSE;
    }
    // Set before the restart, since OnBufferDone does not refill while it is false.
    m_bPlaying = true;
    const MMRESULT r = midiStreamRestart(m_hStream);
    if (r != MMSYSERR_NOERROR) {
      m_bPlaying = false;
      OnMidiError(r);
      return FALSE;
    }
  } else if (m_bPlaying) {
    const MMRESULT r = midiStreamRestart(m_hStream);
    if (r != MMSYSERR_NOERROR) {
      OnMidiError(r);
      return FALSE;
    }
    m_bPaused = false;
  }
  return TRUE;
}

void CMIDI::Pause() {
  if (m_bPlaying && IsLoaded() && !m_bPaused && m_hStream) {
    midiStreamPause(m_hStream);
    m_bPaused = true;
  }
}

BOOL CMIDI::Stop(BOOL reopen) {
  // After a natural end the state is STOPPED too, but m_bEnded shows that the stream still has to
  // be closed.
  if (!m_bPlaying && m_nState == MIDI_STATE_STOPPED && !m_bEnded) return TRUE;  // nothing to stop
  m_bPaused = false;
  m_bPlaying = false;
  // Drops a signal left by a tune that ended by itself, which would satisfy the wait below at
  // once.
  ResetEvent(m_hBufferReturn);
  {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    // STOPPING makes OnBufferDone count returned buffers without refilling them. The lock is
    // released before the device calls, because OnBufferDone needs it on the device thread.
    if (m_nState != MIDI_STATE_STOPPED && m_nState != MIDI_STATE_FINISHED) m_nState = MIDI_STATE_STOPPING;
  }
  if (m_hStream) {
    MMRESULT r = midiStreamStop(m_hStream);
    if (r == MMSYSERR_NOERROR) r = midiOutReset(reinterpret_cast<HMIDIOUT>(m_hStream));
    if (r != MMSYSERR_NOERROR) {
      OnMidiError(r);
      return FALSE;
    }
    if (m_nState != MIDI_STATE_STOPPED && m_nQueued > 0 &&
        WaitForSingleObject(m_hBufferReturn, kStopWaitMs) != WAIT_OBJECT_0)
      m_nState = MIDI_STATE_STOPPED;
  }
  // From here a late buffer return only lowers m_nQueued.
  m_nState = MIDI_STATE_STOPPED;
  // Rewound before the stream reopens: Open fills its first buffers from the start.
  CloseStream();
  m_bEnded = false;
  if (reopen) {
    if (!m_bLooping) Rewind();
    m_dwPlayedBytes = 0;
    return Open();
  }
  return TRUE;
}

// m_nReturned counts the buffers that are not with the device. In steady play it goes 0, 1, 0 as
// one is returned and requeued. At the end, the first return leaves it at 1 and sets FINISHED; the
// second makes it 2, which marks the tune ended and signals the event.
void CMIDI::OnBufferDone(MIDIHDR* header) {
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  if (header) --m_nQueued;
  const int state = m_nState;
  if (state == MIDI_STATE_STOPPED) return;
  ++m_nReturned;
  if (state == MIDI_STATE_FINISHED || state == MIDI_STATE_STOPPING) {
    if (m_nReturned >= 2) {
      // The UI thread closes and reopens the stream; the device thread may not.
      m_nState = MIDI_STATE_STOPPED;
      if (state == MIDI_STATE_FINISHED) {
        m_bPlaying = false;
        m_bEnded = true;
      }
      SetEvent(m_hBufferReturn);
    }
    return;
  }
  if (!m_bPlaying) return;
  if (header) m_dwPlayedBytes += header->dwBytesRecorded;
  const int result = Fill(false, m_nRefill);
  if (result == MIDI_FILL_OK) {
    if (QueueBuffer(m_nRefill)) {
      --m_nReturned;
      // Buffers come back in the order they were queued, so the index to refill alternates.
      m_nRefill ^= 1;
    }
  } else {
    // A read error ends the tune the same way as its normal end. The null header below keeps
    // m_nQueued from being lowered twice.
    m_nState = MIDI_STATE_FINISHED;
    if (m_nReturned >= 2) OnBufferDone(nullptr);  // nothing else is out: the tune is over
  }
}

void CMIDI::OnPositionCallback(const MIDIEVENT* event) {
  if (!event) return;
  const DWORD word = event->dwEvent;
  if (MEVT_EVENTTYPE(word) != MEVT_SHORTMSG || (word & 0xF0) != 0xB0 || ((word >> 8) & 0xFF) != 7) return;
  const int channel = word & 0x0F;
  // Scales 0-127 to percent, rounding down: 127 gives 100 and 64 gives 50.
  const int volume = static_cast<int>((word >> 16) & 0x7F) * 100 / 127;
  m_nVolumes[channel] = volume;
  if (m_hNotify)
    PostMessage(m_hNotify, WM_MIDI_VOLUMECHANGE, reinterpret_cast<WPARAM>(this),
                static_cast<LPARAM>((volume << 16) | channel));
}

void CALLBACK CMIDI::StreamCallback(HMIDIOUT, UINT message, DWORD_PTR instance, DWORD_PTR param1, DWORD_PTR) {
  auto* self = reinterpret_cast<CMIDI*>(instance);
  if (!self) return;
  auto* header = reinterpret_cast<MIDIHDR*>(param1);
  switch (message) {
    case MOM_OPEN:
      self->OnOpen();
      break;
    case MOM_CLOSE:
      self->OnClose();
      break;
    case MOM_DONE:
      self->OnBufferDone(header);
      break;
    case MOM_POSITIONCB:
      // The whole event must lie within the recorded bytes before it is read.
      if (header && header->dwOffset + kEventBytes <= header->dwBytesRecorded)
        self->OnPositionCallback(reinterpret_cast<const MIDIEVENT*>(header->lpData + header->dwOffset));
      break;
    default:
      break;
  }
}

}  // namespace Tarvex
