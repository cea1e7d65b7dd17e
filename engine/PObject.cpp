/*
 * Keeps one scene object's state and passes each change down the tree. A change is written to
 * m_state and then repeated on the children whose link bits ask for it, so one call can recurse
 * through a whole subtree. Absolute setters such as MoveTo, SetZ and RotateTo are turned into
 * differences, which lets children keep their offsets. Bindings pair an event with a message, and
 * messages leave through the object module found in Attach; until that has run, sending, posting
 * and invalidating through the module do nothing. Owner and child lists refer to each other by raw
 * pointer, so linking, unlinking and destruction must update both sides.
 */
#include "engine/PObject.h"

#include <algorithm>
#include <cmath>

#include "engine/CDexPic.h"
#include "engine/GameCore.h"
#include "engine/ObjectModule.h"
#include "port/win32.h"

namespace Tarvex {

namespace {
constexpr double kPi = 3.14159;

// Right and bottom edges are outside, so two rectangles sharing an edge never both contain a point
// on it.
bool PointInRect(const RECT& r, double x, double y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

// Negative values are mirrored before the floor, so 2.5 gives 3 and -2.5 gives -3; a plain floor(v
// + 0.5) would turn -2.5 into -2.
double RoundHalfAway(double v) { return v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5); }
}  // namespace

RECT GetObjectBox(const OBJSTATE& s) {
  RECT r;
  if (s.rotation == 0.0) {
    // Width 5 at x = 10 gives left = 10 - 3 = 7 and right = 12; width 4 gives 8 and 12. Right and
    // bottom are built from the already truncated left and top.
    r.left = static_cast<LONG>(s.x - (static_cast<int>(s.width) + 1) / 2);
    r.top = static_cast<LONG>(s.y - (static_cast<int>(s.height) + 1) / 2);
    r.right = static_cast<LONG>(r.left + s.width);
    r.bottom = static_cast<LONG>(r.top + s.height);
    return r;
  }
  // Half the diagonal covers the object at every angle, so the box does not depend on the rotation
  // value. A 6 x 8 object gives sqrt(9 + 16) = 5, a 10 x 10 square.
  double radius = (s.width > 0 && s.height > 0) ? std::sqrt(s.width * s.width / 4 + s.height * s.height / 4) : 0.0;
  r.left = static_cast<LONG>(s.x - radius);
  r.top = static_cast<LONG>(s.y - radius);
  r.right = static_cast<LONG>(s.x + radius);
  r.bottom = static_cast<LONG>(s.y + radius);
  return r;
}

// If the box and the clip rectangle do not overlap, the result is inverted: a box from 0 to 10
// clipped to 20 to 30 has left 20 and right 10. Callers must take right <= left or bottom <= top
// as empty.
RECT GetClippedBox(const OBJSTATE& s) {
  RECT box = GetObjectBox(s);
  if (s.dwFlags & OBJ_CLIP) {
    box.left = std::max(box.left, s.rcClip.left);
    box.top = std::max(box.top, s.rcClip.top);
    box.right = std::min(box.right, s.rcClip.right);
    box.bottom = std::min(box.bottom, s.rcClip.bottom);
  }
  return box;
}

POINT RotatePoint(double x, double y, double px, double py, double degrees, bool forward) {
  if (degrees == 0.0) return POINT{static_cast<LONG>(x), static_cast<LONG>(y)};
  double a = degrees * kPi / 180.0, c = std::cos(a), s = std::sin(a);
  double l, g;
  // Scene y grows downwards, so the formulas use py - y to work with y upwards and subtract g at
  // the end. Turning (10, 0) about (0, 0) by 90 degrees forward gives l = 0 and g = 10, hence (0,
  // -10).
  if (forward) {
    l = (x - px) * c - (py - y) * s;
    g = (x - px) * s + (py - y) * c;
  } else {
    l = (x - px) * c + (py - y) * s;
    g = (py - y) * c - (x - px) * s;
  }
  return POINT{static_cast<LONG>(px + RoundHalfAway(l)), static_cast<LONG>(py - RoundHalfAway(g))};
}

PObject::~PObject() {
  m_bindings.clear();
  if (m_pOwner) {
    PObject* owner = m_pOwner;
    m_pOwner = nullptr;
    auto& list = owner->m_children;
    list.erase(std::remove_if(list.begin(), list.end(), [this](const ChildLink& l) { return l.obj == this; }),
               list.end());
  }
  // The list is emptied before any child is touched, and each child forgets its owner before its
  // removal is requested. A child destroyed during the loop therefore does not reach back into
  // this half-destroyed object.
  std::vector<ChildLink> children;
  children.swap(m_children);
  for (const ChildLink& link : children) {
    link.obj->ClearOwner();
    if ((link.bits & CHILD_DESTROY) && m_pObjModule)
      m_pObjModule->OnMessage(TVM_OBJ_REMOVE, reinterpret_cast<intptr_t>(link.obj), 0);
  }
}

void PObject::Attach(GameCore* core, DWORD id) {
  m_pCore = core;
  m_nId = id;
  m_pObjModule = core ? static_cast<ObjectModule*>(core->FindModule(MODULE_OBJECT)) : nullptr;
}

int PObject::AddObject(PObject* object) {
  if (!object) return 0;
  if (!m_pObjModule) {
    delete object;
    return 0;
  }
  return m_pObjModule->AddObject(object, this);
}

std::vector<PObject*> PObject::ChildrenWith(DWORD bits) const {
  // With bits 0 the test holds for every link, which is how SetTopMost reaches all children.
  std::vector<PObject*> out;
  for (const ChildLink& l : m_children)
    if ((l.bits & bits) == bits) out.push_back(l.obj);
  return out;
}

void PObject::MoveTo(double x, double y) { MoveBy(x - m_state.x, y - m_state.y); }

void PObject::MoveBy(double dx, double dy) {
  m_state.x += dx;
  m_state.y += dy;
  if ((m_state.dwFlags & OBJ_CLIPMOVES) && (m_state.dwFlags & OBJ_CLIP)) {
    LONG ix = static_cast<LONG>(dx), iy = static_cast<LONG>(dy);
    m_state.rcClip.left += ix;
    m_state.rcClip.right += ix;
    m_state.rcClip.top += iy;
    m_state.rcClip.bottom += iy;
  }
  for (PObject* c : ChildrenWith(CHILD_MOVE)) c->MoveBy(dx, dy);
}

void PObject::SetSize(double w, double h) {
  m_state.width = w;
  m_state.height = h;
  for (PObject* c : ChildrenWith(CHILD_SIZE)) c->SetSize(w, h);
}

void PObject::Scale(double fx, double fy) {
  m_state.width *= fx;
  m_state.height *= fy;
  for (PObject* c : ChildrenWith(CHILD_SCALE)) c->Scale(fx, fy);
}

void PObject::Resize(double w, double h) {
  w = std::max(w, 0.0);
  h = std::max(h, 0.0);
  // A child of an object without size cannot be scaled in proportion; it takes the size.
  bool noSize = m_state.width == 0 || m_state.height == 0;
  // Children are scaled before the new size is stored, because the factors need the old one: going
  // from 100 x 50 to 200 x 25 scales them by 2 and 0.5.
  for (PObject* c : ChildrenWith(CHILD_SCALE)) {
    if (noSize)
      c->Resize(w, h);
    else
      c->Scale(w / m_state.width, h / m_state.height);
  }
  m_state.width = w;
  m_state.height = h;
}

void PObject::SetZ(double z) { MoveZBy(z - m_state.z); }

void PObject::MoveZBy(double dz) {
  m_state.z = std::min(m_state.z + dz, kMaxZ);
  for (PObject* c : ChildrenWith(CHILD_MOVEZ)) c->MoveZBy(dz);
}

void PObject::BringToFront() {
  if (!m_pObjModule) return;
  SetZ(m_pObjModule->GetTopZ(m_state.dwLayer) + 1);
}

void PObject::Show() {
  m_state.dwShown = 1;
  for (PObject* c : ChildrenWith(CHILD_SHOW)) c->Show();
  // Only children that Hide marked come back here; one that was already hidden on its own stays
  // hidden. The mark is cleared first, so a second Show does not repeat this.
  for (ChildLink& l : m_children) {
    if ((l.bits & CHILD_HIDEMARK) && (l.bits & CHILD_HIDDEN_BY_OWNER)) {
      l.bits &= ~CHILD_HIDDEN_BY_OWNER;
      l.obj->Show();
    }
  }
}

void PObject::Hide() {
  m_state.dwShown = 0;
  for (PObject* c : ChildrenWith(CHILD_HIDE)) c->Hide();
  for (ChildLink& l : m_children) {
    // The IsShown test keeps the mark meaningful. A child already hidden, including one the
    // CHILD_HIDE loop above has just hidden, gets no new mark.
    if ((l.bits & CHILD_HIDEMARK) && l.obj->IsShown()) {
      l.bits |= CHILD_HIDDEN_BY_OWNER;
      l.obj->Hide();
    }
  }
}

void PObject::SetAlpha(double a) {
  m_state.alpha = a;
  for (PObject* c : ChildrenWith(CHILD_ALPHA)) c->SetAlpha(a);
}

void PObject::RotateTo(double deg) { RotateBy(deg - m_state.rotation); }

void PObject::RotateBy(double deg) {
  m_state.rotation += deg;
  for (PObject* c : ChildrenWith(CHILD_ROTATE)) c->RotateAround(m_state.x, m_state.y, deg);
}

void PObject::RotateAround(double px, double py, double deg) {
  if (deg != 0.0) {
    double a = deg * kPi / 180.0, c = std::cos(a), s = std::sin(a);
    double x = m_state.x, y = m_state.y;
    // Same turn as RotatePoint forward, but kept in doubles so repeated small turns do not
    // accumulate rounding. The move comes before RotateBy, which turns this object's own children
    // about its new centre.
    MoveTo(px + c * (x - px) - s * (py - y), py - c * (py - y) - s * (x - px));
  }
  RotateBy(deg);
}

void PObject::SetClipRect(LONG l, LONG t, LONG r, LONG b) {
  m_state.rcClip = RECT{l, t, r, b};
  AddFlags(OBJ_CLIP);
  for (PObject* c : ChildrenWith(CHILD_CLIP)) c->SetClipRect(l, t, r, b);
}

// Invisibility is a flag separate from dwShown, so it neither changes nor is changed by Show and
// Hide. The flag itself is not passed to children; only the invalidation is.
void PObject::SetVisible(BOOL visible) {
  if (visible)
    m_state.dwFlags &= ~OBJ_INVISIBLE;
  else
    m_state.dwFlags |= OBJ_INVISIBLE;
  Invalidate();
}

void PObject::SetParentObj(PObject* obj) {
  m_pParent = obj;
  // The id is kept beside the pointer so that GetParentObj can detect a destroyed parent by
  // comparing addresses, without reading through the old pointer.
  m_nParentId = obj ? obj->GetId() : 0;
  if (obj && obj != this) obj->OnChildAttached(this);
}

PObject* PObject::GetParentObj() {
  // The parent may have been destroyed since; a registered parent is looked up again.
  if (m_pParent && m_nParentId && m_pObjModule && m_pObjModule->GetObjectById(m_nParentId) != m_pParent)
    return nullptr;
  return m_pParent;
}

int PObject::AddChild(PObject* obj, DWORD bits) {
  if (!obj || obj == this) return 0;
  for (ChildLink& l : m_children)
    if (l.obj == obj) {
      l.bits = bits;
      return 0;
    }
  // Must come before the push_back: it takes the object out of its former owner's list, so it is
  // never listed under two owners.
  obj->SetOwner(this);
  if (m_state.dwFlags & OBJ_TOPMOST) {
    obj->AddFlags(OBJ_TOPMOST);
    // Written directly because SetLayer would limit the value to kMaxLayer.
    obj->m_state.dwLayer = kTopMostLayer;
  }
  m_children.push_back({obj, bits});
  return static_cast<int>(m_children.size());
}

DWORD PObject::GetChildBits(DWORD id) {
  for (const ChildLink& l : m_children)
    if (l.obj->GetId() == id) return l.bits;
  return 0;
}

void PObject::SetChildBits(DWORD id, DWORD bits) {
  for (ChildLink& l : m_children)
    if (l.obj->GetId() == id) {
      // Replaces the whole word, including CHILD_HIDDEN_BY_OWNER; pass that bit along if the child
      // is to keep its mark for the next Show.
      l.bits = bits;
      return;
    }
}

void PObject::RemoveChild(DWORD id) {
  for (auto it = m_children.begin(); it != m_children.end(); ++it)
    if (it->obj->GetId() == id) {
      // Taken before the erase, which invalidates the iterator. The child is only unlinked, even
      // with CHILD_DESTROY set.
      PObject* child = it->obj;
      m_children.erase(it);
      child->ClearOwner();
      return;
    }
}

bool PObject::HasChild(DWORD id) {
  for (const ChildLink& l : m_children)
    if (l.obj->GetId() == id) return true;
  return false;
}

bool PObject::ContainsObject(DWORD id) {
  if (m_nId == id) return true;
  for (const ChildLink& l : m_children)
    if (l.obj->ContainsObject(id)) return true;
  return false;
}

void PObject::RemoveAllChildren() {
  std::vector<ChildLink> children;
  children.swap(m_children);
  for (const ChildLink& l : children) l.obj->ClearOwner();
}

void PObject::SetOwner(PObject* obj) {
  if (m_pOwner && m_pOwner != obj) {
    // Leave the old owner's list by identity: unregistered objects all have id 0.
    auto& list = m_pOwner->m_children;
    list.erase(std::remove_if(list.begin(), list.end(), [this](const ChildLink& l) { return l.obj == this; }),
               list.end());
  }
  m_pOwner = obj;
}

void PObject::DispatchToChildren(const TARVEX_MSG& msg) {
  for (PObject* c : ChildrenWith(CHILD_DISPATCH)) c->OnEvent(msg);
}

void PObject::SetName(const char* text) {
  if (text && *text) m_strName = text;
}

void PObject::SetInputEnabled(BOOL enabled) {
  if (enabled)
    m_state.dwFlags |= OBJ_INPUT;
  else
    m_state.dwFlags &= ~OBJ_INPUT;
  for (PObject* c : ChildrenWith(CHILD_INPUT)) c->SetInputEnabled(enabled);
}

void PObject::EnableDrag(BOOL enable) {
  if (!enable) {
    UnbindEvent(TV_EVT_LDRAG);
    return;
  }
  BindEventToSelf(TV_EVT_LBUTTONDOWN);
  BindEventToSelf(TV_EVT_LBUTTONUP);
  // The drag is turned into a message to this object's own id, so the object must be registered
  // first; with id 0 the binding would name no target. Calling this twice adds nothing, since
  // BindEvent skips duplicates.
  BindEvent(TV_EVT_LDRAG, MakeTarvexMsg(m_nId, TV_EVT_DRAGMOVE));
}

void PObject::SetFocusable(BOOL focusable) {
  if (focusable)
    m_state.dwFlags |= OBJ_FOCUSABLE;
  else
    m_state.dwFlags &= ~OBJ_FOCUSABLE;
}

void PObject::SetLayer(DWORD layer) { m_state.dwLayer = std::min(layer, kMaxLayer); }

void PObject::SetTopMost() {
  m_state.dwFlags |= OBJ_TOPMOST;
  m_state.dwLayer = kTopMostLayer;
  for (PObject* c : ChildrenWith(0)) c->SetTopMost();
}

void PObject::Invalidate() {
  if (m_pObjModule) m_pObjModule->OnMessage(TVM_OBJ_INVALIDATE, reinterpret_cast<intptr_t>(this), 0);
  for (PObject* c : ChildrenWith(CHILD_INVALIDATE)) c->Invalidate();
}

bool PObject::HasFocus() const {
  if (m_state.dwFlags & OBJ_FOCUSED) return true;
  for (const ChildLink& l : m_children)
    if (l.obj->HasFocus()) return true;
  return false;
}

bool PObject::HitTest(double x, double y) {
  if ((m_state.dwFlags & OBJ_CLIP) && !PointInRect(m_state.rcClip, x, y)) return false;
  const double w = m_state.width, h = m_state.height;
  const bool rotated = m_state.rotation != 0.0;
  if (!rotated && !PointInRect(GetObjectBox(m_state), x, y)) return false;
  double rx = x, ry = y;
  if (rotated) {
    // Turning the point back by the object's angle allows the test to be made against the
    // unrotated rectangle.
    POINT back = RotatePoint(x, y, m_state.x, m_state.y, m_state.rotation, false);
    rx = back.x;
    ry = back.y;
  }
  // Offsets from the object's left and top edges. Width 5 at x = 10 covers 7 to 11: rx = 7 gives u
  // = 3 - 3 = 0 and rx = 11 gives 4. For width 4, rx = 8 gives 0.5, which truncates to column 0.
  const double u = (w + 1) * 0.5 + (rx - m_state.x);
  const double v = (h + 1) * 0.5 + (ry - m_state.y);
  if (!(m_state.dwFlags & OBJ_PIXELHIT)) {
    if (!rotated) return true;
    // Half-open on both axes, like the unrotated box.
    return u >= 0 && u < w && v >= 0 && v < h;
  }
  CDexPic* pic = GetPic();
  // Zero sizes are refused here because the scale factors below divide by the picture size and are
  // then divisors themselves.
  if (!pic || pic->GetWidth() == 0 || pic->GetHeight() == 0 || w == 0 || h == 0) return false;
  const double sx = w / pic->GetWidth(), sy = h / pic->GetHeight();
  // Needed before the casts, which truncate towards zero and would turn -0.5 into a valid column
  // 0.
  if (u < 0 || v < 0) return false;
  // Maps scene units to picture pixels: a picture 2 wide drawn 4 wide has sx = 2, so u = 3.5 lands
  // in column 1.
  return pic->HitTest(static_cast<int>(u / sx), static_cast<int>(v / sy));
}

void PObject::BindEvent(DWORD event, const TARVEX_MSG& msg) {
  bool present = false;
  for (const Binding& b : m_bindings)
    if (b.event == event && b.msg.nTarget == msg.nTarget && b.msg.nMsg == msg.nMsg) present = true;
  if (!present) m_bindings.push_back({event, msg});
  if (!IsInputEvent(event)) return;
  SetInputEnabled(TRUE);
  Invalidate();
  // Children get the same message with the same target, so input on a child is reported to whoever
  // listens to the owner.
  for (PObject* c : ChildrenWith(CHILD_BINDINPUT)) c->BindEvent(event, msg);
}

void PObject::UnbindEvent(DWORD event) {
  m_bindings.erase(std::remove_if(m_bindings.begin(), m_bindings.end(), [event](const Binding& b) { return b.event == event; }),
                   m_bindings.end());
  if (!IsInputEvent(event)) return;
  // This drops every binding the child has for the event, including any it made itself.
  for (PObject* c : ChildrenWith(CHILD_BINDINPUT)) c->UnbindEvent(event);
}

const TARVEX_MSG* PObject::FindEventBinding(DWORD event) const {
  for (const Binding& b : m_bindings)
    if (b.event == event) return &b.msg;
  return nullptr;
}

std::vector<TARVEX_MSG> PObject::GetEventBindings(DWORD event) const {
  std::vector<TARVEX_MSG> out;
  for (const Binding& b : m_bindings)
    if (b.event == event) out.push_back(b.msg);
  return out;
}

int PObject::SendMsg(const TARVEX_MSG& msg) {
  if (!m_pObjModule || msg.nTarget == 0 || msg.nMsg == 0) return 0;
  // The copy keeps the message intact if a handler changes the bindings it came from. It lives on
  // the stack, so its address is valid only until OnMessage returns; the same holds in PostMsg.
  TARVEX_MSG copy = msg;
  return m_pObjModule->OnMessage(TVM_OBJ_SEND, reinterpret_cast<intptr_t>(&copy), 0);
}

void PObject::PostMsg(const TARVEX_MSG& msg) {
  if (!m_pObjModule || msg.nTarget == 0 || msg.nMsg == 0) return;
  TARVEX_MSG copy = msg;
  m_pObjModule->OnMessage(TVM_OBJ_POST, reinterpret_cast<intptr_t>(&copy), 0);
}

int PObject::OnEvent(TARVEX_MSG msg) {
  const bool dragClip = (m_state.dwFlags & OBJ_CLIP) && (m_state.dwFlags & OBJ_DRAGCLIP);
  switch (msg.nMsg) {
    case TV_EVT_LBUTTONDOWN:
      if (dragClip && m_pCore && m_pObjModule) {
        // The current cursor limits must be saved before ClipCursor replaces them, as button-up
        // restores them from here.
        GetClipCursor(&m_rcSavedCursorClip);
        // The clip rectangle is in scene coordinates while ClipCursor expects screen ones, so each
        // corner goes from scene to client to screen.
        POINT tl = m_pObjModule->SceneToClient(m_state.rcClip.left, m_state.rcClip.top);
        POINT br = m_pObjModule->SceneToClient(m_state.rcClip.right, m_state.rcClip.bottom);
        ClientToScreen(m_pCore->GetMainWnd(), &tl);
        ClientToScreen(m_pCore->GetMainWnd(), &br);
        RECT screen{tl.x, tl.y, br.x, br.y};
        ClipCursor(&screen);
      }
      break;
    case TV_EVT_LBUTTONUP:
      if (dragClip) ClipCursor(&m_rcSavedCursorClip);
      break;
    case TV_EVT_LDRAG:
    case TV_EVT_DRAGMOVE:
      if (msg.pParam2) {
        const auto* in = reinterpret_cast<const INPUTSTATE*>(msg.pParam2);
        MoveBy(in->dx, in->dy);
        Invalidate();
      }
      break;
    case TV_EVT_SHOW:
      Show();
      Invalidate();
      break;
    case TV_EVT_HIDE:
      Hide();
      Invalidate();
      break;
    case TV_EVT_SYSTEMTEXT:
    case TV_EVT_SYSTEMTEXT2:
      // The message hands over a new[] text, freed here. An override that frees it must not pass
      // the same message on to this method.
      delete[] reinterpret_cast<char*>(msg.nParam1);
      break;
    default:
      break;
  }
  return 1;
}

}  // namespace Tarvex
