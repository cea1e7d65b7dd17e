/*
 * Stores the layout rectangle; setting it lays out again, even for null.
 */
#include "engine/CGameBase.h"

namespace Tarvex {

void CGameBase::SetLayoutRect(const RECT* rect) {
  if (rect) m_rcLayout = *rect;
  RecalcLayout();
}

RECT* CGameBase::GetLayoutRect(RECT* out) {
  if (out) *out = m_rcLayout;
  return out;
}

}  // namespace Tarvex
