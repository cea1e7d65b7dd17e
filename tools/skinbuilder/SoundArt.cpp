// Sounds: short synthesised effects (WAV), the background tune (MIDI) and the spoken
// Mandarin voices (espeak-ng, encoded to OGG by oggenc, kept in a cache keyed by text).
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

#include "tools/skinbuilder/Look.h"
#include "tools/skinbuilder/SoundCodec.h"

// Handed to posix_spawnp so that the speech and encoder programs inherit this process's
// environment.
extern char** environ;

namespace skin {
namespace {

enum Wave { kSine, kSquare, kNoise, kBell };

// Pitch glides linearly from fromHz to toHz over the length; kNoise ignores both. Presets fill the
// fields by position, so their order here must not change.
struct Tone {
  double startMs, lengthMs, fromHz, toHz;
  Wave wave;
  double volume;
};

// Adds one tone: a short attack, then an exponential decay over its length.
void AddTone(std::vector<float>& out, const Tone& t, uint32_t& noise) {
  const size_t start = static_cast<size_t>(t.startMs * kSampleRate / 1000);
  const size_t length = static_cast<size_t>(t.lengthMs * kSampleRate / 1000);
  // The buffer only grows, padded with silence. Tones are added to what is there, so they may
  // overlap and come in any order.
  if (out.size() < start + length) out.resize(start + length, 0.0f);
  double phase = 0;
  for (size_t i = 0; i < length; ++i) {
    const double at = static_cast<double>(i) / length;
    const double hz = t.fromHz + (t.toHz - t.fromHz) * at;
    // Phase is summed sample by sample from the current pitch, which keeps the wave continuous
    // while the pitch glides.
    phase += 2 * M_PI * hz / kSampleRate;
    double v = 0;
    switch (t.wave) {
      case kSine: v = std::sin(phase); break;
      case kSquare: v = std::sin(phase) > 0 ? 0.6 : -0.6; break;
      // The overtones at 2.76 and 5.4 times the pitch are not whole multiples, which gives the
      // metallic ring. The sum can reach 1.75 before the volume is applied.
      case kBell: v = std::sin(phase) + 0.5 * std::sin(phase * 2.76) + 0.25 * std::sin(phase * 5.4); break;
      case kNoise:
        // A linear congruential generator that wraps at 32 bits. Its top 24 bits are scaled to the
        // range from -1 up to, but not including, 1.
        noise = noise * 1664525 + 1013904223;
        v = (static_cast<double>(noise >> 8) / (1 << 24)) * 2 - 1;
        break;
    }
    // The level rises from zero over the first 4 ms, so a tone starts without an audible click.
    const double attack = std::min(1.0, i / (kSampleRate * 0.004));
    // At the end of the tone the level is down to about e^-5, or 0.7 percent, and for bells e^-4,
    // or 1.8 percent.
    const double decay = std::exp(-at * (t.wave == kBell ? 4.0 : 5.0));
    out[start + i] += static_cast<float>(v * t.volume * attack * decay);
  }
}

// Returns the tones of a named effect; an empty list means the name is unknown, which MakeEffect
// reports as an error.
std::vector<Tone> Preset(const std::string& name) {
  if (name == "tick") return {{0, 40, 2200, 2000, kSine, 0.35}};
  if (name == "click") return {{0, 25, 0, 0, kNoise, 0.3}, {0, 60, 1300, 900, kSine, 0.35}};
  if (name == "select") return {{0, 50, 1600, 1800, kSine, 0.3}};
  if (name == "call") return {{0, 180, 660, 660, kSine, 0.4}, {200, 180, 880, 880, kSine, 0.4},
                              {400, 180, 660, 660, kSine, 0.4}, {600, 200, 880, 880, kSine, 0.4}};
  if (name == "ahoo") return {{0, 250, 420, 820, kSine, 0.45}, {250, 250, 820, 520, kSine, 0.45}};
  if (name == "rise") return {{0, 160, 660, 660, kBell, 0.3}, {140, 160, 880, 880, kBell, 0.3},
                              {280, 300, 1100, 1100, kBell, 0.3}};
  if (name == "chime") return {{0, 300, 880, 880, kBell, 0.3}, {180, 400, 1320, 1320, kBell, 0.3}};
  if (name == "chime2") return {{0, 300, 1046, 1046, kBell, 0.3}, {180, 400, 784, 784, kBell, 0.3}};
  if (name == "bell") return {{0, 900, 660, 660, kBell, 0.4}};
  if (name == "fanfare") return {{0, 220, 523, 523, kSquare, 0.25}, {220, 220, 659, 659, kSquare, 0.25},
                                 {440, 220, 784, 784, kSquare, 0.25}, {660, 400, 1046, 1046, kSquare, 0.3}};
  if (name == "victory") return {{0, 250, 523, 523, kSquare, 0.25}, {250, 250, 784, 784, kSquare, 0.25},
                                 {500, 250, 659, 659, kSquare, 0.25}, {750, 250, 880, 880, kSquare, 0.25},
                                 {1000, 500, 1046, 1046, kSquare, 0.3}};
  if (name == "jingle") return {{0, 300, 784, 784, kBell, 0.3}, {250, 300, 988, 988, kBell, 0.3},
                                {500, 300, 1175, 1175, kBell, 0.3}, {750, 700, 1568, 1568, kBell, 0.3}};
  if (name == "tap") return {{0, 30, 0, 0, kNoise, 0.45}, {0, 80, 320, 180, kSine, 0.5}};
  if (name == "softtap") return {{0, 20, 0, 0, kNoise, 0.25}, {0, 60, 420, 260, kSine, 0.35}};
  if (name == "de") return {{0, 20, 2600, 2600, kSine, 0.2}};
  if (name == "sweep") return {{0, 300, 0, 0, kNoise, 0.15}, {0, 300, 400, 1600, kSine, 0.15}};
  if (name == "dice" || name == "shuffle" || name == "lay") {
    std::vector<Tone> taps;
    const int count = name == "lay" ? 4 : 9;
    const double gap = name == "lay" ? 90 : 65;
    // Noise knocks come at a steady gap plus 0, 7 or 14 ms in turn, so they sound less mechanical.
    // For "dice", knock 4 starts at 4 * 65 + 7 = 267 ms.
    for (int i = 0; i < count; ++i)
      taps.push_back({i * gap + (i % 3) * 7, 45, 0, 0, kNoise, name == "dice" ? 0.35 : 0.25});
    // A pitched tap lies under each knock without the shift, each starting 20 Hz lower than the
    // one before: for nine taps from 520 down to 360 Hz, all falling to 300.
    for (int i = 0; i < count; ++i) taps.push_back({i * gap, 60, 520.0 - i * 20, 300, kSine, 0.3});
    return taps;
  }
  return {};
}

bool MakeEffect(const ManifestEntry& e, const BuildContext&, Asset& out, std::string& error) {
  const std::vector<Tone> tones = Preset(e.Arg("preset"));
  if (tones.empty()) {
    error = "unknown sound preset " + e.Arg("preset");
    return false;
  }
  std::vector<float> samples;
  // The fixed seed makes the same preset give the same samples on every build. The state carries
  // over from tone to tone, so two noise tones in one effect differ.
  uint32_t noise = 7;
  for (const Tone& t : tones) AddTone(samples, t, noise);
  out.extension = ".wav";
  out.bytes = EncodeWav(samples);
  return true;
}

// A calm, loopable pentatonic tune on a plucked string with a soft pad underneath.
bool MakeTune(const ManifestEntry&, const BuildContext&, Asset& out, std::string&) {
  MidiSong song;
  song.microsecondsPerQuarter = 600000;
  song.programs[0] = 107;  // koto
  song.programs[1] = 89;   // warm pad
  static const int kMelody[] = {64, 67, 69, 72, 69, 67, 64, 62, 60, 62, 64, 67, 64, 62, 60, 57,
                                60, 62, 64, 67, 69, 67, 64, 62, 64, 67, 69, 72, 74, 72, 69, 67};
  static const int kChords[] = {48, 45, 43, 48, 45, 43, 41, 43};
  const int q = song.ticksPerQuarter;
  // One note per quarter, so 32 notes last 32 * 0.6 = 19.2 seconds. Each is released 40 ticks
  // early, leaving a gap before the next.
  for (int i = 0; i < 32; ++i) song.notes.push_back({i * q, q - 40, kMelody[i], 80, 0});
  // Eight chords of four quarters each span the same 32 quarters as the melody, so both parts end
  // together for the loop. The second note lies seven semitones higher, a fifth: 48 goes with 55.
  for (int i = 0; i < 8; ++i) {
    song.notes.push_back({i * 4 * q, 4 * q - 20, kChords[i], 50, 1});
    song.notes.push_back({i * 4 * q, 4 * q - 20, kChords[i] + 7, 45, 1});
  }
  out.extension = ".mid";
  out.bytes = EncodeMidi(song);
  return true;
}

// Looks for an executable in each PATH folder, or in /usr/bin and /bin when PATH is not set.
bool OnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "/usr/bin:/bin");
  std::string dir;
  while (std::getline(dirs, dir, ':'))
    if (access((dir + "/" + program).c_str(), X_OK) == 0) return true;
  return false;
}

