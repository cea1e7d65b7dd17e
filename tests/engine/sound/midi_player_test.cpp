// The MIDI player's parser and merger on small hand-made files, over the null MIDI device.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "engine/CMIDI.h"
#include "engine/support/SoundFixture.h"
#include "port/port_clock.h"

using namespace Tarvex;
using namespace tarvex_test;

namespace {

// Feeds hand-built Standard MIDI Files to CMIDI and compares the events it merges into its stream
// buffers, each read back as a StreamEvent of delta ticks, stream and packed message. The parsing
// tests look at the buffers right after Load; the others go on to the position callback, to Fill
// and Stop, or to playing on a manual clock. In the playing test a stream thread delivers the
// messages, so the test moves the clock and then polls until they arrive.
struct StreamEvent {
  DWORD delta, stream, event;
};

// The count comes from kEventBytes but the copy from sizeof(StreamEvent), so the two sizes must
// agree. An empty buffer gives an empty vector without a copy.
std::vector<StreamEvent> EventsOf(const CMIDI& midi, int buffer) {
  std::vector<StreamEvent> out(midi.GetBufferBytes(buffer) / CMIDI::kEventBytes);
  if (!out.empty()) std::memcpy(out.data(), midi.GetBufferData(buffer), out.size() * sizeof(StreamEvent));
  return out;
}

Bytes8 NoteOn(uint8_t key) { return {0x90, key, 0x64}; }
// The value goes in as three bytes, high byte first: 400000 is 0x061A80, stored as 06 1A 80. Bits
// above 24 are lost.
Bytes8 Tempo(uint32_t us) {
  return {0xFF, 0x51, 0x03, uint8_t(us >> 16), uint8_t(us >> 8), uint8_t(us)};
}

// Waits (a few ms at a time, 2 s at most) for the stream thread to get somewhere.
template <typename F>
bool WaitFor(F done) {
  // The sleep is in real time because the manual clock stands still here. The return line calls
  // done() once more, so a condition must stay true once it has been true.
  for (int i = 0; i < 2000 && !done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return done();
}

class PlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    port::UseManualClock(50000);
    // Drops messages left over from an earlier test.
    port::TakeMidiMessages();
  }
  void TearDown() override { port::UseRealClock(); }
};

}  // namespace

TEST_F(PlayerTest, RefusesDamagedFiles) {
  // In this image the header length is at bytes 4 to 7, the MTrk tag at 14 to 17, the track length
  // at 18 to 21, and the 8 track bytes run from 22 to the end. Adding 1 to byte 21 therefore
  // claims 9 bytes where 8 remain.
  const Bytes8 good = Smf(96, {Track({{0, NoteOn(60)}})});
  struct Case {
    const char* what;
    Bytes8 image;
  } cases[] = {
      {"header length not 6", [&] { Bytes8 b = good; b[7] = 7; return b; }()},
      {"chunk tag is not MTrk", [&] { Bytes8 b = good; b[17] = 'X'; return b; }()},
      {"track longer than the file", [&] { Bytes8 b = good; b[21] += 1; return b; }()},
      {"first delta cut off", Smf(96, {Bytes8{0x81}})},
      {"SMPTE division", Smf(0xE728, {Track({{0, NoteOn(60)}})})},
      {"division 0", Smf(0, {Track({{0, NoteOn(60)}})})},
      {"header cut off", Bytes8(good.begin(), good.begin() + 10)},
      {"data byte without running status", Smf(96, {Bytes8{0x00, 0x3C, 0x64}})},
      {"meta event longer than its track", Smf(96, {Bytes8{0x00, 0xFF, 0x01, 0x40, 'a'}})},
  };
  // Each case needs its own player, as one that has loaded a file refuses another Load.
  for (const Case& c : cases) {
    CMIDI midi;
    EXPECT_FALSE(midi.Load(c.image.data(), static_cast<DWORD>(c.image.size()), nullptr)) << c.what;
  }
  CMIDI midi;
  EXPECT_TRUE(midi.Load(good.data(), static_cast<DWORD>(good.size()), nullptr));
  EXPECT_FALSE(midi.Load(good.data(), static_cast<DWORD>(good.size()), nullptr)) << "a second load";
}

