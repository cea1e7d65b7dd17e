/*
 * Owns the loaded modules and drives them frame by frame. RunFrame takes the frame lock, has each
 * loaded module collect its messages and tick in load order, and then handles the queued messages
 * addressed to the core itself. SendModuleMsg bypasses the queue and acts at once, while
 * PostModuleMsg leaves the work for a frame. Since handlers and ticks can load or unload modules,
 * the code checks IsLoaded before it uses a module pointer it has kept across such a call.
 */
#include "engine/GameCore.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "engine/EngineLog.h"

namespace Tarvex {

namespace {

// Leaves the frame on every way out of RunFrame, exceptions included.
class FrameScope {
 public:
  FrameScope(GameCore& core, bool& inFrame) : m_core(core), m_inFrame(inFrame) {
    m_core.LockFrame();
    m_inFrame = true;
  }
  ~FrameScope() {
    // The flag is cleared while the lock is still held, the reverse of the constructor's order.
    m_inFrame = false;
    m_core.UnlockFrame();
  }
  FrameScope(const FrameScope&) = delete;
  FrameScope& operator=(const FrameScope&) = delete;

 private:
  GameCore& m_core;
  bool& m_inFrame;
};

struct IntDefault {
  int id;
  int value;
};
constexpr IntDefault kIntDefaults[] = {
    {3, 22}, {4, 16}, {5, 14}, {6, 12}, {7, 40}, {8, 0xffffff}, {9, 0x8000}, {10, 0}, {11, 0xff0080},
    {16, 0}, {17, 19840388},
};
const char* const kScrollBarPictures[] = {
    "ScrollBar_VertBack",   "ScrollBar_VertBtn",   "ScrollBar_VertPattern", "ScrollBar_VertUpBtn",
    "ScrollBar_VertDownBtn", "ScrollBar_HorzBack", "ScrollBar_HorzBtn",     "ScrollBar_HorzPattern",
    "ScrollBar_HorzLeftBtn", "ScrollBar_HorzRightBtn",
};
// Ids follow the order of the table: entry 0 gets id 22 and entry 9 gets id 31, so reordering the
// names changes which picture an id stands for.
constexpr int kFirstScrollBarPicture = 22;

}  // namespace

GameCore::GameCore() : m_pTimer(std::make_unique<CDexTimer>()) { InitializeCriticalSection(&m_csFrame); }

GameCore::~GameCore() {
  // Modules go first, so that their Uninit can still reach the queue and the frame lock.
  UnloadAllModules();
  m_queue.clear();
  DeleteCriticalSection(&m_csFrame);
}

void GameCore::SetDefaultValues() {
  for (const IntDefault& d : kIntDefaults) SetIntValue(d.id, d.value);
  for (int i = 0; i < static_cast<int>(std::size(kScrollBarPictures)); ++i)
    SetStringValue(kFirstScrollBarPicture + i, kScrollBarPictures[i]);
}

void GameCore::Start(HWND hwnd) {
  SetDefaultValues();
  m_hMainWnd = hwnd;
  StartRunLog();
  WriteRunLog("TarvexVesion:%f", 1.0);
  WriteRunLog("TarvexLastBulid:<%s>,<%s>", __DATE__, __TIME__);
}

// The handler receives the address of a local copy of the id, valid only during the call. The
// answer is false when no error module is loaded or it did not return TARVEX_RETURN_OK, and the
// callers then report the error themselves.
bool GameCore::ReportError(UINT message, int moduleId) {
  int id = moduleId;
  return SendModuleMsg(MODULE_ERROR, message, reinterpret_cast<intptr_t>(&id));
}

int GameCore::LoadModule(BaseModule* module, bool enable, bool guarded) {
  if (!module) return TARVEX_RETURN_MODULE_INITIAL_FAILD;
  const int id = module->GetModuleId();
  for (BaseModule* loaded : m_modules) {
    if (loaded->GetModuleId() != id) continue;
    // Loading a module that is already in place must not delete it under its own entry.
    if (loaded == module) return TARVEX_RETURN_MODULE_CRASH;
    // Here a different object carries the same id; the loaded one stays and the new one is
    // deleted, because ownership passed with the call.
    if (!ReportError(TVM_ERR_MODULE_EXISTS, id)) WriteDailyLog("GameCore::LoadModule---->TARVEX_RETURN_MODULE_CRASH");
    delete module;
    return TARVEX_RETURN_MODULE_CRASH;
  }
  ++module->m_nRefCount;
  // Set before Init, so that Init can already use the core.
  module->m_pCore = this;
  // A module that arrives with the flag set was initialised earlier and does not go through Init
  // again.
  if (!(module->m_dwFlags & MODULE_FLAG_INITED)) {
    if (!module->Init()) {
      if (!ReportError(TVM_ERR_MODULE_INIT, id)) {
        WriteDailyLog("GameCore::LoadModule---->TARVEX_RETURN_MODULE_INITIAL_FAILD");
        WriteDailyLog("ErrorModule%s", module->GetModuleName());
      }
      delete module;
      return TARVEX_RETURN_MODULE_INITIAL_FAILD;
    }
    module->m_dwFlags |= MODULE_FLAG_INITED;
  }
  if (enable) module->SetEnabled(true);
  module->SetGuarded(guarded);
  // The module joins the list only after Init succeeded, so FindModule does not find it while Init
  // runs and a failed module never enters the frame order.
  m_modules.push_back(module);
  return TARVEX_RETURN_OK;
}

int GameCore::UnloadModule(int id) {
  auto it = std::find_if(m_modules.begin(), m_modules.end(),
                         [id](BaseModule* m) { return m->GetModuleId() == id; });
  if (it == m_modules.end()) return TARVEX_RETURN_MODULE_NOT_FOUND;
  BaseModule* module = *it;
  // The entry goes before Uninit runs, so lookups and messages sent during Uninit no longer reach
  // this module.
  m_modules.erase(it);
  if (--module->m_nRefCount <= 0) {
    module->Uninit();
    delete module;
  }
  return TARVEX_RETURN_OK;
}

void GameCore::UnloadAllModules() {
  while (!m_modules.empty()) UnloadModule(m_modules.front()->GetModuleId());
}

BaseModule* GameCore::FindModule(int id) const {
  for (BaseModule* m : m_modules)
    if (m->GetModuleId() == id) return m;
  return nullptr;
}

// Compares addresses only and never reads the module, so it can be asked about a pointer whose
// object has already been deleted.
bool GameCore::IsLoaded(const BaseModule* module) const {
  return std::find(m_modules.begin(), m_modules.end(), module) != m_modules.end();
}

bool GameCore::SendModuleMsg(int moduleId, UINT message, intptr_t param1, intptr_t param2) {
  if (moduleId == 0) {
    HandleCoreMsg(message, param1, param2);
    return true;
  }
  BaseModule* module = FindModule(moduleId);
  return module && module->OnMessage(message, param1, param2) == TARVEX_RETURN_OK;
}

void GameCore::PostModuleMsg(int moduleId, UINT message, intptr_t param1, intptr_t param2) {
  if (moduleId == MODULE_ERROR && !FindModule(MODULE_ERROR)) {
    // Nobody would ever take these: write the error text down and free it instead of
    // keeping it in the queue for good.
    if (message == TVM_ERR_MODULE_FAULT && param1) {
      char* text = reinterpret_cast<char*>(param1);
      WriteDailyLog("%s", text);
      delete[] text;
    }
    return;
  }
  m_queue.push_back(MakeTarvexMsg(static_cast<DWORD>(moduleId), message, param1, param2));
}

// Moves the module's messages over in the order they were posted and leaves those for other
// targets in place.
void GameCore::TakeQueuedFor(BaseModule* module) {
  const DWORD id = static_cast<DWORD>(module->GetModuleId());
  for (auto it = m_queue.begin(); it != m_queue.end();) {
    if (it->nTarget == id) {
      module->QueueMessage(*it);
      it = m_queue.erase(it);
    } else {
      ++it;
    }
  }
}

void GameCore::OnModuleFault(BaseModule* module) {
  // A module can be unloaded during its own tick before the exception arrives, and its pointer
  // must then not be used.
  if (!IsLoaded(module)) return;
  // Disabled before anything is reported, so the error handler and the message box already find
  // the module switched off.
  module->SetEnabled(false);
  if (ReportError(TVM_ERR_MODULE_FAULT, module->GetModuleId())) return;
  char text[256];
  snprintf(text, sizeof text, "模块:<%s>因故障关闭!", module->GetModuleName());
  MessageBoxA(m_hMainWnd, text, nullptr, MB_OK);
  WriteDailyLog("%s", text);
}

void GameCore::RunFrame() {
  // A modal box shown inside a frame pumps timers; the frame must not run inside itself.
  if (m_bInFrame) return;
  FrameScope scope(*this, m_bInFrame);
  // Read once, after the lock is obtained, so that every module in this frame ticks with the same
  // time.
  const DWORD now = GetTime();
  // Modules may be loaded or unloaded by what a frame does, so walk a copy.
  const std::vector<BaseModule*> order = m_modules;
  for (BaseModule* module : order) {
    // A module ticked earlier in this frame may have unloaded this one. One loaded during the
    // frame is not in the copy and first ticks in the next frame.
    if (!IsLoaded(module)) continue;
    try {
      module->TakeQueuedMsgs();
      module->Tick(now);
    } catch (...) {
      OnModuleFault(module);
      // A module without the guard ends the frame where it failed.
      if (!IsLoaded(module) || !module->IsGuarded()) return;
    }
  }
  RunCoreMessages();
}

void GameCore::RunCoreMessages() {
  if (m_queue.empty()) return;
  // Only the messages queued before this walk: a handler that posts again waits a frame.
  const auto last = std::prev(m_queue.end());
  for (auto it = m_queue.begin();;) {
    // Both this test and the next position are taken before the entry is erased, because the
    // iterator is invalid afterwards.
    const bool atLast = it == last;
    auto next = std::next(it);
    if (it->nTarget == 0) {
      // The message is copied and removed before it is handled, so the handler sees a queue
      // without it.
      TARVEX_MSG msg = *it;
      m_queue.erase(it);
      HandleCoreMsg(msg.nMsg, msg.nParam1, msg.pParam2);
    }
    if (atLast) break;
    it = next;
  }
}

intptr_t GameCore::HandleCoreMsg(UINT message, intptr_t param1, intptr_t /*param2*/) {
  switch (message) {
    case TVM_CORE_ENABLE:
    case TVM_CORE_DISABLE: {
      BaseModule* module = FindModule(static_cast<int>(param1));
      if (module) module->SetEnabled(message == TVM_CORE_ENABLE);
      return reinterpret_cast<intptr_t>(module);
    }
    case TVM_CORE_LOAD:
      // The pointer travels in param1 and ownership goes with it. The module is loaded guarded but
      // is not enabled here; that takes a separate TVM_CORE_ENABLE.
      return LoadModule(reinterpret_cast<BaseModule*>(param1), false, true);
    case TVM_CORE_UNLOAD:
      return UnloadModule(static_cast<int>(param1));
    default:
      return static_cast<intptr_t>(message) - TVM_CORE_ENABLE;
  }
}

DWORD GameCore::GetTime() { return m_pTimer ? static_cast<DWORD>(m_pTimer->GetElapsed()) : 0; }

void GameCore::SetIntValue(int id, int value) { m_mapIntValues[id] = value; }

int GameCore::GetIntValue(int id) const {
  auto it = m_mapIntValues.find(id);
  return it == m_mapIntValues.end() ? -1 : it->second;
}

void GameCore::SetStringValue(int id, const char* text) { m_mapStringValues[id] = text ? text : ""; }

const char* GameCore::GetStringValue(int id) const {
  auto it = m_mapStringValues.find(id);
  return it == m_mapStringValues.end() ? nullptr : it->second.c_str();
}

void GameCore::LockFrame() {
  EnterCriticalSection(&m_csFrame);
  // The count changes only while the lock is held, which is why UnlockFrame lowers it before
  // leaving.
  ++m_nFrameHolders;
}

void GameCore::UnlockFrame() {
  --m_nFrameHolders;
  LeaveCriticalSection(&m_csFrame);
}

}  // namespace Tarvex
