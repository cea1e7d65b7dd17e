// Engine messages: the record every object, module and widget passes by value.
#pragma once

#include <cstdint>

#include "port/win32_types.h"

namespace Tarvex {

// One engine message. nTarget is an object id, or a module id for module messages
// (0 addresses the engine core itself). The two parameters are pointer-sized because
// records and texts travel in them by pointer; who owns such a pointer is the message's
// own rule (a text handed over is allocated with new[] by the sender, freed by the receiver).
struct TARVEX_MSG {
  DWORD nTarget = 0;
  DWORD nMsg = 0;
  intptr_t nParam1 = 0;
  intptr_t pParam2 = 0;
};

// Fills one message; nothing is sent.
inline TARVEX_MSG MakeTarvexMsg(DWORD target, DWORD message, intptr_t param1 = 0, intptr_t param2 = 0) {
  TARVEX_MSG msg;
  msg.nTarget = target;
  msg.nMsg = message;
  msg.nParam1 = param1;
  msg.pParam2 = param2;
  return msg;
}

}  // namespace Tarvex
