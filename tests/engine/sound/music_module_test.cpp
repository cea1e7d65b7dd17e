// The music module against the null audio device: play records, repeats, end messages,
// mute, volume, restarts and unloading.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "engine/CMIDI.h"
#include "engine/MusicModule.h"
#include "engine/ResourceModule.h"
#include "engine/support/SceneFixture.h"
#include "engine/support/SoundFixture.h"

using namespace Tarvex;
using namespace tarvex_test;

namespace {

// Drives MusicModule through whole engine frames and checks it from two sides: the calls and
// volumes recorded by the null audio device, and the end messages that reach a probe object in the
// scene. A play request may carry an end message, and the module delivers it when the record of
// that play ends, by finishing, stopping, restarting or unloading. Streams do not end by
// themselves here, so a test calls FinishAudioChannel and then Run, which lets the module notice
// and deliver.
constexpr DWORD kEnd = 80000033;

class MusicTest : public SceneTest {
 protected:
  void SetUp() override {
    // The base class creates the core and loads the object module, so it has to run before
    // anything uses core.
    SceneTest::SetUp();
    ASSERT_EQ(core->LoadModule(new ResourceModule, true, true), TARVEX_RETURN_OK);
    ASSERT_EQ(core->LoadModule(new MusicModule, true, false), TARVEX_RETURN_OK);
    resources = static_cast<ResourceModule*>(core->FindModule(MODULE_RESOURCE));
    music = static_cast<MusicModule*>(core->FindModule(MODULE_MUSIC));
    AddSound("SndHi.wav", WaveImage());
    AddSound("SndHit.ogg", Bytes8{'O', 'g', 'g', 'S', 0, 2, 0, 0});
    // The only note is 960 ticks in, ten beats or 5 s at the default tempo, so the tune outlasts
    // the time each test runs.
    AddSound("Tune.mid", Smf(96, {Track({{960, {0x90, 60, 100}}})}));
    probe = AddProbe(0, 0, 10, 10);
    // Clears the record so that tests count only their own calls.
    port::TakeAudioCalls();
  }

  void AddSound(const char* name, const Bytes8& bytes) {
    // Registers a heap copy, because the vectors passed in are temporaries and would be gone by
    // the time the sound is played.
    auto* data = new uint8_t[bytes.size()];
    std::memcpy(data, bytes.data(), bytes.size());
    resources->AddMemory(name, data, static_cast<uint32_t>(bytes.size()));
  }
  // The tag arrives as nParam1 and tells apart the end messages of two plays.
  TARVEX_MSG EndMsg(intptr_t tag = 0) { return MakeTarvexMsg(probe->GetId(), kEnd, tag); }
  static int CountCalls(const std::vector<port::AudioCall>& calls, const char* name) {
    return static_cast<int>(std::count_if(calls.begin(), calls.end(), [&](auto& c) { return c.name == name; }));
  }

  ResourceModule* resources = nullptr;
  MusicModule* music = nullptr;
  Probe* probe = nullptr;
};

}  // namespace

TEST_F(MusicTest, RepeatCountPlaysThatOftenThenDeliversTheEndMessageOnce) {
  const TARVEX_MSG end = EndMsg();
  // Registered as SndHi.wav, the sound is found with a folder in front and, in other tests,
  // without its extension.
  const DWORD channel = music->PlaySoundByName("sounds\\SndHi.wav", 2, &end);
  ASSERT_NE(channel, 0u);
  // The wave lasts only 10 ms (80 samples at 8000 Hz), yet it must still count as playing after
  // 300 ms, as nothing has finished the channel.
  Run(300);
  EXPECT_EQ(probe->Count(kEnd), 0) << "still playing";
  port::FinishAudioChannel(channel);
  Run(150);
  EXPECT_TRUE(music->IsPlaying(channel)) << "started a second time";
  EXPECT_EQ(probe->Count(kEnd), 0);
  port::FinishAudioChannel(channel);
  Run(150);
  EXPECT_EQ(probe->Count(kEnd), 1);
  EXPECT_EQ(music->GetPlayingCount(), 0u);
  const auto calls = port::TakeAudioCalls();
  // The repeat reuses the open stream: one create, two plays.
  EXPECT_EQ(CountCalls(calls, "StreamCreateFile"), 1);
  EXPECT_EQ(CountCalls(calls, "Play"), 2);
}

TEST_F(MusicTest, RepeatZeroGoesOnUntilStoppedAndStopDeliversTheEndMessage) {
  const TARVEX_MSG end = EndMsg();
  const DWORD channel = music->PlaySoundByName("SndHi", 0, &end);
  for (int i = 0; i < 3; ++i) {
    port::FinishAudioChannel(channel);
    Run(150);
    EXPECT_TRUE(music->IsPlaying(channel));
  }
  music->Stop(channel);
  Run(50);
  EXPECT_EQ(probe->Count(kEnd), 1);
  EXPECT_FALSE(music->IsPlaying(channel));
}

