// PObject: a node of the scene tree. It has a centre position, size, rotation, alpha,
// depth within a layer, an optional clip rectangle, flags, child links with inherit
// bits saying which changes pass on to each child, and event bindings. Objects are
// registered, given ids and deleted by the object module; all of it runs on the UI
// thread. Children are not owned through pointers: a child linked with CHILD_DESTROY
// is removed through the object module when its owner goes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/SceneRecords.h"
#include "engine/TarvexEvents.h"
#include "engine/TarvexMsg.h"
#include "port/win32_types.h"

namespace Tarvex {

class GameCore;
class ObjectModule;
class CDexPic;

// Inherit bits of a child link: what the owner passes on to that child.
enum : DWORD {
  CHILD_DESTROY = 0x1,      // destroyed with the owner
  CHILD_ROTATE = 0x2,       // RotateBy turns the child about the owner's centre
  CHILD_ALPHA = 0x8,
  CHILD_INPUT = 0x10,       // SetInputEnabled
  CHILD_INVALIDATE = 0x20,
  CHILD_SCALE = 0x40,       // Scale, and Resize as a proportional scale
  CHILD_SIZE = 0x80,        // SetSize with the same values
  CHILD_HIDEMARK = 0x1000,  // Hide hides a shown child and marks it; Show shows marked ones
  CHILD_HIDDEN_BY_OWNER = 0x2000,
  CHILD_CLIP = 0x4000,
  CHILD_MOVEZ = 0x8000,
  CHILD_MOVE = 0x10000,
  CHILD_DISPATCH = 0x20000,  // DispatchToChildren
  CHILD_BINDINPUT = 0x40000,  // Bind/UnbindEvent of input events
  CHILD_SHOW = 0x80000,
  CHILD_HIDE = 0x100000,
};

// Object types answered by GetObjectType.
enum : int {
  OBJTYPE_POBJECT = 1,
  OBJTYPE_BITOBJECT = 2,
  OBJTYPE_PLANEOBJECT = 3,
  OBJTYPE_GUI = 4,
  OBJTYPE_EDITBOX = 5,
  OBJTYPE_CHECKBUTTON = 6,
  OBJTYPE_NOTEBOARD = 8,
};

// Integer box of a state: unrotated the size about the centre (halved with integer
// arithmetic), rotated the square around the circle through the corners.
RECT GetObjectBox(const OBJSTATE& s);
// The object box, limited to the clip rectangle when OBJ_CLIP is set.
RECT GetClippedBox(const OBJSTATE& s);
// Turns (x, y) about (px, py) by `degrees`, forward or back, rounding half away from 0.
POINT RotatePoint(double x, double y, double px, double py, double degrees, bool forward);

class PObject {
 public:
  PObject() = default;
  virtual ~PObject();
  PObject(const PObject&) = delete;
  PObject& operator=(const PObject&) = delete;

  // Called by the object module when it registers the object.
  virtual void Attach(GameCore* core, DWORD id);
  // Registers `object` with this object's module as its creator; its OnCreate result,
  // or 0 when this object is not attached (the object is then deleted).
  virtual int AddObject(PObject* object);
  // Runs once after registration; subclasses build children and bind events here.
  virtual int OnCreate() { return 1; }
  virtual int GetObjectType() { return OBJTYPE_POBJECT; }

  // Geometry. Positions are centres; children follow as their link bits say.
  virtual void MoveTo(double x, double y);
  virtual void MoveBy(double dx, double dy);
  virtual void SetSize(double w, double h);
  virtual void SetZ(double z);
  // z grows by dz, at most kMaxZ.
  virtual void MoveZBy(double dz);
  // z above every registered object of the same layer (attached objects only).
  virtual void BringToFront();
  virtual void Show();
  virtual void Hide();
  virtual void SetAlpha(double a);
  virtual void RotateTo(double deg);
  virtual void RotateBy(double deg);
  virtual void RotateAround(double px, double py, double deg);
  virtual void Scale(double fx, double fy);
  virtual void Resize(double w, double h);
  virtual void SetClipRect(LONG l, LONG t, LONG r, LONG b);
  virtual void SetVisible(BOOL visible);
  virtual void SetState(const OBJSTATE& state) { m_state = state; }

  // Tree.
  virtual void SetParentObj(PObject* obj);
  // Links `obj` as a child with `bits`: the new child count, or 0 when refused (NULL,
  // itself) or when it was already a child (only its bits are replaced).
  virtual int AddChild(PObject* obj, DWORD bits);
  virtual DWORD GetChildBits(DWORD id);
  virtual void SetChildBits(DWORD id, DWORD bits);
  virtual void RemoveChild(DWORD id);
  virtual bool HasChild(DWORD id);
  // This object or any descendant has that id.
  virtual bool ContainsObject(DWORD id);
  virtual void RemoveAllChildren();
  virtual void ClearOwner() { m_pOwner = nullptr; }
  // Leaves the previous owner's child list, then stores the owner.
  virtual void SetOwner(PObject* obj);
  virtual void DispatchToChildren(const TARVEX_MSG& msg);
  // Ignores NULL and empty texts.
  virtual void SetName(const char* text);

  // Input and flags.
  virtual void SetInputEnabled(BOOL enabled);
  // TRUE binds press, release and drag so the object follows the mouse; FALSE unbinds drag.
  virtual void EnableDrag(BOOL enable);
  virtual void SetFocusable(BOOL focusable);
  virtual void SetFlags(DWORD flags) { m_state.dwFlags = flags; }
  virtual void AddFlags(DWORD flags) { m_state.dwFlags |= flags; }
  virtual void RemoveFlags(DWORD flags) { m_state.dwFlags &= ~flags; }
  // Layer, at most kMaxLayer.
  virtual void SetLayer(DWORD layer);
  // Top-most flag and layer on itself and every child, whatever the link bits.
  virtual void SetTopMost();
  // Marks the object's old and new areas dirty (attached objects only).
  virtual void Invalidate();

