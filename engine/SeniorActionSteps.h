// Parameter blocks and step functions of CClassSenior's timed actions. Each block is
// copied into the action record's parameter area; the object module calls the step with
// the target, the block, the core and the ms since the first step (nonzero: over).
#pragma once

#include <cstdint>

#include "engine/ActionRecords.h"
#include "engine/PicTypes.h"
#include "engine/TarvexMsg.h"

namespace Tarvex {

// interval is in milliseconds and must not be 0. sent is the running total the step keeps, so it
// starts at 0 for a full count.
struct MSGTIMER_PARAMS {
  uint32_t interval;
  int32_t count;
  int32_t sent;
  TARVEX_MSG msg;
};
struct SHOW_PARAMS {
  uint8_t show;
};
// function receives the address of data inside the block, so arguments beyond 56 bytes have to be
// passed through a pointer stored there.
struct CALL_PARAMS {
  void (*function)(void*);
  uint8_t data[56];
};
// step changes sign at each end; remaining counts the turns at upper still to come.
struct FLASH_PARAMS {
  double step, upper, lower;
  int32_t remaining;
};
struct ROTATE_PARAMS {
  double step, target;
};
struct FADE_PARAMS {
  double step, target;
};
// speed is the distance per call and is raised by acceleration before each move. maxSpeed caps it
// only while acceleration is positive.
struct MOVE_PARAMS {
  double speed, acceleration, maxSpeed, targetX, targetY;
};
struct DELAY_PARAMS {
  uint32_t delay;
};
// start is a reading of the core's GetTime, not an elapsed time.
struct WAITCLOCK_PARAMS {
  uint32_t start, wait;
};
// limit is milliseconds in modes 0 to 2 and a number of calls in mode 4. argument is the frame to
// show in mode 3.
struct ANIMATE_PARAMS {
  int32_t startFrame, mode, argument;
  uint32_t limit;
};
struct PLAYSOUND_PARAMS {
  char name[32];
  int32_t repeat;
  TARVEX_MSG msg;
};
// width and height hold the current size, beginning with the start size. The steps are magnitudes;
// comparison with the target gives the direction.
struct RESIZE_PARAMS {
  int32_t width, height, targetWidth, targetHeight, widthStep, heightStep;
};
// side, other and angle change as the card turns; fullWidth stays, as each width is worked out
// from it.
struct FLIP_PARAMS {
  int32_t step, endAngle, side;
  PICINFO other;
  int32_t fullWidth, angle;
};
// Blocks are copied into a fixed area of the action record, so a larger block added later needs
// its own check here.
static_assert(sizeof(FLIP_PARAMS) <= kActionParamBytes && sizeof(CALL_PARAMS) <= kActionParamBytes &&
              sizeof(PLAYSOUND_PARAMS) <= kActionParamBytes && sizeof(MOVE_PARAMS) <= kActionParamBytes);

int StepMsgTimer(PObject* target, void* params, GameCore* core, DWORD elapsed);
int StepDelete(PObject* target, void* params, GameCore* core, DWORD elapsed);
int StepShow(PObject* target, void* params, GameCore* core, DWORD elapsed);
int StepCall(PObject* target, void* params, GameCore* core, DWORD elapsed);
int StepFlash(PObject* target, void* params, GameCore* core, DWORD elapsed);
int StepRotate(PObject* target, void* params, GameCore* core, DWORD elapsed);
int StepFade(PObject* target, void* params, GameCore* core, DWORD elapsed);
int StepMove(PObject* target, void* params, GameCore* core, DWORD elapsed);
int StepDelay(PObject* target, void* params, GameCore* core, DWORD elapsed);
int StepWaitClock(PObject* target, void* params, GameCore* core, DWORD elapsed);
int StepAnimate(PObject* target, void* params, GameCore* core, DWORD elapsed);
int StepPlaySound(PObject* target, void* params, GameCore* core, DWORD elapsed);
int StepResize(PObject* target, void* params, GameCore* core, DWORD elapsed);
int StepFlip(PObject* target, void* params, GameCore* core, DWORD elapsed);

}  // namespace Tarvex
