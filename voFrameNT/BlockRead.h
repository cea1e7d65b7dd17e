// Reading records out of a block from outside (hall data, replies, notifications): every
// read names its offset and is checked against the block's length first.
#pragma once

#include <cstdint>
#include <cstring>

#include "port/win32_types.h"

// TRUE when [offset, offset + size) lies inside a block of `length` bytes.
inline bool BlockHolds(int length, int64_t offset, int64_t size) {
  return length >= 0 && offset >= 0 && size >= 0 && offset + size <= length;
}

// Copies the record at `offset` into out; false (out untouched) when the block is too short.
template <typename T>
bool ReadBlockRecord(const BYTE* data, int length, int64_t offset, T& out) {
  if (!data || !BlockHolds(length, offset, sizeof(T))) return false;
  std::memcpy(&out, data + offset, sizeof(T));
  return true;
}

// The 32-bit word at `offset`, or `fallback` when the block is too short.
inline int32_t ReadBlockWord(const BYTE* data, int length, int64_t offset, int32_t fallback = 0) {
  int32_t word = fallback;
  ReadBlockRecord(data, length, offset, word);
  return word;
}
