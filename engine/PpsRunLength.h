// The run-length coding of .pps parts, in units of one byte (alpha planes, palette
// indices) or three bytes (colour triplets). A control byte c gives n = c / 4 and the
// kind c % 4: 0 repeat the next unit n times; 1 n literal units follow; 2 and 3 the same
// with the count e * 64 + n, e the next byte. Counts are at most 16383.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Tarvex {

constexpr size_t kRleMaxCount = 16383;

// Appends the coding of `count` units of `unit` bytes (1 or 3) to `out`.
void RleEncode(const uint8_t* data, size_t count, size_t unit, std::vector<uint8_t>& out);

// Decodes `size` bytes of coding into exactly `outSize` bytes at `out`. False when the
// coding is truncated, would write past `outSize`, or ends short of it.
bool RleDecode(const uint8_t* data, size_t size, size_t unit, uint8_t* out, size_t outSize);

}  // namespace Tarvex