// At equal ticks the lower track goes first. Note 62 at tick 10 follows note 71 at tick 5, so its
// delta becomes 5 instead of the 10 in its own track.
TEST_F(PlayerTest, MergesTracksInTickOrderWithRunningStatus) {
  // Track 0: note 60 at 0, running-status note 62 at 10. Track 1: note 70 at 0 and at 5.
  const Bytes8 file = Smf(96, {Track({{0, NoteOn(60)}, {10, {0x3E, 0x64}}}),
                               Track({{0, NoteOn(70)}, {5, NoteOn(71)}})});
  CMIDI midi;
  ASSERT_TRUE(midi.Load(file.data(), static_cast<DWORD>(file.size()), nullptr));
  EXPECT_EQ(midi.GetTrackCount(), 2);
  std::vector<StreamEvent> all = EventsOf(midi, 0);
  for (const StreamEvent& e : EventsOf(midi, 1)) all.push_back(e);
  ASSERT_EQ(all.size(), 4u);
  // Status is in the low byte, then key, then velocity: 0x643E90 is key 0x3E with the 0x90 that
  // running status left out of the file.
  const StreamEvent expected[] = {
      {0, 0, 0x643C90}, {0, 0, 0x644690}, {5, 0, 0x644790}, {5, 0, 0x643E90}};
  for (size_t i = 0; i < all.size(); ++i) {
    EXPECT_EQ(all[i].delta, expected[i].delta) << i;
    EXPECT_EQ(all[i].event, expected[i].event) << i;
  }
}

TEST_F(PlayerTest, TempoEventsAreWrittenAndATempoOfZeroIsIgnored) {
  const Bytes8 file = Smf(96, {Track({{0, Tempo(0)}, {0, Tempo(400000)}, {96, NoteOn(60)}})});
  CMIDI midi;
  ASSERT_TRUE(midi.Load(file.data(), static_cast<DWORD>(file.size()), nullptr));
  const std::vector<StreamEvent> events = EventsOf(midi, 0);
  ASSERT_EQ(events.size(), 2u);
  // The top byte marks a tempo event and the low 24 bits hold the microseconds per beat.
  EXPECT_EQ(events[0].event, 400000u | (MEVT_TEMPO << 24));
  EXPECT_EQ(events[1].delta, 96u);
  EXPECT_EQ(midi.GetTempo(), 400000u);
}

// The notes lie at ticks 0, 96, 192 and 288: 96 is the first past the start, 192 is the one more,
// and 288 waits for buffer 1.
TEST_F(PlayerTest, WithoutATempoABufferClosesAfterItsWindowIsCrossed) {
  // No tempo: the window is 0 ticks, so the buffer takes the events up to the first one
  // past its first tick, and one more.
  const Bytes8 file =
      Smf(96, {Track({{0, NoteOn(60)}, {96, NoteOn(61)}, {96, NoteOn(62)}, {96, NoteOn(63)}})});
  CMIDI midi;
  ASSERT_TRUE(midi.Load(file.data(), static_cast<DWORD>(file.size()), nullptr));
  EXPECT_EQ(EventsOf(midi, 0).size(), 3u);
  ASSERT_EQ(EventsOf(midi, 1).size(), 1u);
  EXPECT_EQ(EventsOf(midi, 1)[0].delta, 96u) << "the held-back event keeps its delta";
}

TEST_F(PlayerTest, SkippedEventsKeepTheTimeline) {
  // A text meta event between two notes must not swallow the time before it.
  const Bytes8 file = Smf(96, {Track({{0, NoteOn(60)}, {40, {0xFF, 0x01, 0x01, 'x'}}, {8, NoteOn(61)}})});
  CMIDI midi;
  ASSERT_TRUE(midi.Load(file.data(), static_cast<DWORD>(file.size()), nullptr));
  const std::vector<StreamEvent> events = EventsOf(midi, 0);
  ASSERT_EQ(events.size(), 2u);
  // 40 ticks before the text plus 8 after it.
  EXPECT_EQ(events[1].delta, 48u);
}

