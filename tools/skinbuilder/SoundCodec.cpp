/*
 * Encodes float samples as a WAV file and a note list as a MIDI file, both in memory. Bytes are
 * appended in file order: WAV numbers go lowest byte first through Put, MIDI numbers highest byte
 * first through PutBig, and MIDI delta times through PutVarLen. Sizes stand before their content,
 * so the WAV size is computed from the sample count, and the MIDI track is built in its own buffer
 * first.
 */
#include "tools/skinbuilder/SoundCodec.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace skin {
namespace {

void Put(std::vector<uint8_t>& b, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void PutBig(std::vector<uint8_t>& b, uint32_t v, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
// Collects groups of 7 bits from the low end, then writes them in reverse; every byte but the last
// carries 0x80. 480 becomes 0x83 0x60, and 32 bits need at most the five bytes of tmp.
void PutVarLen(std::vector<uint8_t>& b, uint32_t v) {
  uint8_t tmp[5];
  int n = 0;
  tmp[n++] = v & 0x7f;
  while (v >>= 7) tmp[n++] = static_cast<uint8_t>((v & 0x7f) | 0x80);
  while (n) b.push_back(tmp[--n]);
}

}  // namespace

std::vector<uint8_t> EncodeWav(const std::vector<float>& samples) {
  std::vector<uint8_t> out;
  const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
  out.insert(out.end(), {'R', 'I', 'F', 'F'});
  // The size leaves out the first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8 for the
  // data header make 36.
  Put(out, 36 + dataBytes, 4);
  out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  Put(out, 16, 4);
  Put(out, 1, 2);  // PCM
  Put(out, 1, 2);  // mono
  Put(out, kSampleRate, 4);
  Put(out, kSampleRate * 2, 4);
  Put(out, 2, 2);
  Put(out, 16, 2);
  out.insert(out.end(), {'d', 'a', 't', 'a'});
  Put(out, dataBytes, 4);
  for (float s : samples) {
    // Overlapping tones can add up past 1, so the clamp must come before the cast: 1.5 becomes
    // 32767 and does not wrap to a negative value.
    const auto v = static_cast<int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767));
    Put(out, static_cast<uint16_t>(v), 2);
  }
  return out;
}

std::vector<uint8_t> EncodeMidi(const MidiSong& song) {
  struct Event {
    int tick;
    int order;  // note-offs before note-ons at the same tick
    uint8_t bytes[3];
  };
  std::vector<Event> events;
  for (const MidiNote& n : song.notes) {
    const auto ch = static_cast<uint8_t>(n.channel & 15);
    events.push_back({n.startTick, 1, {static_cast<uint8_t>(0x90 | ch), static_cast<uint8_t>(n.key),
                                       static_cast<uint8_t>(n.velocity)}});
    events.push_back({n.startTick + n.lengthTicks, 0,
                      {static_cast<uint8_t>(0x80 | ch), static_cast<uint8_t>(n.key), 0}});
  }
  // When a key ends and starts again at the same tick, its note-off must come first, or it would
  // silence the new note.
  std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
    return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
  });

  std::vector<uint8_t> track;
  PutVarLen(track, 0);
  track.insert(track.end(), {0xFF, 0x51, 0x03});
  // The tempo field has three bytes: 600000 is written as 09 27 C0.
  PutBig(track, static_cast<uint32_t>(song.microsecondsPerQuarter), 3);
  for (int ch = 0; ch < 16; ++ch) {
    // Program 0 means no program change is written for that channel.
    if (!song.programs[ch]) continue;
    PutVarLen(track, 0);
    track.push_back(static_cast<uint8_t>(0xC0 | ch));
    track.push_back(static_cast<uint8_t>(song.programs[ch]));
  }
  int last = 0;
  for (const Event& e : events) {
    // Times are stored as distances from the previous event; the sort above keeps them from going
    // negative.
    PutVarLen(track, static_cast<uint32_t>(e.tick - last));
    last = e.tick;
    track.insert(track.end(), e.bytes, e.bytes + 3);
  }
  PutVarLen(track, 0);
  track.insert(track.end(), {0xFF, 0x2F, 0x00});

  std::vector<uint8_t> out = {'M', 'T', 'h', 'd'};
  PutBig(out, 6, 4);
  PutBig(out, 0, 2);  // one track
  PutBig(out, 1, 2);
  PutBig(out, static_cast<uint32_t>(song.ticksPerQuarter), 2);
  out.insert(out.end(), {'M', 'T', 'r', 'k'});
  PutBig(out, static_cast<uint32_t>(track.size()), 4);
  out.insert(out.end(), track.begin(), track.end());
  return out;
}

}  // namespace skin
