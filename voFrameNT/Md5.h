// The MD5 message digest (RFC 1321) and the hex texts built from it. Pure functions, any thread.
#pragma once

#include <cstddef>
#include <cstdint>

struct MD5_CONTEXT {
  uint32_t state[4];       // A, B, C, D
  uint64_t byteCount;      // bytes hashed so far
  uint8_t buffer[64];      // the block being filled
  uint8_t digest[16];      // the digest, once MD5Final has run
};

// Starts a digest: byte count 0 and the standard initial state, or the four given words.
void MD5Init(MD5_CONTEXT* ctx, const uint32_t* startState = nullptr);
void MD5Update(MD5_CONTEXT* ctx, const void* data, size_t length);
// Pads, appends the bit length and leaves the 16-byte digest in ctx->digest.
void MD5Final(MD5_CONTEXT* ctx);
// The block function: folds one 64-byte block into the state.
void MD5Transform(uint32_t state[4], const uint8_t block[64]);

// Appends each of the n bytes to `text` as two lower-case hex digits; `text` must have room
// for 2n more characters and its terminator.
void BytesToHexString(const uint8_t* bytes, int n, char* text);
// MD5 of the zero-terminated text's bytes (without the terminator) as 32 lower-case hex
// digits, written to out (33 bytes with the terminator). Returns out.
char* MD5HexString(const char* text, char out[33]);
