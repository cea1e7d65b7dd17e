/*
 * Builds the AES lookup tables at compile time, expands a key into an encryption and a decryption
 * schedule, and runs 16-byte blocks through the rounds. MakeKey has to succeed before a block is
 * processed, because both directions take their round count and round keys from it. The inner
 * rounds use one 32-bit table lookup per state byte, which covers substitution and column mixing
 * together; the last round uses the plain byte tables. RunData applies the block functions over a
 * buffer, block by block with no chaining. After MakeKey the members are only read.
 */
#include "net/ombpack/CRijndael.h"

#include <array>
#include <cstring>

namespace {

// The tables follow from GF(2^8) arithmetic modulo x^8 + x^4 + x^3 + x + 1 and the affine
// constant 0x63; they are computed at compile time, so no thread ever sees them half built.
constexpr uint8_t XTime(uint8_t a) { return static_cast<uint8_t>((a << 1) ^ ((a & 0x80) ? 0x1B : 0)); }

// Shift-and-add multiplication in the field: a is doubled for each bit of b and added, by XOR,
// where the bit is set. Mul(0x80, 2) doubles 0x80 to 0x1B and returns 0x1B.
constexpr uint8_t Mul(uint8_t a, uint8_t b) {
  uint8_t product = 0;
  while (b != 0) {
    if (b & 1) product ^= a;
    a = XTime(a);
    b >>= 1;
  }
  return product;
}

constexpr uint8_t RotL8(uint8_t x, int s) { return static_cast<uint8_t>((x << s) | (x >> (8 - s))); }

// The te and td entries hold substitution and column mixing in one word, so a round needs only
// lookups and XORs. Index r in te[r] and td[r] is the byte position within the column, counted
// from the most significant byte.
struct Tables {
  std::array<uint8_t, 256> sbox{};
  std::array<uint8_t, 256> inv{};
  std::array<uint32_t, 256> te[4]{};
  std::array<uint32_t, 256> td[4]{};
};

constexpr uint32_t Word(uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3) {
  return (static_cast<uint32_t>(b0) << 24) | (static_cast<uint32_t>(b1) << 16) | (static_cast<uint32_t>(b2) << 8) | b3;
}

// A shift by 32 is undefined for a 32-bit value, so a rotation by zero is handled apart;
// BuildTables asks for it when r is 0.
constexpr uint32_t RotR(uint32_t x, int s) { return s == 0 ? x : (x >> s) | (x << (32 - s)); }

constexpr Tables BuildTables() {
  Tables t{};
  // Walk the multiplicative group with generator 3 to pair every element with its inverse.
  uint8_t p = 1, q = 1;
  // p and q stay inverses of each other on each pass. The first pass gives p = 0x03 and q = 0xF6,
  // whose product is 1, and the affine step turns q into sbox[0x03] = 0x7B. The loop ends once p
  // has gone through all 255 non-zero elements and is back at 1.
  do {
    p = static_cast<uint8_t>(p ^ XTime(p));  // p *= 3
    q ^= static_cast<uint8_t>(q << 1);       // q /= 3
    q ^= static_cast<uint8_t>(q << 2);
    q ^= static_cast<uint8_t>(q << 4);
    if (q & 0x80) q ^= 0x09;
    const uint8_t s = static_cast<uint8_t>(q ^ RotL8(q, 1) ^ RotL8(q, 2) ^ RotL8(q, 3) ^ RotL8(q, 4) ^ 0x63);
    t.sbox[p] = s;
  } while (p != 1);
  // Zero has no inverse and the walk never reaches it, so its entry is just the affine constant.
  t.sbox[0] = 0x63;
  for (int i = 0; i < 256; ++i) t.inv[t.sbox[i]] = static_cast<uint8_t>(i);
  for (int i = 0; i < 256; ++i) {
    const uint8_t s = t.sbox[i];
    // One column of MixColumns applied to the substituted byte. For i = 0, s is 0x63 and the word
    // becomes 0xC66363A5.
    const uint32_t e = Word(Mul(s, 2), s, s, Mul(s, 3));
    const uint8_t v = t.inv[i];
    const uint32_t d = Word(Mul(v, 14), Mul(v, 9), Mul(v, 13), Mul(v, 11));
    for (int r = 0; r < 4; ++r) {
      // The matrix is circulant, so the table for the next byte position is the same word rotated
      // right by 8 more bits.
      t.te[r][i] = RotR(e, 8 * r);
      t.td[r][i] = RotR(d, 8 * r);
    }
  }
  return t;
}

constexpr Tables kT = BuildTables();

uint32_t Load(const BYTE* b) { return Word(b[0], b[1], b[2], b[3]); }

void Store(uint32_t w, BYTE* b) {
  b[0] = static_cast<BYTE>(w >> 24);
  b[1] = static_cast<BYTE>(w >> 16);
  b[2] = static_cast<BYTE>(w >> 8);
  b[3] = static_cast<BYTE>(w);
}

uint32_t SubWord(uint32_t w) {
  return Word(kT.sbox[w >> 24], kT.sbox[(w >> 16) & 0xFF], kT.sbox[(w >> 8) & 0xFF], kT.sbox[w & 0xFF]);
}

// InvMixColumns of one round-key word, for the equivalent inverse cipher.
uint32_t InvMixWord(uint32_t w) {
  // td substitutes through inv before it mixes. Passing each byte through sbox first cancels that,
  // and only the column mixing remains.
  return kT.td[0][kT.sbox[w >> 24]] ^ kT.td[1][kT.sbox[(w >> 16) & 0xFF]] ^ kT.td[2][kT.sbox[(w >> 8) & 0xFF]] ^
         kT.td[3][kT.sbox[w & 0xFF]];
}

}  // namespace

