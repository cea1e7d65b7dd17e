/*
 * Drives a GameCore frame by frame on the manual clock, with test modules that record their calls
 * in a ModuleLog. A test loads modules, posts or sends messages, runs frames and then compares the
 * logs. Time moves only where a test advances it, so the moments at which Process runs are exact.
 * A posted message goes from the core's queue into the module's ring in a frame and is handled at
 * the module's next Process, whereas a sent one is carried out at once.
 */
#include "engine/GameCore.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <list>

#include "TestModule.h"
#include "port/port_clock.h"
#include "port/port_ui.h"

namespace Tarvex {
namespace {

using test::ModuleLog;
using test::TestModule;

class GameCoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    port::UseManualClock(0);
    core = std::make_unique<GameCore>();
    // Throws away message boxes left from earlier tests, so that a test counts just its own.
    port::TakeShownMessageBoxes();
  }
  void TearDown() override {
    // The core goes while the logs still exist and the manual clock still runs.
    core.reset();
    port::UseRealClock();
  }
  // Advances the clock by `ms`, then runs one frame.
  void Frame(int ms = 5) {
    port::AdvanceClock(ms);
    core->RunFrame();
  }
  // The core owns the module from here on; the returned pointer is good until the module is
  // unloaded or the core is destroyed.
  TestModule* Load(int id, ModuleLog& log, DWORD period = 10, bool guarded = true) {
    auto* module = new TestModule(id, log, period);
    EXPECT_EQ(core->LoadModule(module, true, guarded), TARVEX_RETURN_OK);
    return module;
  }
  // True when another thread can take the frame lock within two seconds.
  bool FrameLockIsFree() {
    // The attempt has to come from a second thread, as a lock that its holder may take again would
    // not show that it was left held.
    auto taken = std::async(std::launch::async, [this] {
      core->LockFrame();
      core->UnlockFrame();
    });
    return taken.wait_for(std::chrono::seconds(2)) == std::future_status::ready;
  }

  // Module logs outlive the core, whose destructor still reaches its modules.
  ModuleLog& NewLog() { return logs.emplace_back(); }

  // A list does not move its elements when it grows, so the references that NewLog hands out and
  // the modules keep stay valid.
  std::list<ModuleLog> logs;
  std::unique_ptr<GameCore> core;
};

TEST_F(GameCoreTest, RunsProcessOnlyWhenMoreThanThePeriodHasPassed) {
  ModuleLog& fast = NewLog();
  ModuleLog& slow = NewLog();
  Load(MODULE_OBJECT, fast, 10);
  Load(MODULE_INPUT, slow, 100);
  for (int i = 0; i < 24; ++i) Frame(5);  // 5 ms frames up to 120 ms
  // With a period of 10 the frame at 10 ms is too early, as exactly 10 is not more than 10; the
  // one at 15 runs, and the count starts anew from there. The period of 100 is first passed at 105
  // and would next be passed at 210.
  EXPECT_EQ(fast.processTimes, (std::vector<DWORD>{15, 30, 45, 60, 75, 90, 105, 120}));
  EXPECT_EQ(slow.processTimes, (std::vector<DWORD>{105}));
}

TEST_F(GameCoreTest, PostedMessageWaitsForTheModulesNextProcess) {
  ModuleLog& log = NewLog();
  TestModule* module = Load(MODULE_OBJECT, log, 10);
  bool posted = false;
  module->m_onProcess = [&] {
    // Posts just once, so the Process that handles the message does not add another.
    if (!posted) core->PostModuleMsg(MODULE_OBJECT, 1021, 7, 8);
    posted = true;
  };
  Frame(15);  // first Process posts to its own module
  EXPECT_TRUE(log.handled.empty());
  Frame(5);  // taken into the ring, but the period has not passed
  EXPECT_TRUE(log.handled.empty());
  // The clock goes from 20 to 30, which is 15 ms after the last Process at 15 and so past the
  // period of 10.
  Frame(10);
  ASSERT_EQ(log.handled.size(), 1u);
  EXPECT_EQ(log.handled[0].nMsg, 1021u);
  EXPECT_EQ(log.handled[0].nParam1, 7);
  EXPECT_EQ(log.handled[0].pParam2, 8);
}

TEST_F(GameCoreTest, LoadRefusesADuplicateIdAndAFailedInit) {
  ModuleLog& first = NewLog();
  ModuleLog& second = NewLog();
  ModuleLog& failing = NewLog();
  TestModule* original = Load(MODULE_OBJECT, first);
  EXPECT_EQ(core->LoadModule(new TestModule(MODULE_OBJECT, second), true, false), TARVEX_RETURN_MODULE_CRASH);
  // A refused module is deleted by the core without having been initialised, so the caller must
  // not touch it again.
  EXPECT_EQ(second.deletes, 1);
  EXPECT_EQ(second.inits, 0);
  EXPECT_EQ(core->FindModule(MODULE_OBJECT), original);
  // The module already loaded, offered again, stays loaded.
  EXPECT_EQ(core->LoadModule(original, true, false), TARVEX_RETURN_MODULE_CRASH);
  // Deleting it here, as is done with other refused modules, would leave the core with a dangling
  // pointer.
  EXPECT_EQ(first.deletes, 0);

  auto* bad = new TestModule(MODULE_PAINT, failing);
  bad->m_initOk = false;
  EXPECT_EQ(core->LoadModule(bad, true, true), TARVEX_RETURN_MODULE_INITIAL_FAILD);
  // The failed module is already gone, and `bad` must not be used any more.
  EXPECT_EQ(failing.deletes, 1);
  EXPECT_EQ(core->FindModule(MODULE_PAINT), nullptr);
}

