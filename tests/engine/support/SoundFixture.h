// Sound data built in memory: a tiny WAVE image and Standard MIDI Files from event bytes.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace tarvex_test {

using Bytes8 = std::vector<uint8_t>;

inline void PutBE(Bytes8& out, uint32_t v, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// A variable-length quantity: 7 bits a byte, high bit set on all but the last.
inline Bytes8 Vlq(uint32_t v) {
  Bytes8 out{static_cast<uint8_t>(v & 0x7F)};
  while (v >>= 7) out.insert(out.begin(), static_cast<uint8_t>(0x80 | (v & 0x7F)));
  return out;
}

// Track bytes from {delta, event bytes} pairs, ending with end-of-track.
inline Bytes8 Track(std::initializer_list<std::pair<uint32_t, Bytes8>> events) {
  Bytes8 out;
  for (auto& [delta, bytes] : events) {
    Bytes8 d = Vlq(delta);
    out.insert(out.end(), d.begin(), d.end());
    out.insert(out.end(), bytes.begin(), bytes.end());
  }
  for (uint8_t b : {0x00, 0xFF, 0x2F, 0x00}) out.push_back(b);
  return out;
}

// A file with those tracks (raw track bytes, each put in an "MTrk" chunk).
inline Bytes8 Smf(uint16_t division, std::initializer_list<Bytes8> tracks, uint16_t format = 1) {
  Bytes8 out{'M', 'T', 'h', 'd'};
  PutBE(out, 6, 4);
  PutBE(out, format, 2);
  PutBE(out, static_cast<uint32_t>(tracks.size()), 2);
  PutBE(out, division, 2);
  for (const Bytes8& t : tracks) {
    for (char c : std::string("MTrk")) out.push_back(static_cast<uint8_t>(c));
    PutBE(out, static_cast<uint32_t>(t.size()), 4);
    out.insert(out.end(), t.begin(), t.end());
  }
  return out;
}

// A mono 8-bit WAVE image of `samples` silent samples at 8000 Hz.
inline Bytes8 WaveImage(uint32_t samples = 80) {
  Bytes8 out;
  auto text = [&](const char* s) { out.insert(out.end(), s, s + 4); };
  auto le = [&](uint32_t v, int n) {
    for (int i = 0; i < n; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  text("RIFF");
  le(36 + samples, 4);
  text("WAVE");
  text("fmt ");
  le(16, 4);
  le(1, 2);     // PCM
  le(1, 2);     // mono
  le(8000, 4);  // rate
  le(8000, 4);  // bytes per second
  le(1, 2);     // block align
  le(8, 2);     // bits
  text("data");
  le(samples, 4);
  out.insert(out.end(), samples, 0x80);
  return out;
}

}  // namespace tarvex_test