bool CRijndael::MakeKey(const BYTE* key, int bits) {
  // Cleared before the checks, so a rejected key also makes IsKeyed false when an earlier key had
  // been set.
  m_nKeyWords = 0;
  m_nRounds = 0;
  if (key == nullptr || (bits != 128 && bits != 192 && bits != 256)) return false;
  // 128, 192 and 256 bits give 4, 6 and 8 words, hence 10, 12 and 14 rounds and 44, 52 and 60
  // schedule words. The largest case fills the 60-word arrays exactly.
  const int nk = (bits + 31) / 32;
  const int rounds = nk + 6;
  const int total = 4 * (rounds + 1);
  for (int i = 0; i < nk; ++i) m_encKey[i] = Load(key + 4 * i);
  uint8_t rcon = 1;
  for (int i = nk; i < total; ++i) {
    uint32_t temp = m_encKey[i - 1];
    if (i % nk == 0) {
      // The rotation by one byte is followed by the substitution; the round constant goes into the
      // top byte only and doubles on each use.
      temp = SubWord((temp << 8) | (temp >> 24)) ^ (static_cast<uint32_t>(rcon) << 24);
      rcon = XTime(rcon);
    } else if (nk > 6 && i % nk == 4) {
      temp = SubWord(temp);
    }
    m_encKey[i] = m_encKey[i - nk] ^ temp;
  }
  // Decryption runs the round keys backwards, the inner ones through InvMixColumns.
  for (int r = 0; r <= rounds; ++r) {
    for (int c = 0; c < 4; ++c) {
      const uint32_t w = m_encKey[4 * (rounds - r) + c];
      // The first and last round keys stay unmixed because no column mixing lies between them and
      // the data. The inner ones are mixed so that decryption can use the same table-driven round
      // shape as encryption.
      m_decKey[4 * r + c] = (r == 0 || r == rounds) ? w : InvMixWord(w);
    }
  }
  m_nKeyWords = nk;
  m_nRounds = rounds;
  return true;
}

// All four input words are loaded before the first Store, which is what lets in and out be the
// same bytes.
void CRijndael::EncryptBlock(const BYTE* in, BYTE* out) const {
  const uint32_t* rk = m_encKey;
  uint32_t s0 = Load(in) ^ rk[0], s1 = Load(in + 4) ^ rk[1], s2 = Load(in + 8) ^ rk[2], s3 = Load(in + 12) ^ rk[3];
  for (int r = 1; r < m_nRounds; ++r) {
    rk += 4;
    // Taking each byte from a different state word performs ShiftRows; the tables do the rest of
    // the round.
    const uint32_t t0 = kT.te[0][s0 >> 24] ^ kT.te[1][(s1 >> 16) & 0xFF] ^ kT.te[2][(s2 >> 8) & 0xFF] ^ kT.te[3][s3 & 0xFF] ^ rk[0];
    const uint32_t t1 = kT.te[0][s1 >> 24] ^ kT.te[1][(s2 >> 16) & 0xFF] ^ kT.te[2][(s3 >> 8) & 0xFF] ^ kT.te[3][s0 & 0xFF] ^ rk[1];
    const uint32_t t2 = kT.te[0][s2 >> 24] ^ kT.te[1][(s3 >> 16) & 0xFF] ^ kT.te[2][(s0 >> 8) & 0xFF] ^ kT.te[3][s1 & 0xFF] ^ rk[2];
    const uint32_t t3 = kT.te[0][s3 >> 24] ^ kT.te[1][(s0 >> 16) & 0xFF] ^ kT.te[2][(s1 >> 8) & 0xFF] ^ kT.te[3][s2 & 0xFF] ^ rk[3];
    s0 = t0, s1 = t1, s2 = t2, s3 = t3;
  }
  rk += 4;
  // The last round has no column mixing, so it goes through the byte table instead of te.
  const auto& S = kT.sbox;
  Store(Word(S[s0 >> 24], S[(s1 >> 16) & 0xFF], S[(s2 >> 8) & 0xFF], S[s3 & 0xFF]) ^ rk[0], out);
  Store(Word(S[s1 >> 24], S[(s2 >> 16) & 0xFF], S[(s3 >> 8) & 0xFF], S[s0 & 0xFF]) ^ rk[1], out + 4);
  Store(Word(S[s2 >> 24], S[(s3 >> 16) & 0xFF], S[(s0 >> 8) & 0xFF], S[s1 & 0xFF]) ^ rk[2], out + 8);
  Store(Word(S[s3 >> 24], S[(s0 >> 16) & 0xFF], S[(s1 >> 8) & 0xFF], S[s2 & 0xFF]) ^ rk[3], out + 12);
}

