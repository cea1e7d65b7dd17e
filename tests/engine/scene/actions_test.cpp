/*
 * Checks timed actions on scene objects: a step function is called on an interval until it reports
 * the end, either alone or inside groups whose steps follow one another. A test takes records and
 * groups from the object module, fills them in and hands them back, by direct call or by a posted
 * message that waits for the next Run. Run lets time pass, so the checks between two runs depend
 * on the intervals chosen. Probes record the end messages and end notices they receive.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "engine/support/SceneFixture.h"

using namespace Tarvex;
using tarvex_test::Probe;

namespace {

// Moves the target right by one pixel per step until it reaches params[0].
int StepRight(PObject* target, void* params, GameCore*, DWORD) {
  double goal;
  // The parameters are raw bytes, so the double is copied out; reading it through a cast pointer
  // could be misaligned and would break the aliasing rules.
  std::memcpy(&goal, params, sizeof goal);
  target->MoveBy(1, 0);
  // Nonzero ends the action. Starting from x = 0 with a goal of 3, the third step returns 1.
  return target->GetX() >= goal;
}

// Ends after `params[0]` ms.
int StepDelay(PObject*, void* params, GameCore*, DWORD elapsed) {
  DWORD delay;
  // Make stores 64 bits but only the first four bytes are read; on a little-endian machine that is
  // the low half, so 100 comes back as 100.
  std::memcpy(&delay, params, sizeof delay);
  return elapsed >= delay;
}

// Destroys its own target on its first step.
int StepDestroy(PObject* target, void*, GameCore* core, DWORD) {
  core->SendModuleMsg(MODULE_OBJECT, TVM_OBJ_REMOVE, reinterpret_cast<intptr_t>(target));
  // Zero means "not finished", so the return value gives no hint that the target is gone; the
  // module has to notice that by itself before the next step.
  return 0;
}

}  // namespace

class ActionTest : public tarvex_test::SceneTest {
 protected:
  ACTION_RECORD* Make(PObject* target, ACTION_STEP step, DWORD interval, uint64_t param, DWORD endMsg = 0) {
    ACTION_RECORD* rec = objects->AllocAction();
    // The record names its target by id, so no pointer in it is left dangling when the object is
    // destroyed.
    rec->dwTargetId = target->GetId();
    rec->pfnStep = step;
    rec->dwInterval = interval;
    std::memcpy(rec->params, &param, sizeof param);
    if (endMsg) rec->msgEnd = MakeTarvexMsg(target->GetId(), endMsg);
    return rec;
  }
  ACTION_RECORD* Move(PObject* target, double goal, DWORD interval, DWORD endMsg = 0) {
    uint64_t bits;
    // The bit pattern is carried over unchanged. A plain conversion would store the integer 3 for
    // a goal of 3.0, which StepRight would read back as a tiny fraction.
    std::memcpy(&bits, &goal, sizeof bits);
    return Make(target, StepRight, interval, bits, endMsg);
  }
  void Post(UINT msg, intptr_t p1 = 0, intptr_t p2 = 0) { core->PostModuleMsg(MODULE_OBJECT, msg, p1, p2); }
};

TEST_F(ActionTest, StepsOnTheIntervalAndDeliversTheEndMessage) {
  Probe* p = AddProbe(0, 0, 10, 10);
  Post(TVM_OBJ_ADDACTION, reinterpret_cast<intptr_t>(Move(p, 3, 30, 80000010)));
  Run(15);  // the action is added and takes its first step at once
  EXPECT_EQ(p->GetX(), 1);
  Run(15);
  EXPECT_EQ(p->GetX(), 1) << "interval not yet passed";
  // Leaves room for the two remaining steps at 30 ms each. The one that reaches 3 ends the action,
  // so x does not go on to 4.
  Run(100);
  EXPECT_EQ(p->GetX(), 3);
  EXPECT_EQ(p->Count(80000010), 1);
  ASSERT_EQ(p->actionEnds.size(), 1u);
  EXPECT_EQ(objects->CountActions(), 0);
}

TEST_F(ActionTest, CancelByIdByObjectAndByDestruction) {
  Probe* a = AddProbe(0, 0, 10, 10);
  Probe* b = AddProbe(0, 0, 10, 10);
  Probe* c = AddProbe(0, 0, 10, 10);
  ACTION_RECORD* ra = Move(a, 1000, 0, 80000011);
  uint64_t idA = ra->GetId();
  Post(TVM_OBJ_ADDACTION, reinterpret_cast<intptr_t>(ra));
  Post(TVM_OBJ_ADDACTION, reinterpret_cast<intptr_t>(Move(b, 1000, 0)));
  Post(TVM_OBJ_ADDACTION, reinterpret_cast<intptr_t>(Move(c, 1000, 0)));
  Run(30);
  EXPECT_EQ(objects->CountActions(), 3);
  // The 64-bit id travels as its low and high halves, since a message parameter may hold only 32
  // bits: 0x100000002 is sent as 2 and 1.
  Post(TVM_OBJ_CANCELACTION, static_cast<intptr_t>(idA & 0xffffffff), static_cast<intptr_t>(idA >> 32));
  Post(TVM_OBJ_CANCELOBJECT, b->GetId());
  DWORD cId = c->GetId();
  objects->DestroyObject(cId);
  EXPECT_EQ(objects->CountActions(), 2) << "destroying c cancelled its move at once; the posted cancels wait";
  Run(30);
  EXPECT_EQ(objects->CountActions(), 0);
  EXPECT_EQ(a->Count(80000011), 0) << "a cancelled action does not report success";
  EXPECT_EQ(a->actionEnds.size(), 1u) << "but its end is announced";
  double ax = a->GetX();
  Run(50);
  EXPECT_EQ(a->GetX(), ax);
}

TEST_F(ActionTest, TargetDestroyedByItsOwnStep) {
  Probe* p = AddProbe(0, 0, 10, 10);
  Probe* watcher = AddProbe(0, 0, 10, 10);
  ACTION_RECORD* rec = Make(p, StepDestroy, 0, 0);
  // The end message goes to a second object because the target no longer exists when the action
  // ends.
  rec->msgEnd = MakeTarvexMsg(watcher->GetId(), 80000012);
  Post(TVM_OBJ_ADDACTION, reinterpret_cast<intptr_t>(rec));
  Run(60);  // the sanitizer build checks that the freed object is not stepped again
  EXPECT_EQ(objects->GetObjectCount(), 1);
  EXPECT_EQ(objects->CountActions(), 0);
  EXPECT_EQ(watcher->actionEnds.size(), 1u);
}

TEST_F(ActionTest, SecondStepStartsOnlyAfterTheFirstFinishes) {
  Probe* a = AddProbe(0, 0, 10, 10);
  Probe* b = AddProbe(0, 0, 10, 10);
  Probe* later = AddProbe(0, 0, 10, 10);
  Post(TVM_OBJ_BEGINGROUP, reinterpret_cast<intptr_t>(objects->AllocGroup()));
  Post(TVM_OBJ_ADDACTION, reinterpret_cast<intptr_t>(Make(a, StepDelay, 0, 100)));
  // With its goal so far away, this move keeps step one open after the 100 ms delay beside it has
  // ended.
  Post(TVM_OBJ_ADDACTION, reinterpret_cast<intptr_t>(Move(b, 1000, 0)));
  Post(TVM_OBJ_NEXTGROUP, reinterpret_cast<intptr_t>(objects->AllocGroup()));
  Post(TVM_OBJ_ADDACTION, reinterpret_cast<intptr_t>(Move(later, 1000, 0)));
  Post(TVM_OBJ_ENDGROUP);
  Run(200);
  EXPECT_EQ(later->GetX(), 0) << "b's move still runs in step one";
  // Cancelling the last running action completes step one just as a normal end would, which
  // releases the waiting step.
  Post(TVM_OBJ_CANCELOBJECT, b->GetId());
  Run(20);
  Run(40);
  EXPECT_GT(later->GetX(), 0);
  EXPECT_EQ(objects->GetOpenGroup(), nullptr);
}

TEST_F(ActionTest, CancelGroupCancelsItsLaterSteps) {
  Probe* a = AddProbe(0, 0, 10, 10);
  Probe* later = AddProbe(0, 0, 10, 10);
  ACTION_GROUP* g = objects->AllocGroup();
  uint64_t gid = g->GetId();
  Post(TVM_OBJ_BEGINGROUP, reinterpret_cast<intptr_t>(g));
  Post(TVM_OBJ_ADDACTION, reinterpret_cast<intptr_t>(Move(a, 1000, 0)));
  Post(TVM_OBJ_NEXTGROUP, reinterpret_cast<intptr_t>(objects->AllocGroup()));
  Post(TVM_OBJ_ADDACTION, reinterpret_cast<intptr_t>(Move(later, 1000, 0)));
  Post(TVM_OBJ_ENDGROUP);
  Run(30);
  // The id is that of the first step, yet cancelling it must also reach the step chained behind
  // it.
  Post(TVM_OBJ_CANCELGROUP, static_cast<intptr_t>(gid & 0xffffffff), static_cast<intptr_t>(gid >> 32));
  Run(60);
  EXPECT_EQ(objects->CountActions(), 0);
  EXPECT_EQ(later->GetX(), 0) << "the later step never ran";
  Post(TVM_OBJ_CANCELGROUP, static_cast<intptr_t>(gid & 0xffffffff), static_cast<intptr_t>(gid >> 32));
  Run(20);  // a group that is gone is not touched
}

TEST_F(ActionTest, NextGroupOnEmptyGroupReplacesIt) {
  Probe* a = AddProbe(0, 0, 10, 10);
  ACTION_GROUP* first = objects->AllocGroup();
  objects->BeginGroup(first);
  // Read before NextGroup, because the empty group is replaced there and its pointer is not used
  // afterwards.
  uint64_t firstId = first->GetId();
  ACTION_GROUP* second = objects->AllocGroup();
  objects->NextGroup(second);
  EXPECT_EQ(objects->GetOpenGroup(), second);
  EXPECT_EQ(second->GetId(), firstId) << "takes the empty group's place";
  EXPECT_EQ(second->pPrevStep, nullptr);
  ACTION_RECORD* rec = Move(a, 2, 0);
  objects->AddAction(rec);
  EXPECT_EQ(rec->dwWaiting, 0u) << "not a later step, so it starts";
  objects->EndGroup();
  Run(60);
  EXPECT_EQ(a->GetX(), 2);
}

TEST_F(ActionTest, GroupMisuseChangesNothing) {
  size_t queued = core->GetQueuedCount();
  objects->EndGroup();
  objects->NextGroup(objects->AllocGroup());
  EXPECT_EQ(objects->GetOpenGroup(), nullptr);
  EXPECT_EQ(core->GetQueuedCount(), queued) << "the error texts went to the log, not the queue";
}

TEST_F(ActionTest, OpenGroupThatFinishesStaysUsable) {
  Probe* a = AddProbe(0, 0, 10, 10);
  Probe* b = AddProbe(0, 0, 10, 10);
  objects->BeginGroup(objects->AllocGroup());
  // With a delay of 0 the test elapsed >= delay already holds on the first step, so the group runs
  // empty while still open.
  objects->AddAction(Make(a, StepDelay, 0, 0));
  Run(30);  // the only action ends while the group is still open
  objects->NextGroup(objects->AllocGroup());
  objects->AddAction(Move(b, 2, 0));
  objects->EndGroup();
  Run(60);
  EXPECT_EQ(b->GetX(), 2);
  EXPECT_EQ(objects->GetOpenGroup(), nullptr);
}
