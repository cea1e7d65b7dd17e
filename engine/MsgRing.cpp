/*
 * Keeps messages in arrival order in a circular array, with a count that tells empty from used.
 */
#include "engine/MsgRing.h"

namespace Tarvex {

namespace {
constexpr int kInitialSlots = 16;
}

MsgRing::MsgRing() : m_slots(kInitialSlots) {}

void MsgRing::Push(const TARVEX_MSG& msg) {
  const int capacity = GetCapacity();
  if (m_nCount >= capacity - 1) {
    std::vector<TARVEX_MSG> bigger(capacity * 2);
    // Copies from the oldest on, so a wrapped ring is straight again: with 16 slots and m_nRead
    // 10, slots 10 to 15 come first, then 0 onward.
    for (int i = 0; i < m_nCount; ++i) bigger[i] = m_slots[(m_nRead + i) % capacity];
    m_slots.swap(bigger);
    m_nRead = 0;
    m_nWrite = m_nCount;
  }
  m_slots[m_nWrite] = msg;
  m_nWrite = (m_nWrite + 1) % GetCapacity();
  ++m_nCount;
}

bool MsgRing::Pop(TARVEX_MSG& out) {
  if (m_nCount == 0) return false;
  out = m_slots[m_nRead];
  m_nRead = (m_nRead + 1) % GetCapacity();
  --m_nCount;
  return true;
}

void MsgRing::Clear() {
  m_nRead = m_nWrite = m_nCount = 0;
}

}  // namespace Tarvex
