// The base of every engine module (resource, object, paint, music, input).
#pragma once

#include <cstdint>

#include "engine/ModuleIds.h"
#include "engine/MsgRing.h"
#include "engine/TarvexMsg.h"
#include "port/win32_types.h"

namespace Tarvex {

class GameCore;

// Module flag bits.
enum : DWORD {
  MODULE_FLAG_ENABLED = 0x1,   // the frame ticks only enabled modules
  MODULE_FLAG_INITED = 0x2,    // LoadModule then skips Init
  MODULE_FLAG_DEFAULT = 0x10,  // set at construction; nothing reads it
  MODULE_FLAG_GUARDED = 0x40,  // an exception of its tick switches the module off, the frame goes on
};

// A module is owned by the GameCore it is loaded into, from LoadModule to UnloadModule
// (which deletes it). All of its operations run on the UI thread, inside a frame or
// from a handler of the host window.
class BaseModule {
 public:
  BaseModule() = default;
  virtual ~BaseModule() = default;
  BaseModule(const BaseModule&) = delete;
  BaseModule& operator=(const BaseModule&) = delete;

  // Prepares the module, once, when it is loaded; nonzero is success (a failed module is
  // deleted by LoadModule). GetCore() is already set.
  virtual BOOL Init() = 0;
  // Releases what Init prepared; called before the module is deleted on unload.
  virtual void Uninit() = 0;
  // The periodic work, run by Tick when the period has passed. `now` is the frame time in
  // ms on the core's clock. Modules that handle queued messages call DispatchQueued first.
  virtual void Process(DWORD now) = 0;
  virtual int GetModuleId() = 0;
  virtual const char* GetModuleName() = 0;
  // Handles one module message; TARVEX_RETURN_OK (10000) means handled.
  virtual int OnMessage(UINT message, intptr_t param1, intptr_t param2) = 0;
  // Queued messages beyond this count are dropped at the next frame.
  virtual int GetMaxMessages() { return 8192; }
  // 0 when disabled; otherwise runs Process(now) when now - last run > period, returns 1.
  virtual int Tick(DWORD now);

  // Handles every message in the ring, oldest first; returns how many.
  int DispatchQueued();
  // Moves this module's messages from the core queue into its ring (see GameCore::RunFrame).
  void TakeQueuedMsgs();
  // Appends one message to the ring (the core calls this; tests may too).
  void QueueMessage(const TARVEX_MSG& msg) { m_ring.Push(msg); }
  int GetQueuedCount() const { return m_ring.GetCount(); }

  // The frame time of the last Process run: the "now" code uses inside Process.
  DWORD GetFrameTime() const { return m_dwLastRun; }
  GameCore* GetCore() const { return m_pCore; }
  void SetPeriod(DWORD ms) { m_dwPeriod = ms; }
  DWORD GetPeriod() const { return m_dwPeriod; }

  DWORD GetFlags() const { return m_dwFlags; }
  bool IsEnabled() const { return (m_dwFlags & MODULE_FLAG_ENABLED) != 0; }
  void SetEnabled(bool enabled);
  void SetGuarded(bool guarded);
  bool IsGuarded() const { return (m_dwFlags & MODULE_FLAG_GUARDED) != 0; }

  // Forward to the core this module is loaded into; without a core they find nothing,
  // deliver nothing and return false.
  BaseModule* FindModule(int id) const;
  bool SendModuleMsg(int moduleId, UINT message, intptr_t param1 = 0, intptr_t param2 = 0);
  void PostModuleMsg(int moduleId, UINT message, intptr_t param1 = 0, intptr_t param2 = 0);

 private:
  friend class GameCore;

  int m_nRefCount = 0;
  DWORD m_dwPeriod = 10;
  DWORD m_dwLastRun = 0;
  DWORD m_dwFlags = MODULE_FLAG_DEFAULT;
  MsgRing m_ring;
  GameCore* m_pCore = nullptr;
};

}  // namespace Tarvex
