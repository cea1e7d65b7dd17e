// The cipher of the blocks exchanged with the hall: AES in ECB mode under the hall key, a
// deployment secret (the first 16 bytes of its 128 take part). Any thread.
#pragma once

#include <vector>

#include "port/win32.h"

// The deciphered block, as long as the block given (whole 16-byte blocks are expected; a
// trailing partial block is deciphered as if zero-padded). Empty when the hall key cannot be
// had or the block is empty.
std::vector<BYTE> DecryptHallData(const BYTE* data, int length);
// The enciphered block: `length` rounded up to whole 16-byte blocks (zero-padded).
std::vector<BYTE> EncryptHallData(const BYTE* data, int length);
