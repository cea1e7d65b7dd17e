// CTarvexGui: the base of every widget, tile sprite, seat board and engine dialog. A
// widget may carry a face, a child object that stands in for it in geometry, input and
// hit testing; it is enabled and disabled with an event to itself.
#pragma once

#include "engine/CClassSenior.h"

namespace Tarvex {

enum : DWORD {
  TV_EVT_ENABLED = 19840355,   // the widget was enabled (to itself)
  TV_EVT_DISABLED = 19840356,  // the widget was disabled (to itself)
};

class CTarvexGui : public CClassSenior {
 public:
  int GetObjectType() override { return OBJTYPE_GUI; }

  // Links `face` as a child with `bits` | CHILD_BINDINPUT and makes the widget itself
  // transparent to hit tests. A previous face is unlinked and forgotten (it stays an
  // object of the scene, owned by the object module). NULL removes the face.
  virtual void SetFace(PObject* face, DWORD bits);
  // Input on the face (or the widget), then TV_EVT_ENABLED / TV_EVT_DISABLED to the
  // widget's own OnEvent, whose result is returned.
  virtual int SetEnable(BOOL enable);
  // The face, or the widget itself when it has none.
  virtual PObject* GetFace();
  virtual void OnFaceHook1() {}
  virtual void OnFaceHook2() {}

  // Sent to the face while there is one.
  int AddChild(PObject* obj, DWORD bits) override;
  void SetChildBits(DWORD id, DWORD bits) override;
  void RemoveChild(DWORD id) override;
  void RemoveAllChildren() override;
  void SetInputEnabled(BOOL enabled) override;
  void EnableDrag(BOOL enable) override;
  void SetFlags(DWORD flags) override;
  void AddFlags(DWORD flags) override;
  void RemoveFlags(DWORD flags) override;
  void SetLayer(DWORD layer) override;
  void SetTopMost() override;
  bool IsInputEnabled() const override;
  bool HasFocus() const override;
  DWORD GetFlags() const override;
  DWORD GetLayer() const override;
  DWORD GetChildBits(DWORD id) override;

  // Sent to the face when it is linked with the bits that make it follow that property.
  double GetX() const override;
  double GetY() const override;
  double GetZ() const override;
  double GetZAbove() const override;
  double GetWidth() const override;
  double GetHeight() const override;
  double GetAlpha() const override;
  double GetRotation() const override;
  void GetClipRect(RECT* out) const override;
  double GetLeft() const override;
  double GetTop() const override;
  double GetRight() const override;
  double GetBottom() const override;
  bool HitTest(double x, double y) override;
  bool IsShown() const override;

 protected:
  // The face when it is linked with every one of `bits`, else NULL.
  PObject* FaceLinkedWith(DWORD bits) const;

  PObject* m_pFace = nullptr;
};

}  // namespace Tarvex
