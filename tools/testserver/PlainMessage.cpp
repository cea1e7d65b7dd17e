/*
 * Writes and reads a message as a fixed head, a length word and a body, so that DecodePlain
 * returns the id and body given to EncodePlain.
 */
#include "tools/testserver/PlainMessage.h"

#include "tools/testserver/WireRecords.h"

namespace testserver {

Bytes EncodePlain(int32_t id, const Bytes& body) {
  REQUEST_HEAD head;
  head.nRequest = id;
  Bytes out;
  out.reserve(sizeof head + 4 + body.size());
  PutBytes(out, &head, sizeof head);
  PutInt(out, static_cast<int32_t>(body.size()));
  PutBytes(out, body.data(), body.size());
  return out;
}

std::optional<PlainMessage> DecodePlain(const Bytes& plain, std::string* error) {
  constexpr size_t kFixed = sizeof(REQUEST_HEAD) + 4;
  if (plain.size() < kFixed) {
    *error = "message shorter than its head";
    return std::nullopt;
  }
  const int32_t length = GetInt(plain.data() + sizeof(REQUEST_HEAD));
  // The sign is tested before the cast, which would make -1 a huge size; the subtraction cannot
  // wrap, as at least kFixed bytes are present.
  if (length < 0 || static_cast<size_t>(length) > plain.size() - kFixed) {
    *error = "message body length " + std::to_string(length) + " does not fit";
    return std::nullopt;
  }
  PlainMessage message;
  message.id = GetInt(plain.data() + offsetof(REQUEST_HEAD, nRequest));
  message.body.assign(plain.begin() + kFixed, plain.begin() + kFixed + length);
  return message;
}

}  // namespace testserver
