// The engine core: the modules, the frame that ticks them, the module message queue,
// the engine's integer and text settings, and the engine frame lock.
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/BaseModule.h"
#include "engine/DexTimer.h"
#include "engine/ModuleIds.h"
#include "engine/TarvexMsg.h"
#include "port/win32.h"

namespace Tarvex {

// One GameCore per host window. Everything but LockFrame/UnlockFrame is for the UI thread:
// the queue and the module list have no lock of their own.
class GameCore {
 public:
  GameCore();
  virtual ~GameCore();
  GameCore(const GameCore&) = delete;
  GameCore& operator=(const GameCore&) = delete;

  // Fills the default integer and text settings (ids 3-11, 16, 17 and 22-31).
  virtual void SetDefaultValues();

  // Called by the host window before the modules are loaded: default settings, the window
  // handle, and a fresh "GameRun.log" with the engine's version and build lines.
  void Start(HWND hwnd);

  // Takes ownership of `module` in every case. TARVEX_RETURN_OK when loaded (appended to
  // the frame order); TARVEX_RETURN_MODULE_CRASH when its id is already loaded and
  // TARVEX_RETURN_MODULE_INITIAL_FAILD when Init fails: the module is then deleted and the
  // caller must not use the pointer again (look modules up with FindModule).
  int LoadModule(BaseModule* module, bool enable, bool guarded);
  // TARVEX_RETURN_OK after Uninit and deletion; TARVEX_RETURN_MODULE_NOT_FOUND otherwise.
  int UnloadModule(int id);
  // Unloads every module, first loaded first.
  void UnloadAllModules();
  // The loaded module with that id, or NULL.
  BaseModule* FindModule(int id) const;

  // Module id 0: HandleCoreMsg at once, true. Otherwise the module's OnMessage at once:
  // true when it answered TARVEX_RETURN_OK; false when no module has the id.
  bool SendModuleMsg(int moduleId, UINT message, intptr_t param1 = 0, intptr_t param2 = 0);
  // Queues the message; it reaches the module's ring at its turn in the next frame, and its
  // OnMessage when the module next dispatches. Core messages (id 0) run at the end of the
  // next frame. An error-channel text (MODULE_ERROR, TVM_ERR_MODULE_FAULT, param1 a new[]
  // text) while no error module is loaded is written to the daily log and freed at once.
  void PostModuleMsg(int moduleId, UINT message, intptr_t param1 = 0, intptr_t param2 = 0);

  // One engine frame under the frame lock (see GameCore.cpp). A nested call from inside a
  // frame (a modal box pumping timers) returns at once.
  void RunFrame();
  // Core control messages TVM_CORE_*; the module concerned (as an integer) or 0; any other
  // message answers message - 1008.
  intptr_t HandleCoreMsg(UINT message, intptr_t param1, intptr_t param2);

  // Milliseconds on the core's clock (0 without a clock).
  DWORD GetTime();
  HWND GetMainWnd() const { return m_hMainWnd; }

  void SetIntValue(int id, int value);
  // The value, or -1 for an id never set.
  int GetIntValue(int id) const;
  // Keeps a copy of `text` (NULL is stored as an empty text).
  void SetStringValue(int id, const char* text);
  // The stored text, valid until the id is set again; NULL for an id never set.
  const char* GetStringValue(int id) const;

  // The engine frame lock, recursive for its holder: every frame holds it, and the
  // application holds it around each notification dispatch. Any thread may call these.
  void LockFrame();
  void UnlockFrame();

  // Messages still in the core queue (those for modules that are not loaded stay).
  size_t GetQueuedCount() const { return m_queue.size(); }

 private:
  void TickModule(BaseModule* module, DWORD now);
  void OnModuleFault(BaseModule* module);
  void RunCoreMessages();
  bool IsLoaded(const BaseModule* module) const;
  bool ReportError(UINT message, int moduleId);

  friend class BaseModule;
  void TakeQueuedFor(BaseModule* module);

  std::unique_ptr<CDexTimer> m_pTimer;
  std::vector<BaseModule*> m_modules;  // load order; owned
  std::list<TARVEX_MSG> m_queue;
  std::map<int, int> m_mapIntValues;
  std::map<int, std::string> m_mapStringValues;
  CRITICAL_SECTION m_csFrame;
  int m_nFrameHolders = 0;
  bool m_bInFrame = false;
  HWND m_hMainWnd = nullptr;
};

}  // namespace Tarvex
