// Timed actions and action groups of the object module. The GUI layer allocates a
// record from the module (ObjectModule::AllocAction), fills it and posts
// TVM_OBJ_ADDACTION; from then on the module owns it and returns it to its pool when
// the action ends. Records name their target by id, so an action never reaches an
// object that has been destroyed: destroying an object cancels its actions.
#pragma once

#include <cstdint>

#include "engine/TarvexMsg.h"
#include "port/win32_types.h"

namespace Tarvex {

class PObject;
class GameCore;
struct ACTION_GROUP;

// One step of an action kind: target, the record's parameter area, the core, and the
// ms since the action's first step. Nonzero ends the action.
typedef int (*ACTION_STEP)(PObject* target, void* params, GameCore* core, DWORD elapsed);

// Room for the largest parameter block with 64-bit pointers (a flip carries a PICINFO).
constexpr size_t kActionParamBytes = 128;

struct ACTION_RECORD {
  DWORD dwIdLow = 0;  // 64-bit id shared with groups
  DWORD dwIdHigh = 0;
  ACTION_GROUP* pGroup = nullptr;
  DWORD dwTargetId = 0;
  DWORD dwWaiting = 0;    // 1 while its group step has not started
  DWORD dwCancelled = 0;
  DWORD dwStartTime = 0;  // frame ms of the first step, 0 = not started
  DWORD dwLastStep = 0;
  DWORD dwInterval = 0;  // ms between steps; 0 steps on every tick
  alignas(8) uint8_t params[kActionParamBytes] = {};
  ACTION_STEP pfnStep = nullptr;
  TARVEX_MSG msgEnd;  // delivered when the action ends; none when nMsg is 0
  ACTION_RECORD* pNext = nullptr;

  uint64_t GetId() const { return (uint64_t{dwIdHigh} << 32) | dwIdLow; }
};

// A step of a group sequence. Steps run one after another; the actions and nested
// sequences of one step run side by side.
struct ACTION_GROUP {
  DWORD dwIdLow = 0;
  DWORD dwIdHigh = 0;
  ACTION_GROUP* pParent = nullptr;
  ACTION_GROUP* pPrevStep = nullptr;
  ACTION_GROUP* pNextStep = nullptr;
  ACTION_GROUP* pFirstSub = nullptr;  // first steps of nested sequences
  ACTION_GROUP* pNextSibling = nullptr;
  DWORD dwPending = 0;  // actions and nested sequences still running in this step

  uint64_t GetId() const { return (uint64_t{dwIdHigh} << 32) | dwIdLow; }
};

}  // namespace Tarvex
