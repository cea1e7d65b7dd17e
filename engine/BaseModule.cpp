/*
 * Runs a module's periodic work and brings its messages from the core to its handler.
 * TakeQueuedMsgs fills the ring from the core's queue, DispatchQueued empties it through
 * OnMessage, and Tick decides whether Process is due. Calls to other modules go through m_pCore
 * and do nothing without it.
 */
#include "engine/BaseModule.h"

#include "engine/GameCore.h"

namespace Tarvex {

int BaseModule::Tick(DWORD now) {
  if (!IsEnabled()) return 0;
  // Unsigned difference: correct across the 32-bit wrap of the frame clock.
  if (now - m_dwLastRun > m_dwPeriod) {
    // Set before Process runs, so that GetFrameTime gives the current frame's time inside it.
    m_dwLastRun = now;
    Process(now);
  }
  return 1;
}

int BaseModule::DispatchQueued() {
  int handled = 0;
  TARVEX_MSG msg;
  // A message that a handler adds to this ring is handled in the same call.
  while (m_ring.Pop(msg)) {
    OnMessage(msg.nMsg, msg.nParam1, msg.pParam2);
    ++handled;
  }
  m_ring.Clear();
  return handled;
}

void BaseModule::TakeQueuedMsgs() {
  // The count is what earlier frames left behind, tested before new messages arrive. Above the
  // limit the whole ring is emptied, not just the excess.
  if (m_ring.GetCount() > GetMaxMessages()) {
    m_ring.Clear();
    if (m_pCore && m_pCore->FindModule(MODULE_ERROR))
      m_pCore->SendModuleMsg(MODULE_ERROR, TVM_ERR_QUEUE_DROPPED, GetModuleId());
  }
  if (m_pCore) m_pCore->TakeQueuedFor(this);
}

void BaseModule::SetEnabled(bool enabled) {
  if (enabled)
    m_dwFlags |= MODULE_FLAG_ENABLED;
  else
    m_dwFlags &= ~MODULE_FLAG_ENABLED;
}

void BaseModule::SetGuarded(bool guarded) {
  if (guarded)
    m_dwFlags |= MODULE_FLAG_GUARDED;
  else
    m_dwFlags &= ~MODULE_FLAG_GUARDED;
}

BaseModule* BaseModule::FindModule(int id) const { return m_pCore ? m_pCore->FindModule(id) : nullptr; }

bool BaseModule::SendModuleMsg(int moduleId, UINT message, intptr_t param1, intptr_t param2) {
  return m_pCore && m_pCore->SendModuleMsg(moduleId, message, param1, param2);
}

void BaseModule::PostModuleMsg(int moduleId, UINT message, intptr_t param1, intptr_t param2) {
  if (m_pCore) m_pCore->PostModuleMsg(moduleId, message, param1, param2);
}

}  // namespace Tarvex
