// CMIDI: plays a Standard MIDI File held in memory through a MIDI output stream. The
// tracks are merged in time order into stream events and fed to the device through two
// 1024-byte buffers that are refilled as the device returns them.
//
// Threads: Load, Play, Pause, Stop and the destructor run on the UI thread; the stream's
// callback (OnBufferDone, OnPositionCallback) runs on the device's thread and only
// refills, records and signals. Ending the stream after the last note, closing and
// reopening it are always done on the UI thread: the next Play (or Stop) does it.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "port/win32.h"

namespace Tarvex {

// Posted to the notify window when a volume controller plays: wParam the player,
// lParam (volume in percent << 16) | channel.
constexpr UINT WM_MIDI_VOLUMECHANGE = 1047;

// Results of CMIDI::Fill.
enum : int {
  MIDI_FILL_OK = 0,
  MIDI_FILL_READ_ERROR = -101,  // a track could not be read
  MIDI_FILL_FAILED = -102,      // an earlier read failed
  MIDI_FILL_END = -103,         // every track has ended (and the player does not loop)
};

// CMIDI::GetState values.
enum : int {
  MIDI_STATE_PLAYING = 0,
  MIDI_STATE_STOPPING = 100,
  MIDI_STATE_STOPPED = 200,
  MIDI_STATE_FINISHED = 300,
};

class CMIDI {
 public:
  static constexpr DWORD kBufferBytes = 1024;
  static constexpr DWORD kEventBytes = 12;

  // One event read from a track.
  struct MIDI_EVENT {
    DWORD dwTick = 0;  // absolute tick
    BYTE status = 0;
    BYTE data1 = 0;    // meta events: the meta type
    BYTE data2 = 0;
    DWORD dwLength = 0;               // SysEx and meta events: payload bytes
    const BYTE* pPayload = nullptr;   // into the player's file image
  };

  CMIDI();
  // Stops without reopening and closes the stream.
  virtual ~CMIDI();
  CMIDI(const CMIDI&) = delete;
  CMIDI& operator=(const CMIDI&) = delete;

  // Copies the file image, checks the header and every track chunk against the image's
  // size, and opens the stream with its first buffers queued. False when a file is
  // already loaded, the image is damaged or uses SMPTE time, or the device fails.
  // `notify` receives WM_MIDI_VOLUMECHANGE (may be NULL).
  virtual BOOL Load(const BYTE* image, DWORD size, HWND notify);
  // Opens the stream (when closed), sets its time division and queues the first one or
  // two buffers from the current track positions. The stream stays paused.
  virtual BOOL Open();
  // Starts or resumes playback; a finished tune starts again from its beginning.
  virtual BOOL Play(BOOL loop);
  virtual void Pause();
  // Stops, waiting at most 2000 ms for the device to return its buffers; with `reopen`
  // the tracks go back to their start (unless looping) and the stream is reopened ready
  // for the next Play. Returns false on a device error.
  virtual BOOL Stop(BOOL reopen);
  // Every track back to its first event.
  virtual void Rewind();

  // True from Play until Stop, Pause does not change it; false once the tune has ended.
  bool IsPlaying() const { return m_bPlaying.load(); }
  bool IsPaused() const { return m_bPaused; }
  bool IsLoaded() const { return !m_image.empty(); }
  int GetState() const { return m_nState.load(); }
  WORD GetFormat() const { return m_wFormat; }
  WORD GetTrackCount() const { return m_wTrackCount; }
  WORD GetDivision() const { return m_wDivision; }
  DWORD GetTempo() const { return m_dwTempo; }
  // Channel volume in percent (100 at load), channel 0-15.
  int GetChannelVolume(int channel) const { return channel >= 0 && channel < 16 ? m_nVolumes[channel] : 0; }

