/*
 * Forwards engine messages to the attached object, answering 0 when none is attached, and finds
 * the charge code's module by name.
 */
#include "game/EngineObjectSinks.h"

#include "engine/ObjectModule.h"
#include "engine/PObject.h"

int CViewObjectSink::OnEvent(Tarvex::TARVEX_MSG msg) { return m_pObject != nullptr ? m_pObject->OnEvent(msg) : 0; }

CQRCodeNotifySink* CViewObjectSink::GetQRCodeModule() {
  Tarvex::ObjectModule* objects = m_pObject != nullptr ? m_pObject->GetObjectModule() : nullptr;
  Tarvex::PObject* module = objects != nullptr ? objects->FindObjectByName("module_erweima") : nullptr;
  // A null module stays null through the cast, as does one of another type.
  return dynamic_cast<CQRCodeNotifySink*>(module);
}

int CPanelObjectSink::OnEvent(Tarvex::TARVEX_MSG msg) { return m_pObject != nullptr ? m_pObject->OnEvent(msg) : 0; }