TEST_F(GameCoreTest, UnloadUninitsAndDeletesOnlyKnownIds) {
  ModuleLog& log = NewLog();
  Load(MODULE_MUSIC, log);
  EXPECT_EQ(core->UnloadModule(MODULE_INPUT), TARVEX_RETURN_MODULE_NOT_FOUND);
  EXPECT_EQ(core->UnloadModule(MODULE_MUSIC), TARVEX_RETURN_OK);
  EXPECT_EQ(log.uninits, 1);
  EXPECT_EQ(log.deletes, 1);
  EXPECT_EQ(core->FindModule(MODULE_MUSIC), nullptr);
}

TEST_F(GameCoreTest, GuardedModuleThatThrowsIsSwitchedOffWhileOthersGoOn) {
  ModuleLog& faulty = NewLog();
  ModuleLog& other = NewLog();
  TestModule* module = Load(MODULE_PAINT, faulty, 10, true);
  // With a period of 0 this module is due in each frame that moves the clock.
  Load(MODULE_INPUT, other, 0, true);
  module->m_throwNext = true;
  EXPECT_NO_THROW(Frame(15));
  EXPECT_FALSE(module->IsEnabled());
  EXPECT_EQ(other.processTimes.size(), 1u);  // the frame went on past the fault
  auto boxes = port::TakeShownMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "模块:<TestModule>因故障关闭!");
  // The lock has to be released on the way out of a fault too, or other threads would block for
  // good.
  EXPECT_TRUE(FrameLockIsFree());

  Frame(20);
  // The run that threw was recorded as well, which is why the count stands at 1 and not 0.
  EXPECT_EQ(faulty.processTimes.size(), 1u);  // never ticked while disabled
  // Id 0 addresses the core itself, and the parameter names the module to switch on.
  EXPECT_TRUE(core->SendModuleMsg(0, TVM_CORE_ENABLE, MODULE_PAINT));
  Frame(20);
  EXPECT_EQ(faulty.processTimes.size(), 2u);
}

TEST_F(GameCoreTest, UnguardedModuleThatThrowsEndsTheFrameAndReleasesTheLock) {
  ModuleLog& faulty = NewLog();
  ModuleLog& later = NewLog();
  TestModule* module = Load(MODULE_OBJECT, faulty, 10, false);
  Load(MODULE_INPUT, later, 0, true);
  module->m_throwNext = true;
  EXPECT_NO_THROW(Frame(15));
  EXPECT_FALSE(module->IsEnabled());
  // The fault ended the frame before this module had its turn. The next frame reaches it, since
  // the faulty one is switched off by then.
  EXPECT_TRUE(later.processTimes.empty());
  EXPECT_TRUE(FrameLockIsFree());
  Frame(5);
  EXPECT_EQ(later.processTimes.size(), 1u);
}

TEST_F(GameCoreTest, CoreControlMessagesRunAtTheEndOfTheNextFrame) {
  ModuleLog& log = NewLog();
  TestModule* module = Load(MODULE_OBJECT, log, 0);
  core->PostModuleMsg(0, TVM_CORE_DISABLE, MODULE_OBJECT);
  // Posting only queues the order; nothing changes until a frame runs.
  EXPECT_TRUE(module->IsEnabled());
  Frame(5);
  EXPECT_EQ(log.processTimes.size(), 1u);  // still ticked in that frame
  EXPECT_FALSE(module->IsEnabled());

  // Load through the queue: disabled and guarded.
  ModuleLog& loadedLog = NewLog();
  auto* loaded = new TestModule(MODULE_MUSIC, loadedLog);
  // The module's pointer travels as the message parameter, and the core takes the module over when
  // it carries out the load.
  core->PostModuleMsg(0, TVM_CORE_LOAD, reinterpret_cast<intptr_t>(loaded));
  Frame(5);
  ASSERT_EQ(core->FindModule(MODULE_MUSIC), loaded);
  EXPECT_FALSE(loaded->IsEnabled());
  EXPECT_TRUE(loaded->IsGuarded());
  EXPECT_EQ(core->GetQueuedCount(), 0u);
}

