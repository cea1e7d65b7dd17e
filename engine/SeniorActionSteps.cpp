/*
 * Moves each timed action on by one call. Whatever must last between calls, such as the messages
 * sent, the current speed or the flip angle, is written back into the parameter block, so the same
 * block has to come back each time. Flash, rotate, fade, move, resize and flip advance by a fixed
 * amount per call, so their pace follows the call rate. The message timer, the delay and animation
 * modes 0 to 2 go by elapsed time instead.
 */
#include "engine/SeniorActionSteps.h"

#include <algorithm>
#include <cmath>

#include "engine/BITObject.h"
#include "engine/CClassSenior.h"
#include "engine/GameCore.h"
#include "engine/MusicModule.h"
#include "engine/ObjectModule.h"

namespace Tarvex {

// Catches up after a late call: with interval 100, elapsed 350 and one message sent, due is 3 and
// two more go out. A count of 0 or less never ends the action. The interval must not be 0, as it
// divides.
int StepMsgTimer(PObject* target, void* params, GameCore*, DWORD elapsed) {
  auto* p = static_cast<MSGTIMER_PARAMS*>(params);
  const uint32_t due = elapsed / p->interval;
  while (static_cast<uint32_t>(p->sent) < due && !(p->count > 0 && p->sent >= p->count)) {
    ++p->sent;
    target->OnEvent(p->msg);
  }
  return p->count > 0 && p->sent >= p->count;
}

int StepDelete(PObject* target, void*, GameCore* core, DWORD) {
  // By id: the object may be gone by the time the removal runs.
  core->PostModuleMsg(MODULE_OBJECT, TVM_OBJ_REMOVE, 0, static_cast<intptr_t>(target->GetId()));
  return 1;
}

int StepShow(PObject* target, void* params, GameCore*, DWORD) {
  if (static_cast<SHOW_PARAMS*>(params)->show)
    target->Show();
  else
    target->Hide();
  target->Invalidate();
  return 1;
}

int StepCall(PObject*, void* params, GameCore*, DWORD) {
  auto* p = static_cast<CALL_PARAMS*>(params);
  if (p->function) p->function(p->data);
  return 1;
}

// Alpha swings between lower and upper, and only a turn at the upper end lowers remaining.
// Reaching upper exactly is not yet a turn: from 0.5 with step 0.5 and upper 1.0, the first call
// gives 1.0 and the second computes 1.5, clamps it and turns back. A negative remaining never
// reaches 0, so the flash runs on.
int StepFlash(PObject* target, void* params, GameCore*, DWORD) {
  auto* p = static_cast<FLASH_PARAMS*>(params);
  const double a = target->GetAlpha() + p->step;
  double alpha;
  if (a <= p->lower) {
    alpha = p->lower;
    if (p->step < 0) p->step = -p->step;
  } else if (a <= p->upper) {
    alpha = a;
  } else {
    alpha = p->upper;
    if (p->step > 0) {
      if (p->remaining > 0) --p->remaining;
      p->step = -p->step;
    }
  }
  target->SetAlpha(alpha);
  target->Invalidate();
  return p->remaining == 0;
}

int StepRotate(PObject* target, void* params, GameCore*, DWORD) {
  auto* p = static_cast<ROTATE_PARAMS*>(params);
  // A plain difference, not the shorter way round: from 350 to 10 it is -340, so the turn goes
  // backwards.
  const double left = p->target - target->GetRotation();
  // Turns towards the target whatever the step's sign, so the action always ends.
  if (std::fabs(left) <= std::fabs(p->step)) {
    target->RotateTo(p->target);
    target->Invalidate();
    return 1;
  }
  target->RotateBy(std::copysign(std::fabs(p->step), left));
  target->Invalidate();
  return 0;
}

int StepFade(PObject* target, void* params, GameCore*, DWORD) {
  auto* p = static_cast<FADE_PARAMS*>(params);
  const double alpha = target->GetAlpha();
  // Tested before stepping, so alpha can pass the target for one call and is then set to it: from
  // 0.9 with step -0.25 and target 0.5 it goes 0.65, 0.40, 0.5. A step pointing away from the
  // target ends at once with the target alpha.
  if ((p->step < 0 && p->target >= alpha) || (p->step > 0 && alpha >= p->target)) {
    target->SetAlpha(p->target);
    target->Invalidate();
    return 1;
  }
  target->SetAlpha(std::clamp(alpha + p->step, 0.0, 1.0));
  target->Invalidate();
  return 0;
}

int StepMove(PObject* target, void* params, GameCore*, DWORD) {
  auto* p = static_cast<MOVE_PARAMS*>(params);
  p->speed += p->acceleration;
  if (p->acceleration > 0 && p->speed > p->maxSpeed) p->speed = p->maxSpeed;
  // Position and target are both cut to whole units, so the equality test at the end compares like
  // with like.
  const int tx = static_cast<int>(p->targetX), ty = static_cast<int>(p->targetY);
  const POINT next = StepToward(static_cast<int>(target->GetX()), static_cast<int>(target->GetY()), tx, ty, p->speed);
  target->MoveTo(next.x, next.y);
  target->Invalidate();
  return next.x == tx && next.y == ty;
}

int StepDelay(PObject*, void* params, GameCore*, DWORD elapsed) {
  return elapsed >= static_cast<DELAY_PARAMS*>(params)->delay;
}

int StepWaitClock(PObject*, void* params, GameCore* core, DWORD) {
  auto* p = static_cast<WAITCLOCK_PARAMS*>(params);
  // Measured on the core's clock from a stored start, so time before the first step counts too.
  // The wait must be exceeded, while StepDelay ends on equality.
  return core->GetTime() - p->start > p->wait;
}

int StepAnimate(PObject* target, void* params, GameCore*, DWORD elapsed) {
  auto* p = static_cast<ANIMATE_PARAMS*>(params);
  // The cast is unchecked: the target has to be a BITObject.
  auto* bit = static_cast<BITObject*>(target);
  CDexPic* pic = bit->GetPic();
  if (!pic || !pic->IsValid()) return 1;
  // At least 1, because the end frames below are taken modulo count.
  const int count = std::max(bit->GetFrameCount(), 1);
  switch (p->mode) {
    case 0:
    case 1:
    case 2: {
      const int before = bit->GetFrame();
      bit->SetFrame(static_cast<WORD>(bit->FrameForTime(elapsed, p->startFrame)));
      if (bit->GetFrame() != before) bit->Invalidate();
      // A limit of 0 loops without end. Otherwise mode 0 finishes on the frame before startFrame
      // (start 0 of 8 frames gives 7), mode 1 stays on the frame reached, and mode 2 takes limit
      // modulo count (limit 10 of 8 frames gives 2).
      if (p->limit == 0 || elapsed < p->limit) return 0;
      if (p->mode == 0) bit->SetFrame(static_cast<WORD>((p->startFrame + count - 1) % count));
      if (p->mode == 2) bit->SetFrame(static_cast<WORD>(static_cast<uint16_t>(p->limit) % count));
      bit->Invalidate();
      return 1;
    }
    case 3:
      bit->SetFrame(static_cast<WORD>(static_cast<uint16_t>(p->argument)));
      bit->Invalidate();
      return 1;
    case 4:
      bit->NextFrame();
      bit->Invalidate();
      // Here limit counts calls, not milliseconds: 3 advances three frames.
      return --p->limit == 0;
    default:
      return 0;
  }
}

int StepPlaySound(PObject*, void* params, GameCore* core, DWORD) {
  auto* p = static_cast<PLAYSOUND_PARAMS*>(params);
  if (auto* music = dynamic_cast<MusicModule*>(core->FindModule(MODULE_MUSIC)))
    music->PlaySoundByName(p->name, p->repeat, &p->msg);
  return 1;
}

int StepResize(PObject* target, void* params, GameCore*, DWORD) {
  auto* p = static_cast<RESIZE_PARAMS*>(params);
  // Also holds when something else has resized the target since the last call; the block's size is
  // then restored before the change goes on.
  if (static_cast<int>(target->GetWidth()) != p->width || static_cast<int>(target->GetHeight()) != p->height) {
    target->Resize(p->width, p->height);  // the first step puts it at the start size
  } else {
    auto toward = [](int from, int to, int step) {
      // min and max stop the last step at the target: 100 towards 130 by 20 gives 120, then 130.
      return from < to ? std::min(from + step, to) : std::max(from - step, to);
    };
    p->width = toward(p->width, p->targetWidth, p->widthStep);
    p->height = toward(p->height, p->targetHeight, p->heightStep);
    target->Resize(p->width, p->height);
  }
  target->Invalidate();
  return p->width == p->targetWidth && p->height == p->targetHeight;
}

int StepFlip(PObject* target, void* params, GameCore*, DWORD) {
  auto* p = static_cast<FLIP_PARAMS*>(params);
  auto* bit = static_cast<BITObject*>(target);
  const double height = target->GetHeight();
  if (p->angle == 0) {
    target->Resize(p->fullWidth, height);
  } else {
    // Clamped before drawing: with step 40 and endAngle 180 the angles drawn are 0, 40, 80, 120,
    // 160 and 180.
    p->angle = std::min(p->angle, p->endAngle);
    const float c = std::cos(static_cast<float>(p->angle) * 3.1415927f / 180.0f);
    // The cosine turns negative past 90 degrees, where the card is edge-on, and positive again
    // past 270. Side records which face is showing, so the pictures are exchanged once per
    // crossing and other holds the hidden one.
    if ((c < 0 && p->side == 0) || (c >= 0 && p->side == 1)) {
      PICINFO current{};
      bit->GetPic()->GetPicInfo(&current);
      bit->SetPicture(p->other, TRUE);
      p->side ^= 1;
      p->other = current;
    }
    target->Resize(std::fabs(c) * p->fullWidth, height);
  }
  target->Invalidate();
  // The last step is drawn at the end angle itself, so the card ends at its full width.
  if (p->angle >= p->endAngle) return 1;
  p->angle += p->step;
  return 0;
}

}  // namespace Tarvex
