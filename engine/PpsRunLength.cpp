/*
 * Turns planes of one-byte or three-byte units into run and literal segments, and back. RleEncode
 * picks the segments and has PutControl write each count ahead of its data; RleDecode reads the
 * same control bytes and checks the room in both buffers before copying. The coding stores no
 * total, so the decoder must be told the exact output size.
 */
#include "engine/PpsRunLength.h"

#include <cstring>

namespace Tarvex {

namespace {

bool SameUnit(const uint8_t* a, const uint8_t* b, size_t unit) { return std::memcmp(a, b, unit) == 0; }

// Counts from 64 up take a second byte: 200 literals give (200 % 64) * 4 + 1 + 2 = 35, then 200 /
// 64 = 3. A count above kRleMaxCount would not fit that byte.
void PutControl(std::vector<uint8_t>& out, size_t count, bool run) {
  const uint8_t kind = run ? 0 : 1;
  if (count < 64) {
    out.push_back(static_cast<uint8_t>(count * 4 + kind));
  } else {
    out.push_back(static_cast<uint8_t>((count % 64) * 4 + kind + 2));
    out.push_back(static_cast<uint8_t>(count / 64));
  }
}

}  // namespace

void RleEncode(const uint8_t* data, size_t count, size_t unit, std::vector<uint8_t>& out) {
  // A unit equal to a neighbour belongs to a run; segments end where that marking or the
  // run's value changes, and at the largest count.
  auto inRun = [&](size_t i) {
    return (i + 1 < count && SameUnit(data + i * unit, data + (i + 1) * unit, unit)) ||
           (i > 0 && SameUnit(data + (i - 1) * unit, data + i * unit, unit));
  };
  size_t i = 0;
  while (i < count) {
    // The units A A A B C become 12, A (a run of 3) and then 9, B, C (2 literals).
    const bool run = inRun(i);
    size_t end = i + 1;
    while (end < count && end - i < kRleMaxCount) {
      if (run) {
        if (!SameUnit(data + i * unit, data + end * unit, unit)) break;
      } else if (inRun(end)) {
        // A literal segment stops before the first unit of the next run, so that the run is coded
        // whole.
        break;
      }
      ++end;
    }
    const size_t n = end - i;
    PutControl(out, n, run);
    if (run)
      out.insert(out.end(), data + i * unit, data + (i + 1) * unit);
    else
      out.insert(out.end(), data + i * unit, data + end * unit);
    i = end;
  }
}

bool RleDecode(const uint8_t* data, size_t size, size_t unit, uint8_t* out, size_t outSize) {
  size_t in = 0, at = 0;
  while (in < size) {
    const uint8_t c = data[in++];
    size_t n = c / 4;
    const int kind = c % 4;
    if (kind >= 2) {
      if (in >= size) return false;
      n += size_t{data[in++]} * 64;
    }
    const size_t bytes = n * unit;
    // at never passes outSize, so the subtraction cannot wrap, as at + bytes might.
    if (bytes > outSize - at) return false;
    if (kind == 0 || kind == 2) {
      if (size - in < unit) return false;
      for (size_t k = 0; k < n; ++k) std::memcpy(out + at + k * unit, data + in, unit);
      in += unit;
    } else {
      if (size - in < bytes) return false;
      if (bytes) std::memcpy(out + at, data + in, bytes);
      in += bytes;
    }
    at += bytes;
  }
  return at == outSize;
}

}  // namespace Tarvex
