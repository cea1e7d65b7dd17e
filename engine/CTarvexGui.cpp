/*
 * Lets a widget hand its behaviour to an optional face object, which is also its child. While a
 * face is set, the child, flag, layer and input calls go to it, whereas the geometry getters ask
 * it only when its child link carries the bits for that property. In every other case PObject's
 * own version answers. The fallbacks name PObject:: explicitly, because a plain call would come
 * back to these overrides.
 */
#include "engine/CTarvexGui.h"

namespace Tarvex {

// All the requested bits must be on the link: a face linked with CHILD_MOVE alone gives null for
// CHILD_SIZE | CHILD_MOVE. Null tells the caller to use the widget's own value.
PObject* CTarvexGui::FaceLinkedWith(DWORD bits) const {
  if (!m_pFace) return nullptr;
  for (const ChildLink& link : m_children)
    if (link.obj == m_pFace) return (link.bits & bits) == bits ? m_pFace : nullptr;
  return nullptr;
}

// Replaces the face; null just detaches the old one.
void CTarvexGui::SetFace(PObject* face, DWORD bits) {
  // The widget's own child list and flags, never the face's.
  if (m_pFace) {
    PObject::RemoveChild(m_pFace->GetId());
    m_pFace = nullptr;
  }
  if (face) {
    PObject::AddChild(face, bits | CHILD_BINDINPUT);
    PObject::AddFlags(OBJ_HITTHROUGH);
    m_pFace = face;
  }
  Invalidate();
}

// The input state changes on the face if there is one, but the event carries the widget's own id.
int CTarvexGui::SetEnable(BOOL enable) {
  SetInputEnabled(enable);
  Invalidate();
  return OnEvent(MakeTarvexMsg(GetId(), enable ? TV_EVT_ENABLED : TV_EVT_DISABLED));
}

PObject* CTarvexGui::GetFace() { return m_pFace ? m_pFace : this; }

int CTarvexGui::AddChild(PObject* obj, DWORD bits) {
  return m_pFace ? m_pFace->AddChild(obj, bits) : PObject::AddChild(obj, bits);
}
void CTarvexGui::SetChildBits(DWORD id, DWORD bits) {
  m_pFace ? m_pFace->SetChildBits(id, bits) : PObject::SetChildBits(id, bits);
}
void CTarvexGui::RemoveChild(DWORD id) { m_pFace ? m_pFace->RemoveChild(id) : PObject::RemoveChild(id); }
void CTarvexGui::RemoveAllChildren() { m_pFace ? m_pFace->RemoveAllChildren() : PObject::RemoveAllChildren(); }
void CTarvexGui::SetInputEnabled(BOOL enabled) {
  m_pFace ? m_pFace->SetInputEnabled(enabled) : PObject::SetInputEnabled(enabled);
}
void CTarvexGui::EnableDrag(BOOL enable) { m_pFace ? m_pFace->EnableDrag(enable) : PObject::EnableDrag(enable); }
void CTarvexGui::SetFlags(DWORD flags) { m_pFace ? m_pFace->SetFlags(flags) : PObject::SetFlags(flags); }
void CTarvexGui::AddFlags(DWORD flags) { m_pFace ? m_pFace->AddFlags(flags) : PObject::AddFlags(flags); }
void CTarvexGui::RemoveFlags(DWORD flags) { m_pFace ? m_pFace->RemoveFlags(flags) : PObject::RemoveFlags(flags); }
void CTarvexGui::SetLayer(DWORD layer) { m_pFace ? m_pFace->SetLayer(layer) : PObject::SetLayer(layer); }
void CTarvexGui::SetTopMost() { m_pFace ? m_pFace->SetTopMost() : PObject::SetTopMost(); }
bool CTarvexGui::IsInputEnabled() const { return m_pFace ? m_pFace->IsInputEnabled() : PObject::IsInputEnabled(); }
bool CTarvexGui::HasFocus() const { return m_pFace ? m_pFace->HasFocus() : PObject::HasFocus(); }
// With a face this returns the face's flags, so the OBJ_HITTHROUGH that SetFace puts on the widget
// itself does not show here.
DWORD CTarvexGui::GetFlags() const { return m_pFace ? m_pFace->GetFlags() : PObject::GetFlags(); }
DWORD CTarvexGui::GetLayer() const { return m_pFace ? m_pFace->GetLayer() : PObject::GetLayer(); }

// Looks among the face's children first. The face's own link is in the widget's list, so its id is
// found by the second call.
DWORD CTarvexGui::GetChildBits(DWORD id) {
  if (m_pFace && m_pFace->HasChild(id)) return m_pFace->GetChildBits(id);
  return PObject::GetChildBits(id);
}

// Forms a whole getter body; `call` is pasted twice, but one of the two runs.
#define TARVEX_FACE_OR_OWN(bits, call) \
  if (const PObject* face = FaceLinkedWith(bits)) return face->call; \
  return PObject::call

double CTarvexGui::GetX() const { TARVEX_FACE_OR_OWN(CHILD_MOVE, GetX()); }
double CTarvexGui::GetY() const { TARVEX_FACE_OR_OWN(CHILD_MOVE, GetY()); }
double CTarvexGui::GetZ() const { TARVEX_FACE_OR_OWN(CHILD_MOVEZ, GetZ()); }
double CTarvexGui::GetZAbove() const { TARVEX_FACE_OR_OWN(CHILD_MOVEZ, GetZAbove()); }
double CTarvexGui::GetWidth() const { TARVEX_FACE_OR_OWN(CHILD_SIZE, GetWidth()); }
double CTarvexGui::GetHeight() const { TARVEX_FACE_OR_OWN(CHILD_SIZE, GetHeight()); }
double CTarvexGui::GetAlpha() const { TARVEX_FACE_OR_OWN(CHILD_ALPHA, GetAlpha()); }
double CTarvexGui::GetRotation() const { TARVEX_FACE_OR_OWN(CHILD_ROTATE, GetRotation()); }
void CTarvexGui::GetClipRect(RECT* out) const { TARVEX_FACE_OR_OWN(CHILD_CLIP, GetClipRect(out)); }
// The left and top edges need the scale bit, the right and bottom ones the size bit, so a link may
// supply one pair and not the other.
double CTarvexGui::GetLeft() const { TARVEX_FACE_OR_OWN(CHILD_SCALE | CHILD_MOVE, GetLeft()); }
double CTarvexGui::GetTop() const { TARVEX_FACE_OR_OWN(CHILD_SCALE | CHILD_MOVE, GetTop()); }
double CTarvexGui::GetRight() const { TARVEX_FACE_OR_OWN(CHILD_SIZE | CHILD_MOVE, GetRight()); }
double CTarvexGui::GetBottom() const { TARVEX_FACE_OR_OWN(CHILD_SIZE | CHILD_MOVE, GetBottom()); }
bool CTarvexGui::IsShown() const { TARVEX_FACE_OR_OWN(CHILD_SHOW | CHILD_HIDE, IsShown()); }

#undef TARVEX_FACE_OR_OWN

// Written out because the macro's face pointer is const and this method is not.
bool CTarvexGui::HitTest(double x, double y) {
  if (PObject* face = FaceLinkedWith(CHILD_SIZE | CHILD_MOVE)) return face->HitTest(x, y);
  return PObject::HitTest(x, y);
}

}  // namespace Tarvex
