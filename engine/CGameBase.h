// CGameBase: the base of the game frame, the game view and the side panel. Its owner
// sets its layout rectangle; it lays its parts out, redraws from the game data and
// receives the host window's WM_COPYDATA through the hooks below.
#pragma once

#include "engine/CClassSenior.h"
#include "port/win32.h"

namespace Tarvex {

class CGameBase : public CClassSenior {
 public:
  // Lays the parts out from the layout rectangle (nothing in the base).
  virtual void RecalcLayout() {}
  // Redraws the content from the current game data (nothing in the base).
  virtual void Refresh() {}
  // WM_COPYDATA handed on by the host window (nothing in the base).
  virtual void OnCopyData(COPYDATASTRUCT* data) { (void)data; }
  // Copies the rectangle in, then always lays out again.
  virtual void SetLayoutRect(const RECT* rect);
  virtual RECT* GetLayoutRect(RECT* out);

 protected:
  RECT m_rcLayout{};
};

}  // namespace Tarvex
