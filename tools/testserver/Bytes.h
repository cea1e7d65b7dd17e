// Byte strings and little-endian words, and the one bounds-checked reader through which the
// server reads everything a client sends.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace testserver {

using Bytes = std::vector<uint8_t>;

static_assert(std::endian::native == std::endian::little, "words are copied to the wire as they lie in memory");

inline void PutBytes(Bytes& out, const void* data, size_t n) {
  if (n == 0) return;
  const size_t at = out.size();
  out.resize(at + n);
  std::memcpy(out.data() + at, data, n);
}

inline void PutInt(Bytes& out, int32_t value) { PutBytes(out, &value, 4); }

// A wire record's bytes as they lie in memory.
template <typename Record>
Bytes BytesOf(const Record& record) {
  Bytes out;
  PutBytes(out, &record, sizeof record);
  return out;
}

// Writes `value` at `offset`; the caller has sized the block.
inline void SetInt(Bytes& block, size_t offset, int32_t value) {
  std::memcpy(block.data() + offset, &value, 4);
}

inline int32_t GetInt(const uint8_t* p) {
  int32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

// Reads words and texts at offsets of a body. Every read names its offset and fails (empty)
// when the body does not reach that far, so a short body can never be read past.
class BodyReader {
 public:
  BodyReader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
  explicit BodyReader(const Bytes& body) : BodyReader(body.data(), body.size()) {}

  size_t Size() const { return m_size; }
  bool Has(size_t offset, size_t n) const { return offset <= m_size && n <= m_size - offset; }

  std::optional<int32_t> Int(size_t offset) const {
    if (!Has(offset, 4)) return std::nullopt;
    return GetInt(m_data + offset);
  }
  // A zero-terminated text in a field of `width` bytes, cut at the field's end when unterminated.
  std::optional<std::string> Text(size_t offset, size_t width) const {
    if (!Has(offset, width)) return std::nullopt;
    const auto* p = reinterpret_cast<const char*>(m_data + offset);
    return std::string(p, strnlen(p, width));
  }

 private:
  const uint8_t* m_data;
  size_t m_size;
};

}  // namespace testserver
