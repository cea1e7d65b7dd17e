// The facade's timed actions: argument checks, parameter blocks, and the move rule.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/BITObject.h"
#include "engine/CClassSenior.h"
#include "engine/GameCore.h"
#include "engine/ObjectModule.h"
#include "engine/SeniorActionSteps.h"

namespace Tarvex {

// Each axis-parallel move changes just one coordinate, by `speed`. The casts to LONG drop the
// fraction: from (0, 0) towards (0, 10) with speed 2.5 the answer is (0, 2).
POINT StepToward(int x1, int y1, int x2, int y2, double speed) {
  if (x1 == x2 && y1 == y2) return POINT{x1, y1};
  if (x1 == x2) {
    if (speed >= std::abs(y1 - y2)) return POINT{x2, y2};
    return POINT{x1, static_cast<LONG>(y1 + (y2 > y1 ? speed : -speed))};
  }
  if (y1 == y2) {
    if (speed >= std::abs(x1 - x2)) return POINT{x2, y2};
    return POINT{static_cast<LONG>(x1 + (x2 > x1 ? speed : -speed)), y1};
  }
  // Both coordinates differ here, so the distance is at least the square root of 2 and d at least
  // 1: the divisions below never meet a zero. From (0, 0) to (30, 40) d is 50; speed 10 gives (6,
  // 8), and speed 50 or more gives the target itself.
  const int d = static_cast<int>(std::sqrt(double(x1 - x2) * (x1 - x2) + double(y1 - y2) * (y1 - y2)));
  if (d <= speed) return POINT{x2, y2};
  return POINT{static_cast<LONG>(x1 + double(x2 - x1) / d * speed), static_cast<LONG>(y1 + double(y2 - y1) / d * speed)};
}

// The common end of the Act functions and SetMsgTimer. The parameter block is copied into the
// record, so callers build it on their stack; the action itself starts only when the object module
// handles the posted message.
uint64_t CClassSenior::StartAction(DWORD targetId, ACTION_STEP step, DWORD interval, const void* params,
                                   size_t size, const TARVEX_MSG* endMsg) {
  ObjectModule* objects = GetObjectModule();
  // The size check keeps the memcpy below inside rec->params; a larger block is refused, not cut.
  if (!objects || size > kActionParamBytes) return 0;
  ACTION_RECORD* rec = objects->AllocAction();
  if (!rec) return 0;
  rec->dwTargetId = targetId;
  rec->pfnStep = step;
  rec->dwInterval = interval;
  if (size) std::memcpy(rec->params, params, size);
  if (endMsg) rec->msgEnd = *endMsg;
  // The id is read before the post, because from then on the record is in the object module's
  // hands.
  const uint64_t id = rec->GetId();
  GetCore()->PostModuleMsg(MODULE_OBJECT, TVM_OBJ_ADDACTION, reinterpret_cast<intptr_t>(rec));
  return id;
}

namespace {
DWORD AtLeast(DWORD interval) { return std::max(interval, CClassSenior::kMinActionTime); }
}  // namespace

// The timer runs under the target's id, not this object's, so CancelObjectActions for the target
// stops it. The message is copied into the parameters; the caller's may go out of scope.
uint64_t CClassSenior::SetMsgTimer(DWORD interval, int count, const TARVEX_MSG* msg) {
  if (!msg || interval == 0) return 0;
  PObject* target = GetObjectById(msg->nTarget);
  if (!target) return 0;
  MSGTIMER_PARAMS p{interval, count, 0, *msg};
  return StartAction(target->GetId(), StepMsgTimer, interval, &p, sizeof p, nullptr);
}

uint64_t CClassSenior::ActDelete(PObject* object, const TARVEX_MSG* endMsg) {
  if (!object) return 0;
  return StartAction(object->GetId(), StepDelete, kMinActionTime, nullptr, 0, endMsg);
}

uint64_t CClassSenior::ActShow(PObject* object, BOOL show, const TARVEX_MSG* endMsg) {
  if (!object) return 0;
  // Any non-zero BOOL counts as true; a bare cast to a byte would turn 256 into 0.
  SHOW_PARAMS p{static_cast<uint8_t>(show ? 1 : 0)};
  return StartAction(object->GetId(), StepShow, kMinActionTime, &p, sizeof p, endMsg);
}

// Runs under this object's id. Only the bytes of `data` are copied: the caller may drop its block
// after the call, but whatever pointers inside it refer to must still exist when the function
// runs.
uint64_t CClassSenior::ActCall(ACTION_CALL function, const void* data, size_t length) {
  if (!function || length > kCallDataBytes || (length && !data)) return 0;
  CALL_PARAMS p{};
  p.function = function;
  if (length) std::memcpy(p.data, data, length);
  return StartAction(GetId(), StepCall, kMinActionTime, &p, sizeof p, nullptr);
}

uint64_t CClassSenior::ActFlash(PObject* object, double step, int count, DWORD interval, double upper, double lower,
                                const TARVEX_MSG* endMsg) {
  if (!object) return 0;
  FLASH_PARAMS p{step, upper, lower, count};
  return StartAction(object->GetId(), StepFlash, AtLeast(interval), &p, sizeof p, endMsg);
}

uint64_t CClassSenior::ActRotateTo(PObject* object, double step, double angle, DWORD interval,
                                   const TARVEX_MSG* endMsg) {
  // With a zero step the angle would never change and the action could not reach its end.
  if (!object || step == 0) return 0;
  ROTATE_PARAMS p{step, angle};
  return StartAction(object->GetId(), StepRotate, AtLeast(interval), &p, sizeof p, endMsg);
}

uint64_t CClassSenior::ActFadeTo(PObject* object, double step, double alpha, DWORD interval,
                                 const TARVEX_MSG* endMsg) {
  if (!object || step == 0) return 0;
  // The alpha is read now, not when the first step runs, so a caller that wants another starting
  // value must set it before this call. Going from 1.0 to 0 needs a negative step such as -0.1; an
  // object already at the target passes with either sign.
  const double now = object->GetAlpha();
  if ((alpha > now && step < 0) || (alpha < now && step > 0)) return 0;  // it would never get there
  FADE_PARAMS p{step, alpha};
  return StartAction(object->GetId(), StepFade, AtLeast(interval), &p, sizeof p, endMsg);
}

uint64_t CClassSenior::ActMoveTo(PObject* object, int x, int y, double speed, double acceleration, double maxSpeed,
                                 const TARVEX_MSG* endMsg) {
  if (!object) return 0;
  // Signs are dropped because the target point alone gives the direction. A maxSpeed of 0 stands
  // for practically no limit.
  MOVE_PARAMS p{std::fabs(speed), std::fabs(acceleration), maxSpeed == 0 ? 99999999.0 : std::fabs(maxSpeed),
                double(x), double(y)};
  return StartAction(object->GetId(), StepMove, kMinActionTime, &p, sizeof p, endMsg);
}

// `ms` serves both as the step interval and as the delay that StepDelay receives.
uint64_t CClassSenior::ActDelay(DWORD ms, const TARVEX_MSG* endMsg) {
  DELAY_PARAMS p{ms};
  return StartAction(GetId(), StepDelay, ms, &p, sizeof p, endMsg);
}

uint64_t CClassSenior::ActWaitClock(DWORD ms, const TARVEX_MSG* endMsg) {
  // The clock is read at the call, so time spent waiting for the first tick counts too, unlike in
  // ActDelay, which measures from its first step.
  WAITCLOCK_PARAMS p{GetTime(), ms};
  return StartAction(GetId(), StepWaitClock, 0, &p, sizeof p, endMsg);
}

uint64_t CClassSenior::ActAnimate(BITObject* object, int mode, int argument, int startFrame, DWORD interval,
                                  const TARVEX_MSG* endMsg) {
  if (!object) return 0;
  ANIMATE_PARAMS p{startFrame, mode, argument, 0};
  const int count = object->GetFrameCount();
  const int current = object->GetFrame();
  switch (mode) {
    case 0:
      // The limit is a running time in ms: 3 loops of a 600 ms cycle give 1800. Endless looping is
      // passed as 0.
      p.limit = argument == -1 ? 0 : static_cast<uint32_t>(argument) * object->GetTotalDelay();
      break;
    case 1:
      if (argument != 0 && count > 0) {
        // A negative argument counts back from the full cycle: -1 with 8 frames plays 7. The end
        // frame wraps, so 3 frames from frame 6 of 8 end at frame 1.
        const int frames = argument > 0 ? argument : count + argument;
        p.limit = object->GetDelayBetween(current, (current + frames) % count);
        // After a whole cycle the end frame equals the current one and the delay between them can
        // come out as 0; the full cycle time is used instead.
        if (p.limit == 0 && frames % count == 0) p.limit = object->GetTotalDelay();
      }
      break;
    default:
      p.limit = static_cast<uint32_t>(argument);
      break;
  }
  // Modes 0 to 2 are bounded by time and tick at the shortest interval; modes 3 and 4 take the
  // caller's interval as it is.
  const DWORD stepInterval = mode <= 2 ? kMinActionTime : interval;
  return StartAction(object->GetId(), StepAnimate, stepInterval, &p, sizeof p, endMsg);
}

uint64_t CClassSenior::ActPlaySound(const char* name, int repeat, const TARVEX_MSG* msg) {
  // The strict comparison leaves room for the terminating zero that strcpy writes.
  if (!name || std::strlen(name) >= sizeof(PLAYSOUND_PARAMS::name)) return 0;
  PLAYSOUND_PARAMS p{};
  std::strcpy(p.name, name);
  p.repeat = repeat;
  if (msg) p.msg = *msg;
  // `msg` travels inside the parameters because it belongs to the sound; the action itself gets no
  // end message.
  return StartAction(GetId(), StepPlaySound, 0, &p, sizeof p, nullptr);
}

// The starting size is the caller's `width` and `height`; the object's own size is not looked at.
uint64_t CClassSenior::ActResizeTo(PObject* object, int width, int height, int targetWidth, int targetHeight,
                                   int widthStep, int heightStep, const TARVEX_MSG* endMsg) {
  if (!object) return 0;
  // A zero step towards a size it does not have yet would never arrive.
  if ((widthStep <= 0 && width != targetWidth) || (heightStep <= 0 && height != targetHeight)) return 0;
  RESIZE_PARAMS p{width, height, targetWidth, targetHeight, widthStep, heightStep};
  return StartAction(object->GetId(), StepResize, kMinActionTime, &p, sizeof p, endMsg);
}

uint64_t CClassSenior::ActFlip(BITObject* object, int step, int endAngle, const PICINFO& otherFace, DWORD interval,
                               const TARVEX_MSG* endMsg) {
  if (!object || step <= 0) return 0;
  FLIP_PARAMS p{};
  p.step = step;
  p.endAngle = endAngle;
  p.other = otherFace;
  // The width is noted before the turn begins, since the object narrows while it runs. `other` is
  // a copy of the PICINFO, but its image pointer still refers to the same image.
  p.fullWidth = static_cast<int32_t>(object->GetWidth());
  return StartAction(object->GetId(), StepFlip, AtLeast(interval), &p, sizeof p, endMsg);
}

}  // namespace Tarvex