void CRijndael::DecryptBlock(const BYTE* in, BYTE* out) const {
  const uint32_t* rk = m_decKey;
  uint32_t s0 = Load(in) ^ rk[0], s1 = Load(in + 4) ^ rk[1], s2 = Load(in + 8) ^ rk[2], s3 = Load(in + 12) ^ rk[3];
  for (int r = 1; r < m_nRounds; ++r) {
    rk += 4;
    // The source words step the other way round from encryption (s0, s3, s2, s1), which undoes
    // ShiftRows.
    const uint32_t t0 = kT.td[0][s0 >> 24] ^ kT.td[1][(s3 >> 16) & 0xFF] ^ kT.td[2][(s2 >> 8) & 0xFF] ^ kT.td[3][s1 & 0xFF] ^ rk[0];
    const uint32_t t1 = kT.td[0][s1 >> 24] ^ kT.td[1][(s0 >> 16) & 0xFF] ^ kT.td[2][(s3 >> 8) & 0xFF] ^ kT.td[3][s2 & 0xFF] ^ rk[1];
    const uint32_t t2 = kT.td[0][s2 >> 24] ^ kT.td[1][(s1 >> 16) & 0xFF] ^ kT.td[2][(s0 >> 8) & 0xFF] ^ kT.td[3][s3 & 0xFF] ^ rk[2];
    const uint32_t t3 = kT.td[0][s3 >> 24] ^ kT.td[1][(s2 >> 16) & 0xFF] ^ kT.td[2][(s1 >> 8) & 0xFF] ^ kT.td[3][s0 & 0xFF] ^ rk[3];
    s0 = t0, s1 = t1, s2 = t2, s3 = t3;
  }
  rk += 4;
  const auto& I = kT.inv;
  Store(Word(I[s0 >> 24], I[(s3 >> 16) & 0xFF], I[(s2 >> 8) & 0xFF], I[s1 & 0xFF]) ^ rk[0], out);
  Store(Word(I[s1 >> 24], I[(s0 >> 16) & 0xFF], I[(s3 >> 8) & 0xFF], I[s2 & 0xFF]) ^ rk[1], out + 4);
  Store(Word(I[s2 >> 24], I[(s1 >> 16) & 0xFF], I[(s0 >> 8) & 0xFF], I[s3 & 0xFF]) ^ rk[2], out + 8);
  Store(Word(I[s3 >> 24], I[(s2 >> 16) & 0xFF], I[(s1 >> 8) & 0xFF], I[s0 & 0xFF]) ^ rk[3], out + 12);
}

// Shared loop of both directions. The output buffer needs room for whole + 16 bytes: a length of
// 20 gives 32, and 16 also gives 32 with the last 16 zero. The original length is not stored in
// the output, so the caller has to carry it separately.
template <bool Encrypt>
void CRijndael::RunData(const BYTE* in, int length, BYTE* out, int* outLength) const {
  if (length < 0) length = 0;
  const int whole = length - length % 16;
  // Set before the null check, so a caller can pass a null out to ask for the size first.
  if (outLength != nullptr) *outLength = whole + 16;
  if (out == nullptr) return;
  for (int at = 0; at < whole; at += 16) {
    if constexpr (Encrypt) EncryptBlock(in + at, out + at);
    else DecryptBlock(in + at, out + at);
  }
  BYTE last[16] = {};
  if (length > whole) {
    // A partial last block goes through the cipher zero-padded.
    std::memcpy(last, in + whole, static_cast<size_t>(length - whole));
    if constexpr (Encrypt) EncryptBlock(last, out + whole);
    else DecryptBlock(last, out + whole);
  } else {
    // The extra block carries nothing; never let stale memory reach the wire.
    std::memset(out + whole, 0, 16);
  }
}

void CRijndael::EncryptData(const BYTE* in, int length, BYTE* out, int* outLength) const {
  RunData<true>(in, length, out, outLength);
}

void CRijndael::DecryptData(const BYTE* in, int length, BYTE* out, int* outLength) const {
  RunData<false>(in, length, out, outLength);
}