TEST_F(MusicTest, StopAllDeliversEveryEndMessage) {
  const TARVEX_MSG a = EndMsg(1), b = EndMsg(2);
  music->PlaySoundByName("SndHi", 1, &a);
  // Stopping with repeats still to go gives one end message, not one for each repeat.
  music->PlaySoundByName("SndHit", 3, &b);
  music->StopAll();
  Run(50);
  ASSERT_EQ(probe->Count(kEnd), 2);
  EXPECT_EQ(music->GetPlayingCount(), 0u);
}

TEST_F(MusicTest, MutedRequestsDoNothing) {
  music->SetMute(true);
  EXPECT_EQ(music->PlaySoundByName("SndHi", 1, nullptr), 0u);
  // Unloading while muted must not reach the device either; the sound still plays once the mute is
  // off.
  music->UnloadSound("SndHi");
  EXPECT_TRUE(port::TakeAudioCalls().empty());
  music->SetMute(false);
  EXPECT_NE(music->PlaySoundByName("SndHi", 1, nullptr), 0u);
}

TEST_F(MusicTest, MissingOrUndecodableSoundsPlayNothing) {
  // This one is found by name but has no RIFF mark, so it fails at decoding rather than at lookup.
  AddSound("Noise.wav", Bytes8{'j', 'u', 'n', 'k', 0, 0, 0, 0, 0, 0, 0, 0});
  EXPECT_EQ(music->PlaySoundByName("NoSuchSound", 1, nullptr), 0u);
  EXPECT_EQ(music->PlaySoundByName("Noise", 1, nullptr), 0u);
  EXPECT_EQ(music->GetPlayingCount(), 0u);
}

// The second request replaces the first one's record, so the first end message is sent at the
// restart and the second when the channel finishes.
TEST_F(MusicTest, PlayingAStoredSoundAgainRestartsItWithOneRecord) {
  const TARVEX_MSG first = EndMsg(1), second = EndMsg(2);
  const DWORD channel = music->PlaySoundByName("SndHi", 1, &first);
  EXPECT_EQ(music->PlaySoundByName("SndHi", 1, &second), channel) << "the stream is kept";
  EXPECT_EQ(music->GetPlayingCount(), 1u);
  const auto calls = port::TakeAudioCalls();
  ASSERT_EQ(CountCalls(calls, "Play"), 2);
  for (auto& c : calls)
    if (c.name == "Play") EXPECT_EQ(c.flag, 1u) << "played from the beginning";
  port::FinishAudioChannel(channel);
  Run(150);
  ASSERT_EQ(probe->Count(kEnd), 2) << "the cut-short play and the second one end once each";
  EXPECT_EQ(probe->events.back().nParam1, 2);
}

TEST_F(MusicTest, VolumesScaleThisProgramsChannels) {
  const DWORD channel = music->PlaySoundByName("SndHi", 1, nullptr);
  EXPECT_FLOAT_EQ(music->GetVolume(), 1.0f);
  music->SetVolume(0.5f);
  EXPECT_FLOAT_EQ(music->GetVolume(), 0.5f);
  EXPECT_TRUE(music->SetChannelAttribute(channel, AUDIO_ATTRIB_VOL, 0.5));
  // The device gets the product of both volumes, 0.5 * 0.5.
  EXPECT_FLOAT_EQ(port::GetAudioChannelVolume(channel), 0.25f);
}

TEST_F(MusicTest, MidiResourcesPlayOnTheMidiPlayerAsChannelZero) {
  // Zero is also what a failed or muted request returns, so the lines below check that the tune
  // really plays.
  EXPECT_EQ(music->PlaySoundByName("Tune", 0, nullptr), 0u);
  ASSERT_NE(music->GetMidiPlayer(), nullptr);
  EXPECT_TRUE(music->IsPlaying(0));
  EXPECT_EQ(music->GetPlayingCount(), 1u);
}

TEST_F(MusicTest, UnloadingLeavesTheMusicAloneUnlessItIsTheTune) {
  music->PlaySoundByName("Tune", 0, nullptr);
  // With repeat 0 the sound would go on for good, so its end message can only come from the
  // unloading.
  const TARVEX_MSG end = EndMsg();
  const DWORD channel = music->PlaySoundByName("SndHi", 0, &end);
  music->UnloadSound("NeverPlayed");
  EXPECT_TRUE(music->IsPlaying(0)) << "an unknown name keeps the music";
  music->UnloadSound("SndHi");
  Run(150);
  EXPECT_EQ(probe->Count(kEnd), 1) << "the unloaded sound's record went with its end message";
  EXPECT_EQ(music->GetPlayingCount(), 1u);
  EXPECT_FALSE(music->IsPlaying(channel));
  EXPECT_TRUE(music->IsPlaying(0));
  music->UnloadSound("Tune");
  EXPECT_EQ(music->GetMidiPlayer(), nullptr);
}

TEST_F(MusicTest, StoppedMusicStaysStopped) {
  music->PlaySoundByName("Tune", 0, nullptr);
  music->Stop(0);
  // Gives the module 60 frames in which it could wrongly start the endless tune again.
  Run(300);
  EXPECT_FALSE(music->IsPlaying(0));
  EXPECT_EQ(music->GetPlayingCount(), 0u);
}