TEST_F(GameCoreTest, HandleCoreMsgAnswers) {
  ModuleLog& log = NewLog();
  TestModule* module = Load(MODULE_OBJECT, log);
  // A control message answers with the module it acted on, or 0 when no module has that id, as the
  // next check shows.
  EXPECT_EQ(core->HandleCoreMsg(TVM_CORE_DISABLE, MODULE_OBJECT, 0), reinterpret_cast<intptr_t>(module));
  EXPECT_EQ(core->HandleCoreMsg(TVM_CORE_ENABLE, MODULE_INPUT, 0), 0);
  EXPECT_EQ(core->HandleCoreMsg(1020, 0, 0), 12);
  EXPECT_FALSE(core->SendModuleMsg(MODULE_INPUT, 1, 0, 0));
  EXPECT_TRUE(core->SendModuleMsg(MODULE_OBJECT, 1, 0, 0));
}

TEST_F(GameCoreTest, RingPastItsLimitIsEmptied) {
  ModuleLog& log = NewLog();
  TestModule* module = Load(MODULE_RESOURCE, log, 1000000);  // never runs Process here
  module->m_maxMessages = 4;
  for (int i = 0; i < 6; ++i) core->PostModuleMsg(MODULE_RESOURCE, 1038 + i);
  Frame();
  // The limit of 4 does not cut what one frame takes in: all six are there. Only the next frame
  // finds the ring over its limit and empties it before it takes the new message.
  EXPECT_EQ(module->GetQueuedCount(), 6);
  core->PostModuleMsg(MODULE_RESOURCE, 1040);
  Frame();
  EXPECT_EQ(module->GetQueuedCount(), 1);  // the six were dropped, the new one taken
}

TEST_F(GameCoreTest, MessagesForAnAbsentModuleStayQueued) {
  core->PostModuleMsg(MODULE_INPUT, 1044);
  Frame();
  EXPECT_EQ(core->GetQueuedCount(), 1u);
  ModuleLog& log = NewLog();
  Load(MODULE_INPUT, log, 0);
  Frame();
  // The message waited in the core's queue until a module with its id was loaded. With a period of
  // 0 it is taken into the ring and handled in the same frame.
  EXPECT_EQ(log.handled.size(), 1u);
}

TEST_F(GameCoreTest, ErrorTextWithoutAnErrorModuleIsNotKept) {
  const char source[] = "resource pack could not be opened";
  // The core frees this text, so it must come from new[] and must not be used after the post. The
  // size includes the closing zero.
  char* text = new char[sizeof source];
  memcpy(text, source, sizeof source);
  core->PostModuleMsg(MODULE_ERROR, TVM_ERR_MODULE_FAULT, reinterpret_cast<intptr_t>(text));
  EXPECT_EQ(core->GetQueuedCount(), 0u);  // logged and freed (the sanitizer build checks the free)
}

TEST_F(GameCoreTest, NestedFrameFromInsideAFrameDoesNothing) {
  ModuleLog& log = NewLog();
  TestModule* module = Load(MODULE_OBJECT, log, 0);
  module->m_onProcess = [&] {
    // Moves the clock so that the module would be due again; a nested frame that did run would
    // call Process a second time.
    port::AdvanceClock(5);
    core->RunFrame();
  };
  Frame(5);
  EXPECT_EQ(log.processTimes.size(), 1u);
  EXPECT_TRUE(FrameLockIsFree());
}

TEST_F(GameCoreTest, SettingsHaveDefaultsAndAnswerAbsentIds) {
  EXPECT_EQ(core->GetIntValue(5), -1);  // nothing before the defaults are set
  core->SetDefaultValues();
  EXPECT_EQ(core->GetIntValue(5), 14);
  EXPECT_EQ(core->GetIntValue(11), 0xff0080);
  EXPECT_EQ(core->GetIntValue(17), 19840388);
  // 18 lies just past the last number with a default, as 32 does for the strings. Absent numbers
  // answer -1, absent strings null.
  EXPECT_EQ(core->GetIntValue(18), -1);
  EXPECT_STREQ(core->GetStringValue(22), "ScrollBar_VertBack");
  EXPECT_STREQ(core->GetStringValue(31), "ScrollBar_HorzRightBtn");
  EXPECT_EQ(core->GetStringValue(32), nullptr);
  core->SetIntValue(5, 20);
  core->SetStringValue(22, "Other");
  EXPECT_EQ(core->GetIntValue(5), 20);
  EXPECT_STREQ(core->GetStringValue(22), "Other");
}

TEST(MsgRingTest, GrowsBeforeFillingAndKeepsTheOrder) {
  MsgRing ring;
  TARVEX_MSG out;
  // Counts the messages taken out and gives the number expected next, so a lost or swapped message
  // shows.
  int next = 0;
  // Wrap the indexes first, so the growth has to unroll a ring that is not at slot 0.
  for (int i = 0; i < 10; ++i) ring.Push(MakeTarvexMsg(1, i));
  for (int i = 0; i < 10; ++i) ASSERT_TRUE(ring.Pop(out));
  for (int i = 0; i < 40; ++i) ring.Push(MakeTarvexMsg(1, 100 + i));
  EXPECT_EQ(ring.GetCapacity(), 64);
  while (ring.Pop(out)) EXPECT_EQ(out.nMsg, static_cast<DWORD>(100 + next++));
  EXPECT_EQ(next, 40);
}

}  // namespace
}  // namespace Tarvex
