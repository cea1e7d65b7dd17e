// CTarvexMouse: the cursor object "object_cursor". It keeps cursors by id (0 the normal,
// 1 the hand cursor, entered by its owner) and sets the system cursor when the input
// module or a widget asks for one. It never destroys the cursor handles it keeps.
#pragma once

#include <map>

#include "engine/CClassSenior.h"

namespace Tarvex {

enum : DWORD {
  TV_EVT_CURSOR_HAND = 19840357,    // show the hand cursor
  TV_EVT_CURSOR_NORMAL = 19840358,  // show the normal cursor
};

class CTarvexMouse : public CClassSenior {
 public:
  CTarvexMouse();
  ~CTarvexMouse() override;

  // Each enters a loaded cursor under `id` and returns it; NULL when the id is already in
  // the table (it is not replaced) or the cursor does not load.
  virtual HCURSOR AddCursorFile(const char* path, DWORD id);
  virtual HCURSOR AddCursorResource(UINT resourceId, DWORD id);
  virtual HCURSOR AddSystemCursor(LPCSTR name, DWORD id);
  // The cursor of that id, or NULL.
  virtual HCURSOR FindCursor(DWORD id);
  // SetCursor with the current cursor, when there is one.
  virtual int ApplyCursor();
  // A non-NULL cursor becomes current and is applied; NULL is ignored.
  virtual void SetCursorHandle(HCURSOR cursor) override;
  // Each makes a cursor current and applies it; 0 (current unchanged) when it is missing.
  virtual int UseCursor(DWORD id);
  virtual int UseSystemCursor(LPCSTR name);
  virtual int UseResourceCursor(UINT resourceId);

  // TV_EVT_CURSOR_HAND, TV_EVT_CURSOR_NORMAL and TV_EVT_UPDATECURSOR: 1; others 0.
  int OnEvent(TARVEX_MSG msg) override;

  HCURSOR GetCurrentCursor() const { return m_hCurrent; }

 private:
  HCURSOR Enter(DWORD id, HCURSOR cursor);
  int MakeCurrent(HCURSOR cursor);

  std::map<DWORD, HCURSOR> m_cursors;
  std::map<DWORD, HCURSOR>::iterator m_found = m_cursors.end();
  HCURSOR m_hCurrent = nullptr;
};

}  // namespace Tarvex
