// The facade's timed actions and object services against the headless engine on the
// manual clock.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/CClassSenior.h"
#include "engine/GameCore.h"
#include "engine/support/SceneFixture.h"

using namespace Tarvex;
using tarvex_test::Probe;

namespace {

constexpr DWORD kTick = 80000044;
constexpr DWORD kDone = 80000046;

// A facade object that records its events like the probe does.
class Senior : public CClassSenior {
 public:
  // Records first and then forwards, so the facade's own handling still takes place and its return
  // value is kept.
  int OnEvent(TARVEX_MSG msg) override {
    events.push_back(msg);
    return CClassSenior::OnEvent(msg);
  }
  // Compares the message id alone, adding each comparison as 0 or 1; sender and parameters play no
  // part.
  int Count(DWORD id) const {
    int n = 0;
    for (auto& e : events) n += e.nMsg == id;
    return n;
  }
  std::vector<TARVEX_MSG> events;
};

class FacadeTest : public tarvex_test::SceneTest {
 protected:
  // The base set-up has to come first because it provides the object module that the facade object
  // is added to. Most facade calls in these tests rely on that attachment.
  void SetUp() override {
    SceneTest::SetUp();
    senior = new Senior;
    objects->AddObject(senior, nullptr);
  }
  TARVEX_MSG Done() { return MakeTarvexMsg(senior->GetId(), kDone); }
  Senior* senior = nullptr;
};

}  // namespace

TEST_F(FacadeTest, MessageTimerDeliversItsCountAndCatchesUpOnALateTick) {
  const TARVEX_MSG tick = MakeTarvexMsg(senior->GetId(), kTick);
  ASSERT_NE(senior->SetMsgTimer(100, 3, &tick), 0u);
  Run(10);  // added, first step at elapsed 0
  // With an interval of 100 and a count of 3, the messages fall due 100, 200 and 300 ms after the
  // first step, all inside these 350 ms.
  Run(350);
  EXPECT_EQ(senior->Count(kTick), 3);
  Run(500);
  EXPECT_EQ(senior->Count(kTick), 3) << "over after its count";

  // A first tick long after the start delivers everything that fell due at once.
  senior->events.clear();
  ASSERT_NE(senior->SetMsgTimer(100, 3, &tick), 0u);
  Run(10);
  // Moving the clock without running frames makes the next frame see 350 ms at once, so that
  // single frame has to deliver all three messages.
  port::AdvanceClock(350);
  core->RunFrame();
  EXPECT_EQ(senior->Count(kTick), 3);

  EXPECT_EQ(senior->SetMsgTimer(0, 3, &tick), 0u) << "interval 0 is refused";
  EXPECT_EQ(senior->SetMsgTimer(100, 3, nullptr), 0u);
  // No object has this id, and the timer is refused when it is set rather than when the first
  // message falls due.
  const TARVEX_MSG nobody = MakeTarvexMsg(999999, kTick);
  EXPECT_EQ(senior->SetMsgTimer(100, 3, &nobody), 0u) << "no target";
}

TEST_F(FacadeTest, DelayEndsAtItsTimeAndWaitClockStrictlyAfter) {
  const TARVEX_MSG done = Done();
  senior->ActDelay(100, &done);
  // Time counts from the action's first step, not from the call, so 100 ms of running is not yet
  // enough; the next 60 ms are.
  Run(100);
  EXPECT_EQ(senior->Count(kDone), 0);
  Run(60);
  EXPECT_EQ(senior->Count(kDone), 1);

  senior->events.clear();
  senior->ActWaitClock(100, &done);
  Run(100);
  EXPECT_EQ(senior->Count(kDone), 0);
  Run(20);
  EXPECT_EQ(senior->Count(kDone), 1);
}

TEST_F(FacadeTest, DelaysBelongToTheirObject) {
  const TARVEX_MSG done = Done();
  senior->ActDelay(50, &done);
  // Cancelled before any frame has run, the delay must not send its end message later either.
  senior->CancelObjectActions(senior->GetId());
  Run(200);
  EXPECT_EQ(senior->Count(kDone), 0);
}

