// The two packing layers around a plain message: an inner compression layer (the message as
// it is, or a zlib stream of it) inside an outer AES layer. Each layer is a PACK_LAYER_HEAD,
// a body length word and the body.
#pragma once

#include <optional>
#include <string>

#include "tools/testserver/AesEcb.h"
#include "tools/testserver/Bytes.h"

namespace testserver {

class Packager {
 public:
  static constexpr size_t kMaxPlain = 1 << 20;  // an inflated message longer than this is refused

  explicit Packager(const AesEcb::Key& key) : m_aes(key) {}

  // Packs with AES always. With `compress` the inner layer is zlib, sync-flushed and never
  // finished: the client's inflate drops the output of the call that reports a stream's end.
  Bytes Pack(const Bytes& plain, bool compress) const;

  // Undoes both layers; each accepts a plain (flags 0) layer as the client's does. Fails with
  // `error` set on a body length that differs from the bytes present, a missing transform
  // flag, nOrigLen above the enciphered body, or a zlib stream that yields nothing or more than kMaxPlain bytes.
  std::optional<Bytes> Unpack(const Bytes& packed, std::string* error) const;

 private:
  AesEcb m_aes;
};

}  // namespace testserver
