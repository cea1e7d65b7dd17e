/*
 * Collects a greeting that may arrive split over several reads, checks it against fixed bytes, and
 * builds those same bytes for the sending side.
 */
#include "tools/testserver/Greeting.h"

#include <algorithm>

namespace testserver {

GreetingReader::Status GreetingReader::Feed(const uint8_t* data, size_t n, size_t* used,
                                            std::string* error) {
  // The cap keeps bytes of the first frame out of m_received: with 20 of the 25 held and 10 given,
  // it takes 5.
  const size_t take = std::min(n, kWireSize - m_received.size());
  m_received.insert(m_received.end(), data, data + take);
  *used = take;
  if (m_received.size() >= 4 && GetInt(m_received.data()) != kLength) {
    *error = "greeting length " + std::to_string(GetInt(m_received.data()));
    return Status::kError;
  }
  if (m_received.size() < kWireSize) return Status::kNeedMore;
  if (std::memcmp(m_received.data() + 4, kText, kLength) != 0) {
    *error = "greeting text differs";
    return Status::kError;
  }
  return Status::kDone;
}

Bytes GreetingReader::Encode() {
  Bytes out;
  PutInt(out, kLength);
  PutBytes(out, kText, kLength);
  return out;
}

}  // namespace testserver
