// The notification chain's view of the game view and the side panel when the engine object
// found by name does not take the chain's calls itself: engine messages go to the object's
// own event operation, synchronously, and the other hooks do nothing. UI thread only.
#pragma once

#include "net/NotifySinks.h"

namespace Tarvex {
class PObject;
}  // namespace Tarvex

// The game view ("MainGame").
class CViewObjectSink : public CGameViewNotifySink {
 public:
  // The object answers until the next Attach; null makes every message unhandled.
  void Attach(Tarvex::PObject* object) { m_pObject = object; }
  int OnEvent(Tarvex::TARVEX_MSG msg) override;
  // The view's child "module_erweima" when it takes the charge code's notices, else null.
  CQRCodeNotifySink* GetQRCodeModule() override;

 private:
  Tarvex::PObject* m_pObject = nullptr;
};

// The side panel ("SubSystem").
class CPanelObjectSink : public CSubSystemNotifySink {
 public:
  void Attach(Tarvex::PObject* object) { m_pObject = object; }
  int OnEvent(Tarvex::TARVEX_MSG msg) override;

 private:
  Tarvex::PObject* m_pObject = nullptr;
};
