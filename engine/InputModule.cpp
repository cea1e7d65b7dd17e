/*
 * Keeps one input state, m_state, current from window messages and sends copies of it to scene
 * objects. A mouse handler first lets UpdateMousePos store the scene point, then sets the button
 * flags, then raises its events, so the copy in a press or release shows the state after the
 * change. SendEvent looks up the object's bindings and PostEvent puts each in a pool record, which
 * stays allocated until TVM_INPUT_FREE brings it back. Process repairs hover and focus when
 * objects change without input.
 */
#include "engine/InputModule.h"

#include <new>
#include <vector>

#include "engine/GameCore.h"
#include "engine/ObjectModule.h"
#include "engine/PObject.h"
#include "port/win32.h"

namespace Tarvex {

namespace {
constexpr DWORD kBlocksPerChunk = 64;
constexpr int kMaxCursorCalls = 64;  // ShowCursor counts are small; never loop for ever
}  // namespace

BOOL InputModule::Init() {
  m_snapPool.Create(sizeof(INPUTSTATE), kBlocksPerChunk);
  m_eventPool.Create(sizeof(EventRecord), kBlocksPerChunk);
  m_bPoolsReady = true;
  SetPeriod(100);
  m_hCursor = LoadCursor(nullptr, IDC_ARROW);
  return TRUE;
}

void InputModule::Uninit() {
  m_snapPool.Destroy();
  m_eventPool.Destroy();
  m_bPoolsReady = false;
}

int InputModule::OnMessage(UINT message, intptr_t param1, intptr_t param2) {
  (void)param2;
  switch (message) {
    case TVM_INPUT_FREE:
      FreeEventRecord(reinterpret_cast<TARVEX_MSG*>(param1));
      break;
    case TVM_INPUT_ON:
      m_bInputOn = true;
      break;
    case TVM_INPUT_OFF:
      m_bInputOn = false;
      break;
    default:
      break;
  }
  return 1;
}

ObjectModule* InputModule::Objects() const { return static_cast<ObjectModule*>(FindModule(MODULE_OBJECT)); }

PObject* InputModule::FindObject(DWORD id) const {
  ObjectModule* om = Objects();
  return (om && id) ? om->GetObjectById(id) : nullptr;
}

// Hands the address of a pool record's message to the object module; the record must stay
// allocated until FreeEventRecord gets that address back. When the event pool gives no block the
// event is dropped. When the snapshot pool gives none, the message still goes out with its own
// pParam2.
void InputModule::PostEvent(const TARVEX_MSG& msg, bool withSnapshot) {
  if (!m_bPoolsReady) return;
  void* block = m_eventPool.Alloc(sizeof(EventRecord));
  if (!block) return;
  auto* rec = new (block) EventRecord{msg, nullptr};
  if (withSnapshot) {
    if (void* snap = m_snapPool.Alloc(sizeof(INPUTSTATE))) {
      rec->snapshot = new (snap) INPUTSTATE(m_state);
      rec->snapshot->pOwner = &m_snapPool;
      rec->msg.pParam2 = reinterpret_cast<intptr_t>(rec->snapshot);
    }
  }
  PostModuleMsg(MODULE_OBJECT, TVM_OBJ_DELIVER_INPUT, reinterpret_cast<intptr_t>(&rec->msg));
}

void InputModule::FreeEventRecord(TARVEX_MSG* msg) {
  if (!msg || !m_bPoolsReady) return;
  // The cast holds because msg is the first member of EventRecord; moving it would break this
  // line.
  auto* rec = reinterpret_cast<EventRecord*>(msg);
  if (rec->snapshot) m_snapPool.Free(rec->snapshot);
  m_eventPool.Free(rec);
}

bool InputModule::SendEvent(DWORD event, DWORD id) {
  PObject* obj = FindObject(id);
  if (!obj) return false;
  // Events that are not input events need no binding: the object gets the plain message and the
  // call counts as handled.
  if (!IsInputEvent(event)) {
    PostEvent(MakeTarvexMsg(id, event), false);
    return true;
  }
  std::vector<TARVEX_MSG> bound = obj->GetEventBindings(event);
  // A binding with its own pParam2 keeps it and gets no snapshot, because the snapshot pointer
  // would overwrite that value.
  for (const TARVEX_MSG& m : bound) PostEvent(m, m.pParam2 == 0);
  return !bound.empty();
}

// dx and dy must be taken before x and y are overwritten: from a stored (100, 50), a new scene
// point (103, 48) gives 3 and -2. The hover clock restarts even without movement, but HOVEREND
// needs some.
POINT InputModule::UpdateMousePos(POINT client) {
  ObjectModule* om = Objects();
  POINT scene = om ? om->ClientToScene(client.x, client.y) : client;
  m_dwHoverTime = 0;
  m_state.dx = scene.x - m_state.x;
  m_state.dy = scene.y - m_state.y;
  m_state.x = scene.x;
  m_state.y = scene.y;
  if ((m_state.dx || m_state.dy) && (m_state.dwState & INPUT_HOVERED)) {
    RaiseBoth(TV_EVT_HOVEREND, m_state.dwHoverId);
    m_state.dwState &= ~INPUT_HOVERED;
  }
  return scene;
}

bool InputModule::IsPointInObject(int x, int y, DWORD id) {
  PObject* obj = FindObject(id);
  return obj && obj->HitTest(x, y);
}

// A modal object that is gone or hidden is forgotten at the next check, so it does not keep
// blocking the scene.
bool InputModule::IsAllowedByModal(DWORD id) {
  if (!m_dwModalId) return true;
  PObject* modal = FindObject(m_dwModalId);
  if (!modal || !modal->IsShown() || !modal->IsVisible()) {
    m_dwModalId = 0;
    return true;
  }
  return modal->ContainsObject(id);
}

// The old object hears MOUSELEAVE before the new one hears MOUSEENTER, and dwHoverId changes
// between the two, so the snapshot in each event names the object that receives it.
void InputModule::UpdateHover(int x, int y) {
  ObjectModule* om = Objects();
  PObject* hit = om ? om->HitTest(x, y) : nullptr;
  DWORD hitId = hit ? hit->GetId() : 0;
  if (!hit) {
    if (m_state.dwHoverId) Raise(TV_EVT_MOUSELEAVE, m_state.dwHoverId);
    m_state.dwHoverId = 0;
    return;
  }
  if (hitId == m_state.dwHoverId) {
    Raise(TV_EVT_MOUSEMOVE, hitId);
    return;
  }
  // While the left or right button is held, the hovered object stays the same, so drags and the
  // release go to it and not to what the mouse crosses.
  if (m_state.dwState & (INPUT_LBUTTON | INPUT_RBUTTON)) return;
  m_dwHoverTime = 0;
  if (m_state.dwHoverId) Raise(TV_EVT_MOUSELEAVE, m_state.dwHoverId);
  if (!IsAllowedByModal(hitId)) {
    // The object left has heard MOUSELEAVE; keeping it as hovered would send it the
    // next press although the mouse is elsewhere, past the modal object.
    m_state.dwHoverId = 0;
    return;
  }
  m_state.dwHoverId = hitId;
  Raise(TV_EVT_MOUSEENTER, hitId);
  Raise(TV_EVT_MOUSEMOVE, hitId);
}

void InputModule::OnMouseMove(int x, int y, UINT flags) {
  (void)flags;
  if (!m_bInputOn) return;
  POINT p = UpdateMousePos(POINT{x, y});
  const bool moved = m_state.dx || m_state.dy;
  if ((m_state.dwState & INPUT_LBUTTON) && moved) {
    RaiseBoth(TV_EVT_LDRAG, m_state.dwHoverId);
  } else if ((m_state.dwState & INPUT_RBUTTON) && moved) {
    RaiseBoth(TV_EVT_RDRAG, m_state.dwHoverId);
  } else {
    Raise(TV_EVT_MOUSEMOVE, m_dwListener);
    UpdateHover(p.x, p.y);
  }
}

void InputModule::OnMouseWheel(int x, int y, int delta, UINT flags) {
  (void)flags;
  if (!m_bInputOn) return;
  // The wheel message carries screen coordinates; every other mouse message client ones.
  POINT p{x, y};
  if (GetCore() && GetCore()->GetMainWnd()) ScreenToClient(GetCore()->GetMainWnd(), &p);
  UpdateMousePos(p);
  if (delta < 0) RaiseBoth(TV_EVT_WHEELDOWN, m_state.dwFocusId);
  if (delta > 0) RaiseBoth(TV_EVT_WHEELUP, m_state.dwFocusId);
}

// FIRSTCLICK is raised before the input check, so it comes even while input is off, once until
// OnKillFocus resets the flag. Two presses at the same scene point within m_dwDblClickTime make a
// double click: with 500 ms, presses at 1000 and 1400 pair up, while a second press at 1500 starts
// a new pair.
void InputModule::OnLButtonDown(int x, int y, UINT flags) {
  (void)flags;
  if (!m_bFirstClick) {
    RaiseBoth(TV_EVT_FIRSTCLICK, m_state.dwHoverId);
    m_bFirstClick = true;
  }
  if (!m_bInputOn) return;
  POINT p = UpdateMousePos(POINT{x, y});
  m_state.dwState &= ~INPUT_HOVERED;
  m_state.dwState |= INPUT_LBUTTON;
  const DWORD now = GetFrameTime();
  const DWORD hovered = m_state.dwHoverId;
  if (m_dwLastPress && now - m_dwLastPress < m_dwDblClickTime && p.x == m_ptLastPress.x && p.y == m_ptLastPress.y) {
    // Cleared so that a third quick press starts a new pair, not another double click.
    m_dwLastPress = 0;
    // Listener and hovered object are treated alike: one with no LDBLCLK binding gets a plain
    // LBUTTONDOWN instead, the hovered object through the common path below.
    if (!SendEvent(TV_EVT_LDBLCLK, m_dwListener)) Raise(TV_EVT_LBUTTONDOWN, m_dwListener);
    if (SendEvent(TV_EVT_LDBLCLK, hovered)) {
      SetFocusObject(hovered);
      return;
    }
  } else {
    // Frame time 0 (no tick yet) still counts as a press to pair with.
    m_dwLastPress = now ? now : 1;
    m_ptLastPress = p;
    Raise(TV_EVT_LBUTTONDOWN, m_dwListener);
  }
  Raise(TV_EVT_LBUTTONDOWN, hovered);
  SetFocusObject(hovered);
}

// The hovered object gets LBUTTONUP wherever the mouse is now, but LCLICK and CLICK need the
// release point to hit it. The listener hears CLICK in either case.
void InputModule::OnLButtonUp(int x, int y, UINT flags) {
  (void)flags;
  if (!m_bInputOn) return;
  POINT p = UpdateMousePos(POINT{x, y});
  m_state.dwState &= ~(INPUT_LBUTTON | INPUT_HOVERED);
  Raise(TV_EVT_LBUTTONUP, m_dwListener);
  Raise(TV_EVT_CLICK, m_dwListener);
  const DWORD hovered = m_state.dwHoverId;
  Raise(TV_EVT_LBUTTONUP, hovered);
  if (IsPointInObject(p.x, p.y, hovered)) {
    Raise(TV_EVT_LCLICK, hovered);
    Raise(TV_EVT_CLICK, hovered);
  }
  UpdateHover(p.x, p.y);
}

void InputModule::OnLButtonDblClk(int x, int y, UINT flags) {
  (void)flags;
  if (!m_bInputOn) return;
  UpdateMousePos(POINT{x, y});
  m_state.dwState &= ~(INPUT_LBUTTON | INPUT_HOVERED);
  Raise(TV_EVT_LDBLCLK, m_dwListener);
  Raise(TV_EVT_LBUTTONDOWN, m_dwListener);
  Raise(TV_EVT_LDBLCLK, m_state.dwHoverId);
  Raise(TV_EVT_LBUTTONDOWN, m_state.dwHoverId);
}

void InputModule::OnRButtonDown(int x, int y, UINT flags) {
  (void)flags;
  if (!m_bInputOn) return;
  UpdateMousePos(POINT{x, y});
  m_state.dwState &= ~INPUT_HOVERED;
  m_state.dwState |= INPUT_RBUTTON;
  RaiseBoth(TV_EVT_RBUTTONDOWN, m_state.dwHoverId);
}

void InputModule::OnRButtonUp(int x, int y, UINT flags) {
  (void)flags;
  if (!m_bInputOn) return;
  POINT p = UpdateMousePos(POINT{x, y});
  m_state.dwState &= ~(INPUT_RBUTTON | INPUT_HOVERED);
  Raise(TV_EVT_RBUTTONUP, m_dwListener);
  Raise(TV_EVT_CLICK, m_dwListener);
  const DWORD hovered = m_state.dwHoverId;
  Raise(TV_EVT_RBUTTONUP, hovered);
  if (IsPointInObject(p.x, p.y, hovered)) {
    Raise(TV_EVT_RCLICK, hovered);
    Raise(TV_EVT_CLICK, hovered);
  }
}

void InputModule::OnMButtonDown(int x, int y, UINT flags) {
  (void)flags;
  if (!m_bInputOn) return;
  UpdateMousePos(POINT{x, y});
  m_state.dwState &= ~INPUT_HOVERED;
  m_state.dwState |= INPUT_MBUTTON;
  // Press and release raise the same event; INPUT_MBUTTON in the snapshot tells them apart.
  RaiseBoth(TV_EVT_MBUTTON, m_state.dwHoverId);
}

void InputModule::OnMButtonUp(int x, int y, UINT flags) {
  (void)flags;
  if (!m_bInputOn) return;
  UpdateMousePos(POINT{x, y});
  m_state.dwState &= ~(INPUT_MBUTTON | INPUT_HOVERED);
  RaiseBoth(TV_EVT_MBUTTON, m_state.dwHoverId);
}

void InputModule::OnKeyDown(UINT key, UINT repeat, UINT flags) {
  m_state.dwState |= INPUT_KEYDOWN;
  m_state.dwKeyFlags = flags;
  m_state.dwKeyDown = key;
  if (m_state.dwKeyUp == key) m_state.dwKeyUp = 0;
  m_state.dwRepeat = repeat;
  RaiseBoth(TV_EVT_KEYDOWN, m_state.dwFocusId);
}

void InputModule::OnKeyUp(UINT key, UINT repeat, UINT flags) {
  m_state.dwState &= ~INPUT_KEYDOWN;
  m_state.dwKeyFlags = flags;
  m_state.dwKeyUp = key;
  if (m_state.dwKeyDown == key) m_state.dwKeyDown = 0;
  m_state.dwRepeat = repeat;
  RaiseBoth(TV_EVT_KEYUP, m_state.dwFocusId);
}

void InputModule::OnChar(UINT character, UINT repeat, UINT flags) {
  (void)repeat;
  (void)flags;
  const UINT c = character & 0xff;
  // A pending lead byte is checked first, since a trail byte may itself lie in the lead range.
  // With 0xC4 then 0xE3, the first is stored and raises nothing, and the second raises one CHAR
  // holding both.
  if (m_nLeadByte) {
    m_state.szChar[0] = static_cast<char>(m_nLeadByte);
    m_state.szChar[1] = static_cast<char>(c);
    m_nLeadByte = 0;
  } else if (IsLeadByte(c)) {
    m_nLeadByte = c;
    return;
  } else if (c < 32 || c > 126) {
    // Control bytes, and high bytes that start no GBK character, are no text.
    return;
  } else {
    m_state.szChar[0] = static_cast<char>(c);
    m_state.szChar[1] = 0;
  }
  RaiseBoth(TV_EVT_CHAR, m_state.dwFocusId);
}

// The closing events must be raised before m_state is reset, because they take their targets and
// snapshots from it. The next press raises FIRSTCLICK again.
void InputModule::OnKillFocus() {
  const DWORD hovered = m_state.dwHoverId;
  RaiseBoth(TV_EVT_INPUTRESET, hovered);
  if (m_state.dwState & INPUT_LBUTTON) Raise(TV_EVT_LBUTTONUP, hovered);
  if (m_state.dwState & INPUT_RBUTTON) Raise(TV_EVT_RBUTTONUP, hovered);
  ClearHover();
  SetFocusObject(0);
  for (int i = 0; i < kMaxCursorCalls && ShowCursor(TRUE) < 0; ++i) {
  }
  m_state = INPUTSTATE{};
  m_nLeadByte = 0;
  m_bFirstClick = false;
}

void InputModule::ClearHover() {
  if (m_state.dwHoverId) Raise(TV_EVT_MOUSELEAVE, m_state.dwHoverId);
  m_state.dwHoverId = 0;
}

void InputModule::RefreshHover() {
  // The stored position is in scene coordinates; OnMouseMove takes client ones.
  ObjectModule* om = Objects();
  POINT client = om ? om->SceneToClient(m_state.x, m_state.y) : POINT{m_state.x, m_state.y};
  OnMouseMove(client.x, client.y, 0);
}

void InputModule::UpdateCursor() {
  if (!m_bSysCursor) return;
  ObjectModule* om = Objects();
  if (PObject* cursor = om ? om->FindObjectByName("object_cursor") : nullptr)
    cursor->OnEvent(MakeTarvexMsg(cursor->GetId(), TV_EVT_UPDATECURSOR));
  else
    SetCursor(m_hCursor);
}

DWORD InputModule::SetListener(DWORD id) {
  DWORD old = m_dwListener;
  m_dwListener = id;
  return old;
}

// The test compares the object that can take the focus, not id itself. dwFocusId changes last, so
// the snapshots of both KILLFOCUS and SETFOCUS still name the old object.
DWORD InputModule::SetFocusObject(DWORD id) {
  ObjectModule* om = Objects();
  DWORD target = om ? om->FindFocusTarget(id) : 0;
  DWORD old = m_state.dwFocusId;
  if (target == old) return old;
  if (PObject* o = FindObject(old)) {
    o->RemoveFlags(OBJ_FOCUSED);
    Raise(TV_EVT_KILLFOCUS, old);
  }
  if (PObject* n = FindObject(target)) {
    n->AddFlags(OBJ_FOCUSED);
    Raise(TV_EVT_SETFOCUS, target);
  }
  m_state.dwFocusId = target;
  return old;
}

void InputModule::SetCursorHandle(HCURSOR cursor) {
  if (cursor != m_hCursor) {
    m_hCursor = cursor;
    ShowSysCursor(TRUE);
  }
  UpdateCursor();
}

// ShowCursor changes a counter and returns its new value; the cursor shows while that is 0 or
// more. From -3, showing takes three calls, which return -2, -1 and 0.
void InputModule::ShowSysCursor(BOOL show) {
  m_bSysCursor = show != FALSE;
  if (show) {
    for (int i = 0; i < kMaxCursorCalls && ShowCursor(TRUE) < 0; ++i) {
    }
  } else {
    for (int i = 0; i < kMaxCursorCalls && ShowCursor(FALSE) >= 0; ++i) {
    }
  }
}

void InputModule::BindListenerEvent(DWORD event, const TARVEX_MSG& msg) {
  if (PObject* l = FindObject(m_dwListener)) l->BindEvent(event, msg);
}

void InputModule::UnbindListenerEvent(DWORD event) {
  if (PObject* l = FindObject(m_dwListener)) l->UnbindEvent(event);
}

void InputModule::Process(DWORD now) {
  DispatchQueued();
  if (m_dwPrevProcess) {
    m_dwHoverTime += now - m_dwPrevProcess;
    // With ticks 100 ms apart and a delay of 500 ms, the fifth tick after the last mouse message
    // raises HOVER. INPUT_HOVERED then holds it back until a mouse move or a button clears the
    // flag.
    if (m_dwHoverTime >= m_dwHoverDelay && !(m_state.dwState & INPUT_HOVERED)) {
      RaiseBoth(TV_EVT_HOVER, m_state.dwHoverId);
      m_state.dwState |= INPUT_HOVERED;
    }
  }
  m_dwPrevProcess = now;

  ObjectModule* om = Objects();
  if (om && !(m_state.dwState & INPUT_LBUTTON)) {
    PObject* hit = om->HitTest(m_state.x, m_state.y);
    bool usable = hit && hit->IsShown() && hit->IsVisible() && hit->IsInputEnabled();
    // Objects can move, appear or vanish under a still mouse: the hover is stale when the hovered
    // object is no longer the usable hit, or when a usable hit has no hover yet.
    bool stale = m_state.dwHoverId ? (!usable || hit->GetId() != m_state.dwHoverId) : usable;
    if (stale) RefreshHover();
  }
  if (m_state.dwFocusId) {
    PObject* f = FindObject(m_state.dwFocusId);
    if (!f || !f->IsShown() || !f->IsVisible()) SetFocusObject(0);
  }

  HWND wnd = GetCore() ? GetCore()->GetMainWnd() : nullptr;
  POINT cursor;
  RECT rc;
  // Cursor and window rectangle are both in screen coordinates. m_bMouseInWnd keeps the last
  // answer, so the events come on a change and not on every tick.
  if (wnd && GetCursorPos(&cursor) && GetWindowRect(wnd, &rc)) {
    bool inside = PtInRect(&rc, cursor) != FALSE;
    if (inside && !m_bMouseInWnd) {
      UpdateCursor();
      Raise(TV_EVT_MOUSEINWND, m_dwListener);
    } else if (!inside && m_bMouseInWnd) {
      RaiseBoth(TV_EVT_MOUSEOUTWND, m_state.dwHoverId);
    }
    m_bMouseInWnd = inside;
  }
}

}  // namespace Tarvex
