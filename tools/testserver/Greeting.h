// The client's unframed greeting: the word 21, then "Hello! Game Channel." and its zero byte.
// The server answers none: the client reads the first bytes it receives as a frame.
#pragma once

#include <string>

#include "tools/testserver/Bytes.h"

namespace testserver {

class GreetingReader {
 public:
  static constexpr char kText[] = "Hello! Game Channel.";
  static constexpr int32_t kLength = sizeof kText;  // 21, the zero byte included
  static constexpr size_t kWireSize = 4 + kLength;

  enum class Status { kNeedMore, kDone, kError };

  // Takes bytes from the front of `data` until the greeting is whole; `used` says how many
  // it took (the rest begins the first frame). A wrong length word is refused as soon as it
  // has arrived, a wrong text once it is whole.
  Status Feed(const uint8_t* data, size_t n, size_t* used, std::string* error);

  // The greeting as a client sends it.
  static Bytes Encode();

 private:
  Bytes m_received;
};

}  // namespace testserver
