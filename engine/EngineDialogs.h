// The engine-drawn dialogs the facade shows (CClassSenior::ShowDialogBox and
// ShowSystemBoard) are widgets of the widget library, which sits above the engine. The
// widget library registers an implementation here at start-up; until it does, the two
// operations do nothing and answer 0.
#pragma once

#include <cstdint>

#include "engine/TarvexMsg.h"

namespace Tarvex {

class CClassSenior;

class IEngineDialogs {
 public:
  virtual ~IEngineDialogs() = default;
  // The message box, made and registered with `owner` as its creator; the id of its
  // fade-in action (0 when nothing was shown).
  virtual uint64_t ShowDialogBox(CClassSenior* owner, const char* text, const TARVEX_MSG* ok,
                                 const TARVEX_MSG* cancel, int seconds) = 0;
  // The statistics dialog, made with `owner` as its creator.
  virtual void ShowSystemBoard(CClassSenior* owner) = 0;
};

// Replaces the registered dialogs (NULL: none); the caller keeps ownership and keeps the
// object alive while engines run. UI thread.
void SetEngineDialogs(IEngineDialogs* dialogs);
IEngineDialogs* GetEngineDialogs();

}  // namespace Tarvex
