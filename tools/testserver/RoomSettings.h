// The room every table of the server belongs to, as far as the server's rules read it.
#pragma once

#include <cstdint>

namespace testserver {

struct RoomSettings {
  int32_t minSilver = 0;  // a chair may not start, nor save, below this
  int32_t maxSilver = 0;  // nor start, nor take, above this; 0: no maximum
};

}  // namespace testserver