// Runs a program with an argument vector (never through a shell); true on exit code 0.
bool Run(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  // The pointers refer to the strings in args, which must stay alive and unchanged until the spawn
  // returns.
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  // posix_spawnp searches PATH for the program and returns an error number instead of setting
  // errno.
  const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return false;
  int status = 0;
  // A signal can interrupt the wait, so it is repeated on EINTR; giving up would leave the child
  // unreaped and its status unknown.
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool ReadAll(const std::string& path, std::vector<uint8_t>& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  // An empty file counts as a failed read, so MakeVoice treats an empty cache file as a miss.
  return !out.empty();
}

// Names the cache files. Changing either constant renames them all, and every voice is then spoken
// again.
uint64_t Fnv1a(const std::string& text) {
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : text) h = (h ^ c) * 1099511628211ull;
  return h;
}

// A spoken word or phrase: "say" is the text, "voice" female or male.
bool MakeVoice(const ManifestEntry& e, const BuildContext& ctx, Asset& out, std::string& error) {
  const bool female = e.Arg("voice") == "female";
  const std::string voice = female ? "cmn+f3" : "cmn+m3";
  const std::string pitch = female ? "70" : "35", speed = e.Arg("speed", "150");
  const std::string say = e.Arg("say");
  if (say.empty()) {
    error = "a voice needs a text to say";
    return false;
  }
  char hex[17];
  // The hash covers voice, pitch, speed and text, so changing one of them selects another file.
  // Options such as the oggenc quality are not in it; raise "v1" when they change, or old
  // recordings keep being used.
  std::snprintf(hex, sizeof hex, "%016llx",
                static_cast<unsigned long long>(Fnv1a("v1|" + voice + "|" + pitch + "|" + speed + "|" + say)));
  const std::string cached = ctx.cacheDir + "/voice-" + hex + ".ogg";
  out.extension = ".ogg";
  // The cache is tried before the tools are looked for, so a build with all voices cached needs
  // neither program.
  if (ReadAll(cached, out.bytes)) return true;

  // Checked once per process, with the initialisation guarded by the language when several workers
  // arrive together. Tools installed during a run are not noticed.
  static const bool tools = OnPath("espeak-ng") && OnPath("oggenc");
  if (!tools) {
    error = "espeak-ng and oggenc are needed for the voices (scripts/setup installs espeak-ng and vorbis-tools)";
    return false;
  }
  mkdir(ctx.cacheDir.c_str(), 0755);
  std::ostringstream tid;
  tid << std::this_thread::get_id();
  // The thread id keeps workers apart when two entries speak the same text and so share the same
  // hash.
  const std::string wav = ctx.cacheDir + "/tmp-" + hex + "-" + tid.str() + ".wav";
  const std::string ogg = ctx.cacheDir + "/tmp-" + hex + "-" + tid.str() + ".ogg";
  const bool ok = Run({"espeak-ng", "-b", "1", "-v", voice, "-p", pitch, "-s", speed, "-w", wav, say}) &&
                  Run({"oggenc", "-Q", "-q", "2", "-o", ogg, wav});
  std::remove(wav.c_str());
  // The rename stays within one folder, so another worker sees either no cached file or a complete
  // one. If two workers made the same voice, the later rename simply replaces the earlier file.
  if (!ok || std::rename(ogg.c_str(), cached.c_str()) != 0 || !ReadAll(cached, out.bytes)) {
    std::remove(ogg.c_str());
    error = "espeak-ng or oggenc failed for \"" + say + "\"";
    return false;
  }
  return true;
}

}  // namespace

// Registers the makers under the names that a manifest entry's look must match for MakeAsset to
// find them.
void AddSoundLooks(LookTable& t) {
  t.files["effect"] = MakeEffect;
  t.files["tune"] = MakeTune;
  t.files["voice"] = MakeVoice;
}

}  // namespace skin
