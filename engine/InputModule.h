// InputModule (module 1005): turns the host window's mouse and keyboard messages into
// engine events on scene objects. It keeps the input state, finds the object under the
// mouse with the object module's hit test, tracks hover, double clicks, drags and the
// keyboard focus, and raises events on the listener (one object that hears every input
// event) and on the object concerned. An event reaches an object through its bindings,
// posted to the object module with a snapshot of the state, delivered at its next tick.
// UI thread only.
#pragma once

#include "engine/BaseModule.h"
#include "engine/MemPool.h"
#include "engine/SceneRecords.h"
#include "engine/TarvexEvents.h"
#include "engine/TarvexMsg.h"
#include "port/win32_types.h"

namespace Tarvex {

class ObjectModule;
class PObject;

enum : unsigned {
  TVM_INPUT_FREE = 1044,  // param1 a delivered event message: back to the pools
  TVM_INPUT_ON = 1045,
  TVM_INPUT_OFF = 1046,
};

class InputModule : public BaseModule {
 public:
  BOOL Init() override;
  void Uninit() override;
  // Queued messages, hover timing, stale hover and focus, window enter and leave.
  void Process(DWORD now) override;
  int GetModuleId() override { return MODULE_INPUT; }
  const char* GetModuleName() override { return "InputModule"; }
  int OnMessage(UINT message, intptr_t param1, intptr_t param2) override;
  int GetMaxMessages() override { return 1024; }

  // Mouse handlers take client coordinates of the host window, except OnMouseWheel,
  // which takes the screen coordinates WM_MOUSEWHEEL carries. They do nothing while
  // input is off.
  virtual void OnMouseMove(int x, int y, UINT flags);
  virtual void OnMouseWheel(int x, int y, int delta, UINT flags);
  virtual void OnLButtonDown(int x, int y, UINT flags);
  virtual void OnLButtonUp(int x, int y, UINT flags);
  virtual void OnLButtonDblClk(int x, int y, UINT flags);
  virtual void OnRButtonDown(int x, int y, UINT flags);
  virtual void OnRButtonUp(int x, int y, UINT flags);
  virtual void OnMButtonDown(int x, int y, UINT flags);
  virtual void OnMButtonUp(int x, int y, UINT flags);
  virtual void OnKeyDown(UINT key, UINT repeat, UINT flags);
  virtual void OnKeyUp(UINT key, UINT repeat, UINT flags);
  // One WM_CHAR byte in the ANSI code page; a double-byte character is raised once,
  // when its trail byte arrives.
  virtual void OnChar(UINT character, UINT repeat, UINT flags);
  // The window lost the keyboard focus: buttons released, hover and focus cleared,
  // the state zeroed. Runs even while input is off.
  virtual void OnKillFocus();
  // Scene point (x, y) hits the registered object `id`.
  virtual bool IsPointInObject(int x, int y, DWORD id);
  // No modal object, or `id` is the modal object or inside it.
  virtual bool IsAllowedByModal(DWORD id);
  virtual void UpdateHover(int x, int y);
  // Stores the client point as a scene point; returns it.
  virtual POINT UpdateMousePos(POINT client);
  virtual void FreeEventRecord(TARVEX_MSG* msg);
  virtual void RefreshHover();
  virtual void ClearHover();
  virtual void UpdateCursor();
  virtual void SetHoverDelay(DWORD ms) { m_dwHoverDelay = ms; }
  virtual void SetModalObject(DWORD id) { m_dwModalId = id; }
  // Returns the previous listener.
  virtual DWORD SetListener(DWORD id);
  // The first focusable object from `id` up its owners gets the focus; returns the old.
  virtual DWORD SetFocusObject(DWORD id);
  virtual void SetCursorHandle(HCURSOR cursor);
  virtual void ShowSysCursor(BOOL show);
  virtual void BindListenerEvent(DWORD event, const TARVEX_MSG& msg);
  virtual void UnbindListenerEvent(DWORD event);
  // Raises `event` on object `id` through its bindings; false when nothing was bound
  // (or the object is unknown).
  virtual bool SendEvent(DWORD event, DWORD id);

  void GetInputState(INPUTSTATE* out) const {
    if (out) *out = m_state;
  }
  DWORD GetListener() const { return m_dwListener; }
  DWORD GetModalObject() const { return m_dwModalId; }
  bool IsInputOn() const { return m_bInputOn; }
  HCURSOR GetCursorHandle() const { return m_hCursor; }

 private:
  // A posted event: the message first, so the record is what TVM_OBJ_DELIVER_INPUT carries.
  struct EventRecord {
    TARVEX_MSG msg;
    INPUTSTATE* snapshot;
  };

  ObjectModule* Objects() const;
  PObject* FindObject(DWORD id) const;
  void Raise(DWORD event, DWORD id) { SendEvent(event, id); }
  void RaiseBoth(DWORD event, DWORD other) {
    Raise(event, m_dwListener);
    Raise(event, other);
  }
  void PostEvent(const TARVEX_MSG& msg, bool withSnapshot);
  static bool IsLeadByte(UINT c) { return c >= 0x81 && c <= 0xfe; }

  UINT m_nLeadByte = 0;
  CMemPool m_snapPool;
  CMemPool m_eventPool;
  bool m_bPoolsReady = false;
  INPUTSTATE m_state;
  DWORD m_dwListener = 0;
  DWORD m_dwHoverDelay = 500;
  DWORD m_dwHoverTime = 0;
  DWORD m_dwLastPress = 0;  // 0: no press to pair with
  POINT m_ptLastPress{};
  DWORD m_dwDblClickTime = 500;
  DWORD m_dwPrevProcess = 0;
  HCURSOR m_hCursor = nullptr;
  bool m_bSysCursor = true;
  bool m_bMouseInWnd = false;
  bool m_bFirstClick = false;
  bool m_bInputOn = true;
  DWORD m_dwModalId = 0;
};

}  // namespace Tarvex