TEST_F(FacadeTest, FlashCountsUpperBounds) {
  struct Case {
    int count;
    int expectedSteps;
  } cases[] = {{0, 1}, {2, 9}};
  for (const Case& c : cases) {
    Probe* p = AddProbe(0, 0, 10, 10);
    p->SetAlpha(0.5);
    const TARVEX_MSG done = MakeTarvexMsg(p->GetId(), kDone);
    // 0.5 -> 0.75 -> 1.0 (1st top) -> 0.75 -> 0.5 -> 0.25 -> 0.25 floor -> 0.5 -> 0.75 -> 1.0 (2nd)
    senior->ActFlash(p, 0.25, c.count, 30, 1.0, 0.25, &done);
    int steps = 0;
    // The limit of 40 steps makes a flash that never ends fail on the count below instead of
    // hanging the test.
    while (p->Count(kDone) == 0 && steps < 40) {
      Run(30);
      ++steps;
    }
    EXPECT_EQ(p->Count(kDone), 1) << c.count;
    if (c.count == 2) EXPECT_DOUBLE_EQ(p->GetAlpha(), 1.0);
  }
}

TEST_F(FacadeTest, FadeIsRefusedWhenItCannotArrive) {
  Probe* p = AddProbe(0, 0, 10, 10);
  struct Case {
    double from, step, to;
    // A fade is refused when its step is 0 or leads away from the target: from 1.0, a step of +0.1
    // can't get down to 0.0. The last row overshoots and is cut to the target: 0.3, 0.6, 0.9, then
    // 1.0 and not 1.2.
    bool started;
  } cases[] = {{1.0, 0.1, 0.0, false}, {0.0, -0.1, 1.0, false}, {0.5, 0.0, 1.0, false},
               {1.0, -0.25, 0.0, true},  {0.0, 0.3, 1.0, true}};
  for (const Case& c : cases) {
    p->SetAlpha(c.from);
    const TARVEX_MSG done = MakeTarvexMsg(p->GetId(), kDone);
    const uint64_t id = senior->ActFadeTo(p, c.step, c.to, 0, &done);
    EXPECT_EQ(id != 0, c.started) << c.from << " " << c.step << " " << c.to;
    if (!id) continue;
    // The probe is shared by all rows, so earlier end messages must go before this row's single
    // one is counted.
    p->events.clear();
    Run(300);
    EXPECT_DOUBLE_EQ(p->GetAlpha(), c.to);
    EXPECT_EQ(p->Count(kDone), 1);
  }
}

TEST_F(FacadeTest, MoveVisitsItsStepsAndStopsOnTheTarget) {
  Probe* p = AddProbe(0, 0, 10, 10);
  // Ten units at 4 per step give 4 and 8, and the last step is shortened to 2 so that the move
  // lands on 10.
  senior->ActMoveTo(p, 0, 10, 4, 0, 0, nullptr);
  std::vector<double> ys;
  for (int i = 0; i < 5; ++i) {
    Run(30);
    // Keeps changed positions only, so waiting after the arrival adds nothing. The first reading
    // is taken as it is: a move that had not begun within 30 ms would show up as a leading 0.
    if (ys.empty() || ys.back() != p->GetY()) ys.push_back(p->GetY());
  }
  EXPECT_EQ(ys, (std::vector<double>{4, 8, 10}));
  // The target is 50 away (30, 40, 50), so a step of 10 covers a fifth of each axis: 6 and 8.
  const POINT diagonal = StepToward(0, 0, 30, 40, 10);
  EXPECT_EQ(diagonal.x, 6);
  EXPECT_EQ(diagonal.y, 8);
}

TEST_F(FacadeTest, RotationEndsWhateverTheStepsSign) {
  Probe* p = AddProbe(0, 0, 10, 10);
  const TARVEX_MSG done = MakeTarvexMsg(p->GetId(), kDone);
  senior->ActRotateTo(p, -10, 25, 30, &done);  // pointing away from the target
  // The target of 25 is no multiple of the step of 10, so the final step has to be cut to end
  // exactly on it.
  Run(300);
  EXPECT_DOUBLE_EQ(p->GetRotation(), 25);
  EXPECT_EQ(p->Count(kDone), 1);
  // A step of 0 could never reach 90, so no action is started and the id is 0.
  EXPECT_EQ(senior->ActRotateTo(p, 0, 90, 30, nullptr), 0u);
}