TEST_F(PlayerTest, VolumeControllerCallsBackAndSetsTheChannelVolume) {
  const Bytes8 file = Smf(96, {Track({{0, {0xB3, 0x07, 0x7F}}})});
  CMIDI midi;
  ASSERT_TRUE(midi.Load(file.data(), static_cast<DWORD>(file.size()), nullptr));
  const std::vector<StreamEvent> events = EventsOf(midi, 0);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_TRUE(events[0].event & MEVT_F_CALLBACK);
  // Controller 7 on channel 3 with value 127, packed with the status byte 0xB3 lowest.
  MIDIEVENT e{0, 0, 0x7F07B3, {0}};
  midi.OnPositionCallback(&e);
  EXPECT_EQ(midi.GetChannelVolume(3), 100);
  e.dwEvent = 0x3F07B3;
  midi.OnPositionCallback(&e);
  // The volume is a percentage rounded down: 63 * 100 / 127 is 49.6, so 49.
  EXPECT_EQ(midi.GetChannelVolume(3), 49);
}

TEST_F(PlayerTest, StopRewindsBeforeTheStreamReopens) {
  // Enough events for several buffers; the merge is moved on as refills would.
  Bytes8 track;
  // Keys repeat after 100 notes, so the first events of two nearby buffers differ and show how far
  // the merge has moved.
  for (int i = 0; i < 300; ++i) {
    Bytes8 d = Vlq(i == 0 ? 0 : 1);
    track.insert(track.end(), d.begin(), d.end());
    Bytes8 n = NoteOn(static_cast<uint8_t>(i % 100));
    track.insert(track.end(), n.begin(), n.end());
  }
  // The track is put together without Track(), so it needs its own end-of-track event.
  for (uint8_t b : {0x00, 0xFF, 0x2F, 0x00}) track.push_back(b);
  const Bytes8 file = Smf(96, {track});
  CMIDI midi;
  ASSERT_TRUE(midi.Load(file.data(), static_cast<DWORD>(file.size()), nullptr));
  const DWORD first = EventsOf(midi, 0)[0].event;
  // Overwrites buffer 0 with later events; without this the check after Stop would pass even if
  // nothing were rewound.
  EXPECT_EQ(midi.Fill(false, 0), MIDI_FILL_OK);
  EXPECT_NE(EventsOf(midi, 0)[0].event, first);
  ASSERT_TRUE(midi.Stop(TRUE));
  EXPECT_EQ(EventsOf(midi, 0)[0].event, first) << "the reopened stream starts at the beginning";
}

TEST_F(PlayerTest, PlaysOnTheClockFollowsTempoChangesAndEnds) {
  // Division 96: at the default 500000 us a beat lasts 500 ms; then 250 ms a beat.
  const Bytes8 file =
      Smf(96, {Track({{96, NoteOn(60)}, {0, Tempo(250000)}, {96, NoteOn(62)}, {96, {0x80, 62, 0}}})});
  CMIDI midi;
  ASSERT_TRUE(midi.Load(file.data(), static_cast<DWORD>(file.size()), nullptr));
  const int64_t start = port::ClockNowMs();
  ASSERT_TRUE(midi.Play(FALSE));
  std::vector<port::MidiMessage> heard;
  // Adds the new messages to heard and returns the total, which never shrinks, as WaitFor
  // requires.
  auto take = [&] {
    for (auto& m : port::TakeMidiMessages()) heard.push_back(m);
    return heard.size();
  };
  // The old messages are taken before the clock moves, so a larger total can only come from this
  // step. The steps match 96 ticks at 500000 us, then twice 96 ticks at 250000 us.
  for (int64_t step : {500, 250, 250}) {
    const size_t before = take();
    port::AdvanceClock(step);
    ASSERT_TRUE(WaitFor([&] { return take() > before; })) << "after " << step << " ms";
  }
  ASSERT_EQ(heard.size(), 3u);
  EXPECT_EQ(heard[0].message, 0x643C90u);
  EXPECT_EQ(heard[0].timeMs - start, 500);
  EXPECT_EQ(heard[1].timeMs - start, 750);
  EXPECT_EQ(heard[2].timeMs - start, 1000);
  ASSERT_TRUE(WaitFor([&] { return !midi.IsPlaying(); })) << "the tune ends";
  EXPECT_EQ(midi.GetState(), MIDI_STATE_STOPPED);
  // Played again, it starts from the beginning on a reopened stream.
  ASSERT_TRUE(midi.Play(FALSE));
  EXPECT_TRUE(midi.IsPlaying());
  // One beat at the default tempo, enough to reach the first note again.
  port::AdvanceClock(500);
  ASSERT_TRUE(WaitFor([&] { return take() > 3; }));
  EXPECT_EQ(heard[3].message, 0x643C90u);
  midi.Stop(FALSE);
}
