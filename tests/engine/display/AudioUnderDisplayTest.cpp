// Sound through the real devices while the SDL display runs: this program runs itself
// again under a virtual X server with SDL's dummy audio driver, and there the engine's
// music module plays a WAV effect and an OGG voice of the skin through SDL2_mixer and a
// MIDI tune through the sequencer into FluidSynth, each to its end message.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/CMIDI.h"
#include "engine/MusicModule.h"
#include "engine/ObjectModule.h"
#include "engine/ResourceModule.h"
#include "engine/TarvexWnd.h"
#include "port/audio/midi_synth.h"
#include "port/port_audio.h"
#include "port/win32.h"
#include "tests/engine/support/SceneFixture.h"
#include "tests/engine/support/SoundFixture.h"
#include "tests/engine/support/XvfbProgram.h"
#include "tests/common/MessagePump.h"

using namespace Tarvex;

namespace {

using testcommon::PumpUntil;

// Set in the environment of the run under the virtual server.
constexpr const char* kInnerRunSetting = "MJ_TEST_AUDIO_UNDER_DISPLAY";
constexpr DWORD kEnd = 80000061;

bool IsInnerRun() {
  const char* v = std::getenv(kInnerRunSetting);
  return v && std::strcmp(v, "1") == 0;
}

std::string ThisTestsName() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  return std::string(info->test_suite_name()) + "." + info->name();
}

void PlayEveryKindOfSound() {
  CTarvexWnd wnd;
  const RECT rect = {0, 0, 320, 240};
  ASSERT_TRUE(wnd.CreateWnd("audio", WS_POPUP | WS_VISIBLE, 0, rect, nullptr));
  ASSERT_NE(wnd.StartEngine(nullptr, nullptr), 0u);
  GameCore* core = wnd.GetGameCore();
  auto* resources = dynamic_cast<ResourceModule*>(core->FindModule(MODULE_RESOURCE));
  auto* objects = dynamic_cast<ObjectModule*>(core->FindModule(MODULE_OBJECT));
  auto* music = dynamic_cast<MusicModule*>(core->FindModule(MODULE_MUSIC));
  ASSERT_TRUE(resources && objects && music);
  if (port::IsNullAudio()) {
    wnd.DestroyWindow();
    GTEST_SKIP() << "SDL's audio does not open here";
  }
  EXPECT_FALSE(port::audio::ProcessSynth().IsNull()) << "FluidSynth with the General MIDI sound font";

  const std::string skins = (xvfb::BuildBinFolder() / "skins").string();
  ASSERT_GT(resources->AddPack((skins + "/common.vor").c_str()), 0);
  ASSERT_GT(resources->AddPack((skins + "/female_sound_auto.vor").c_str()), 0);
  // Half a second of one note: the skin's own tune lasts too long for a test.
  const tarvex_test::Bytes8 tune =
      tarvex_test::Smf(96, {tarvex_test::Track({{0, {0x90, 60, 100}}, {96, {0x80, 60, 0}}})});
  auto* bytes = new uint8_t[tune.size()];
  std::memcpy(bytes, tune.data(), tune.size());
  resources->AddMemory("ShortTune.mid", bytes, static_cast<uint32_t>(tune.size()));

  auto* probe = new tarvex_test::Probe;
  objects->AddObject(probe, nullptr);
  const char* const sounds[] = {"SndHi", "female_1", "ShortTune"};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(sounds[i]);
    const TARVEX_MSG end = MakeTarvexMsg(probe->GetId(), kEnd, i);
    const DWORD channel = music->PlaySoundByName(sounds[i], 1, &end);
    const bool midi = i == 2;
    if (midi) {
      ASSERT_NE(music->GetMidiPlayer(), nullptr);
      EXPECT_TRUE(music->GetMidiPlayer()->IsPlaying());
    } else {
      ASSERT_NE(channel, 0u);
      EXPECT_TRUE(music->IsPlaying(channel));
    }
    EXPECT_TRUE(PumpUntil([&] { return probe->Count(kEnd) == i + 1; }, 5000)) << "played to its end";
    if (midi) {
      EXPECT_FALSE(music->GetMidiPlayer()->IsPlaying()) << "the sequencer is past the last note";
    }
  }
  wnd.DestroyWindow();
}

TEST(AudioUnderDisplay, WaveOggAndMidiPlayToTheirEndOnTheRealDevices) {
  if (IsInnerRun()) return PlayEveryKindOfSound();
  if (!xvfb::XvfbProgram::Available()) GTEST_SKIP() << "no virtual X server (xvfb-run, Xvfb) on this machine";
  xvfb::XvfbProgram run;
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  ASSERT_TRUE(run.Start({self, "--gtest_filter=" + ThisTestsName()}, {{kInnerRunSetting, "1"},
                                                                       {"PORT_DISPLAY", "sdl"},
                                                                       {"PORT_AUDIO", "sdl"},
                                                                       {"SDL_AUDIODRIVER", "dummy"}}));
  const std::optional<int> status = run.Wait(30000);
  if (run.ServerFailed()) GTEST_SKIP() << "no X server could be started:\n" << run.Output();
  ASSERT_TRUE(status.has_value()) << "the run did not end within its bound:\n" << run.Output();
  const std::string output = run.Output();
  if (output.find("[  SKIPPED ] " + ThisTestsName()) != std::string::npos) GTEST_SKIP() << output;
  EXPECT_EQ(*status, 0) << output;
  EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
}

}  // namespace