  // Engine messages addressed to this object. The base handles drag moves, cursor
  // clipping, show and hide, and frees the texts of system messages; returns 1.
  virtual int OnEvent(TARVEX_MSG msg);
  virtual int OnActionEnd(TARVEX_MSG msg) {
    (void)msg;
    return 1;
  }

  // Queries.
  // The parent set by SetParentObj, or NULL once that parent has been destroyed.
  virtual PObject* GetParentObj();
  virtual void GetState(OBJSTATE* out) const {
    if (out) *out = m_state;
  }
  virtual DWORD GetId() const { return m_nId; }
  virtual PObject* GetOwner() const { return m_pOwner; }
  virtual intptr_t GetExtra() { return 0; }
  // Scene point (x, y) hits the object (clip, rotation and pixel test as its flags say).
  virtual bool HitTest(double x, double y);
  virtual bool IsShown() const { return m_state.dwShown != 0; }
  virtual bool IsVisible() const { return (m_state.dwFlags & OBJ_INVISIBLE) == 0; }
  virtual bool IsInputEnabled() const { return (m_state.dwFlags & OBJ_INPUT) != 0; }
  virtual bool IsHitTransparent() const { return (m_state.dwFlags & OBJ_HITTHROUGH) != 0; }
  // The object or any descendant holds the keyboard focus.
  virtual bool HasFocus() const;
  virtual bool IsFocusable() const { return (m_state.dwFlags & OBJ_FOCUSABLE) != 0; }
  virtual double GetX() const { return m_state.x; }
  virtual double GetY() const { return m_state.y; }
  virtual double GetZ() const { return m_state.z; }
  virtual double GetZAbove() const { return m_state.z + 1e-7; }
  virtual double GetWidth() const { return m_state.width; }
  virtual double GetHeight() const { return m_state.height; }
  virtual double GetAlpha() const { return m_state.alpha; }
  virtual double GetRotation() const { return m_state.rotation; }
  virtual void GetClipRect(RECT* out) const {
    if (out) *out = m_state.rcClip;
  }
  virtual DWORD GetFlags() const { return m_state.dwFlags; }
  virtual DWORD GetLayer() const { return m_state.dwLayer; }
  virtual double GetLeft() const { return m_state.x - m_state.width / 2; }
  virtual double GetRight() const { return m_state.x + m_state.width / 2; }
  virtual double GetTop() const { return m_state.y - m_state.height / 2; }
  virtual double GetBottom() const { return m_state.y + m_state.height / 2; }
  // The object's picture, or NULL; the paint module draws objects that have one.
  virtual CDexPic* GetPic() { return nullptr; }
  virtual void OnChildAttached(PObject* child) { (void)child; }

  // Bindings: when `event` happens to this object, `msg` is delivered.
  // Appends {event, msg} unless the same event, target and message id is bound.
  // Input events also enable input and repeat on children linked CHILD_BINDINPUT.
  void BindEvent(DWORD event, const TARVEX_MSG& msg);
  void BindEventToSelf(DWORD event) { BindEvent(event, MakeTarvexMsg(m_nId, event)); }
  void BindEventMsg(DWORD event, DWORD target, DWORD message, intptr_t param1 = 0, intptr_t param2 = 0) {
    BindEvent(event, MakeTarvexMsg(target, message, param1, param2));
  }
  void UnbindEvent(DWORD event);
  // The first message bound to `event`, or NULL; valid until the bindings change.
  const TARVEX_MSG* FindEventBinding(DWORD event) const;
  // Every message bound to `event`, in binding order.
  std::vector<TARVEX_MSG> GetEventBindings(DWORD event) const;

  // Delivers msg to its target at once; the target's OnEvent result, 0 when not
  // delivered (not attached, target or id 0, no such object).
  int SendMsg(const TARVEX_MSG& msg);
  // Delivers msg at the object module's next tick after the next frame.
  void PostMsg(const TARVEX_MSG& msg);

  GameCore* GetCore() const { return m_pCore; }
  ObjectModule* GetObjectModule() const { return m_pObjModule; }
  const char* GetName() const { return m_strName.empty() ? nullptr : m_strName.c_str(); }
  size_t GetChildCount() const { return m_children.size(); }
  PObject* GetChildAt(size_t i) const { return i < m_children.size() ? m_children[i].obj : nullptr; }

 protected:
  struct ChildLink {
    PObject* obj;
    DWORD bits;
  };
  struct Binding {
    DWORD event;
    TARVEX_MSG msg;
  };
  // Children whose link has all of `bits`, copied so the calls may change the list.
  std::vector<PObject*> ChildrenWith(DWORD bits) const;

  GameCore* m_pCore = nullptr;
  ObjectModule* m_pObjModule = nullptr;
  OBJSTATE m_state;
  DWORD m_nId = 0;
  PObject* m_pOwner = nullptr;
  PObject* m_pParent = nullptr;
  DWORD m_nParentId = 0;  // checked against the registry before m_pParent is handed out
  std::vector<ChildLink> m_children;
  std::vector<Binding> m_bindings;
  std::string m_strName;
  RECT m_rcSavedCursorClip{};
};

}  // namespace Tarvex
