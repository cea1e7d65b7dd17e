// The plain message inside the packing layers: REQUEST_HEAD, a body length word, the body.
#pragma once

#include <optional>
#include <string>

#include "tools/testserver/Bytes.h"

namespace testserver {

struct PlainMessage {
  int32_t id = 0;  // request id, reply code or notification id (REQUEST_HEAD word 1)
  Bytes body;
};

Bytes EncodePlain(int32_t id, const Bytes& body);

// Splits a plain message. Fails (with `error` set) when the head is cut short or the body
// length is negative or reaches past the bytes given; bytes after the body are ignored.
std::optional<PlainMessage> DecodePlain(const Bytes& plain, std::string* error);

}  // namespace testserver
