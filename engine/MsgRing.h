// The queue of messages a module has taken from the core and not yet handled.
#pragma once

#include <vector>

#include "engine/TarvexMsg.h"

namespace Tarvex {

// A ring of messages that doubles its slots before it would fill, so Push never fails and
// never overwrites. Used only by the thread that runs frames.
class MsgRing {
 public:
  MsgRing();

  // Appends a copy; grows (keeping the order) when count >= capacity - 1.
  void Push(const TARVEX_MSG& msg);
  // Takes the oldest message into `out`; false when the ring is empty.
  bool Pop(TARVEX_MSG& out);
  // Forgets every message and puts both indexes back at slot 0.
  void Clear();

  int GetCount() const { return m_nCount; }
  int GetCapacity() const { return static_cast<int>(m_slots.size()); }

 private:
  std::vector<TARVEX_MSG> m_slots;
  int m_nRead = 0;
  int m_nWrite = 0;
  int m_nCount = 0;
};

}  // namespace Tarvex