  // Reads the next event of track `track`; false at the end or on a malformed event
  // (reported to OnParseError).
  bool ReadEvent(int track, MIDI_EVENT* event);
  // Fills stream buffer 0 or 1 with the next events; MIDI_FILL_*.
  int Fill(bool reset, int buffer);
  // Bytes of stream events in buffer 0 or 1, and the events themselves.
  DWORD GetBufferBytes(int buffer) const { return m_buffers[buffer & 1].dwFilled; }
  const BYTE* GetBufferData(int buffer) const { return m_buffers[buffer & 1].data.data(); }

  // Device callbacks (device thread).
  virtual void OnBufferDone(MIDIHDR* header);
  virtual void OnPositionCallback(const MIDIEVENT* event);

 protected:
  virtual void OnMidiError(MMRESULT result) { (void)result; }
  virtual void OnParseError(int track, const char* text) {
    (void)track;
    (void)text;
  }
  virtual void OnOpen() {}
  virtual void OnClose() {}

 private:
  struct TRACK {
    bool bFinished = false;
    DWORD dwLength = 0;
    DWORD dwStart = 0;  // offset of the first event byte in the image
    DWORD dwPos = 0;
    DWORD dwTick = 0;   // absolute tick of the next event
    BYTE runningStatus = 0;
  };
  struct STREAM_BUFFER {
    MIDIHDR header;
    std::vector<BYTE> data;
    DWORD dwFilled = 0;
    DWORD dwFirstTick = 0;
    bool bWindowCrossed = false;
  };
  enum ConvertResult { CONVERTED, SKIPPED, FULL };

  static void CALLBACK StreamCallback(HMIDIOUT handle, UINT message, DWORD_PTR instance, DWORD_PTR param1,
                                      DWORD_PTR param2);
  bool ReadVarLen(TRACK& t, DWORD* value) const;
  bool ReadByte(TRACK& t, BYTE* value) const;
  // Reads the delta time before a track's next event; a track with no bytes left ends.
  bool ReadDelta(TRACK& t);
  ConvertResult ConvertEvent(const MIDI_EVENT& event, STREAM_BUFFER& buffer);
  bool PutEvent(STREAM_BUFFER& buffer, DWORD delta, DWORD event);
  bool QueueBuffer(int buffer);
  void CloseStream();
  // After the tune ended on the device thread: closes, rewinds and reopens the stream.
  void ReopenAfterEnd();

  std::vector<BYTE> m_image;
  WORD m_wFormat = 0;
  WORD m_wTrackCount = 0;
  WORD m_wDivision = 0;

  // Merge state.
  bool m_bEnd = false;
  bool m_bError = false;
  bool m_bPending = false;
  bool m_bLooping = false;
  DWORD m_dwLastTick = 0;
  MIDI_EVENT m_pendingEvent;

  DWORD m_dwWindow = 0;       // ticks per buffer; 0 until a tempo is known
  DWORD m_dwTempo = 0;        // microseconds per quarter note of the last tempo event
  DWORD m_dwTempoScale = 100;  // percent
  bool m_bTempoPending = false;

  bool m_bPrepared = false;
  int m_nRefill = 0;
  UINT m_uDeviceId = MIDI_MAPPER;
  int m_nReturned = 0;
  bool m_bPaused = false;
  std::atomic<int> m_nState{MIDI_STATE_PLAYING};  // 0 until the first Stop, as a new player is "playing"
  std::atomic<int> m_nQueued{0};      // buffers the device has not returned yet
  std::atomic<bool> m_bEnded{false};  // the device returned the last buffer of the tune
  HANDLE m_hBufferReturn = nullptr;
  HWND m_hNotify = nullptr;
  HMIDISTRM m_hStream = nullptr;
  DWORD m_dwPlayedBytes = 0;

  std::vector<TRACK> m_tracks;
  std::array<int, 16> m_nVolumes{};
  std::array<STREAM_BUFFER, 2> m_buffers;
  std::atomic<bool> m_bPlaying{false};
  // Guards the merge state and the buffers between the UI and the device thread.
  std::recursive_mutex m_lock;
};

}  // namespace Tarvex
