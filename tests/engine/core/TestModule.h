// A module for core tests: records what the core does to it and can be told to fail.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/BaseModule.h"

namespace Tarvex::test {

// Kept outside the module so that a test can still read it, the deletion count included, once the
// module is gone. It must outlive the module, which holds only a reference.
struct ModuleLog {
  std::vector<DWORD> processTimes;
  std::vector<TARVEX_MSG> handled;
  int inits = 0;
  int uninits = 0;
  int deletes = 0;
};

class TestModule : public BaseModule {
 public:
  TestModule(int id, ModuleLog& log, DWORD period = 10) : m_id(id), m_log(log) { SetPeriod(period); }
  ~TestModule() override { ++m_log.deletes; }

  BOOL Init() override {
    ++m_log.inits;
    return m_initOk;
  }
  void Uninit() override { ++m_log.uninits; }
  void Process(DWORD now) override {
    m_log.processTimes.push_back(now);
    if (m_throwNext) {
      // Cleared before the throw, so a single Process call fails and the next one runs normally.
      // The failing call is already in processTimes, but it neither dispatches queued messages nor
      // reaches m_onProcess.
      m_throwNext = false;
      throw std::runtime_error("module fault");
    }
    DispatchQueued();
    if (m_onProcess) m_onProcess();
  }
  int GetModuleId() override { return m_id; }
  const char* GetModuleName() override { return "TestModule"; }
  int OnMessage(UINT message, intptr_t param1, intptr_t param2) override {
    m_log.handled.push_back(MakeTarvexMsg(m_id, message, param1, param2));
    return TARVEX_RETURN_OK;
  }
  int GetMaxMessages() override { return m_maxMessages; }

  bool m_initOk = true;
  bool m_throwNext = false;
  int m_maxMessages = 8192;
  std::function<void()> m_onProcess;

 private:
  int m_id;
  ModuleLog& m_log;
};

}  // namespace Tarvex::test