TEST_F(FacadeTest, CallCopiesItsDataAndRefusesMoreThanItHolds) {
  // Static, because the callback is a lambda without captures and could not reach an ordinary
  // local.
  static int seen = 0;
  const int value = 42;
  ASSERT_NE(senior->ActCall([](void* d) { std::memcpy(&seen, d, sizeof seen); }, &value, sizeof value), 0u);
  Run(30);
  EXPECT_EQ(seen, 42);
  // One byte over the limit: oversized data is refused outright, not truncated.
  char big[CClassSenior::kCallDataBytes + 1] = {};
  EXPECT_EQ(senior->ActCall([](void*) {}, big, sizeof big), 0u);
  // The name has 32 characters and needs 33 bytes with its terminator; it is refused rather than
  // cut.
  EXPECT_EQ(senior->ActPlaySound("a-name-of-exactly-thirty-two-b.x", 1, nullptr), 0u);
}

TEST_F(FacadeTest, ObjectsAreMadeFoundAndDestroyed) {
  PObject* made = senior->NewObject();
  ASSERT_NE(made, nullptr);
  made->SetName("MainGame");
  EXPECT_EQ(senior->FindObject("MainGame"), made);
  EXPECT_EQ(senior->GetObjectById(made->GetId()), made);
  // The id is saved because the pointer must not be used once the object is gone. Deferred
  // destruction hides the object at once but leaves it valid until the object module runs.
  const DWORD id = made->GetId();
  senior->DestroyObject(made, true);
  EXPECT_FALSE(made->IsShown());
  EXPECT_NE(senior->GetObjectById(id), nullptr) << "still there until the object module runs";
  Run(40);
  EXPECT_EQ(senior->GetObjectById(id), nullptr) << "gone within two object-module ticks";
  PObject* now = senior->NewObject();
  const DWORD nowId = now->GetId();
  // Without the delay the object is gone when the call returns, so only the saved id may be used
  // afterwards.
  senior->DestroyObject(now, false);
  EXPECT_EQ(senior->GetObjectById(nowId), nullptr);
}

TEST_F(FacadeTest, ValuesNeedAnAttachedObject) {
  senior->SetIntValue(50007, 12);
  EXPECT_EQ(senior->GetIntValue(50007), 12);
  EXPECT_EQ(senior->GetIntValue(49999), -1);
  senior->SetStringValue(22, "bar");
  EXPECT_STREQ(senior->GetStringValue(22), "bar");
  // Never added to the object module, so it has no place for values. Integer reads answer -2 here,
  // distinct from the -1 an attached object gives for 49999, and actions are refused with id 0.
  Senior loose;
  EXPECT_EQ(loose.GetIntValue(50007), -2);
  EXPECT_EQ(loose.GetStringValue(22), nullptr);
  EXPECT_EQ(loose.GetObjectModule(), nullptr);
  EXPECT_EQ(loose.ActDelay(10, nullptr), 0u);
}

TEST_F(FacadeTest, GroupsRunTheirStepsInOrder) {
  Probe* p = AddProbe(0, 0, 10, 10);
  const TARVEX_MSG first = MakeTarvexMsg(p->GetId(), kTick);
  const TARVEX_MSG second = MakeTarvexMsg(p->GetId(), kDone);
  // The calls must come in this order: the actions added before NextGroup form the first step,
  // those between it and EndGroup the second.
  senior->BeginGroup();
  senior->ActMoveTo(p, 0, 8, 4, 0, 0, &first);
  senior->NextGroup();
  senior->ActMoveTo(p, 8, 8, 4, 0, 0, &second);
  senior->EndGroup();
  while (p->Count(kTick) == 0 && p->GetY() < 100) Run(5);
  EXPECT_EQ(p->GetY(), 8);
  // Frames ran in 5 ms slices until the first end message, so at most one step of 4 along x can
  // have been taken by now.
  EXPECT_LE(p->GetX(), 4) << "the second step starts only when the first is over";
  EXPECT_EQ(p->Count(kDone), 0);
  Run(120);
  EXPECT_EQ(p->Count(kDone), 1);
  EXPECT_EQ(p->GetX(), 8);
}
