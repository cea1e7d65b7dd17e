/*
 * Keeps a table of cursor handles by id plus one current handle, and turns cursor events into
 * SetCursor calls. Lookups and system or resource loads meet in MakeCurrent, which stores the
 * handle before ApplyCursor sets it, so a later update event can set the same cursor again.
 */
#include "engine/CTarvexMouse.h"

#include "port/win32.h"

namespace Tarvex {

CTarvexMouse::CTarvexMouse() { SetName("object_cursor"); }

CTarvexMouse::~CTarvexMouse() { m_cursors.clear(); }

HCURSOR CTarvexMouse::Enter(DWORD id, HCURSOR cursor) {
  // A failed load arrives here as null and is not stored, so the id stays free.
  if (!cursor) return nullptr;
  m_cursors[id] = cursor;
  m_found = m_cursors.end();
  return cursor;
}

HCURSOR CTarvexMouse::AddCursorFile(const char* path, DWORD id) {
  // The id is tested before loading, so a taken id costs no load.
  if (m_cursors.count(id)) return nullptr;
  return Enter(id, LoadCursorFromFileA(path));
}

HCURSOR CTarvexMouse::AddCursorResource(UINT resourceId, DWORD id) {
  if (m_cursors.count(id)) return nullptr;
  return Enter(id, LoadCursorA(reinterpret_cast<HINSTANCE>(GetModuleHandle(nullptr)), MAKEINTRESOURCE(resourceId)));
}

HCURSOR CTarvexMouse::AddSystemCursor(LPCSTR name, DWORD id) {
  if (m_cursors.count(id)) return nullptr;
  return Enter(id, LoadCursorA(nullptr, name));
}

HCURSOR CTarvexMouse::FindCursor(DWORD id) {
  m_found = m_cursors.find(id);
  return m_found == m_cursors.end() ? nullptr : m_found->second;
}

int CTarvexMouse::ApplyCursor() {
  if (!m_hCurrent) return 0;
  SetCursor(m_hCurrent);
  return 1;
}

void CTarvexMouse::SetCursorHandle(HCURSOR cursor) {
  if (cursor) MakeCurrent(cursor);
}

int CTarvexMouse::MakeCurrent(HCURSOR cursor) {
  if (!cursor) return 0;
  m_hCurrent = cursor;
  return ApplyCursor();
}

int CTarvexMouse::UseCursor(DWORD id) { return MakeCurrent(FindCursor(id)); }

int CTarvexMouse::UseSystemCursor(LPCSTR name) { return MakeCurrent(LoadCursorA(nullptr, name)); }

int CTarvexMouse::UseResourceCursor(UINT resourceId) {
  return MakeCurrent(LoadCursorA(reinterpret_cast<HINSTANCE>(GetModuleHandle(nullptr)), MAKEINTRESOURCE(resourceId)));
}

int CTarvexMouse::OnEvent(TARVEX_MSG msg) {
  switch (msg.nMsg) {
    case TV_EVT_CURSOR_HAND:
      // The cursor entered for the id wins; without one the system's own is loaded.
      if (FindCursor(1))
        UseCursor(1);
      else
        UseSystemCursor(IDC_HAND);
      return 1;
    case TV_EVT_CURSOR_NORMAL:
      if (FindCursor(0))
        UseCursor(0);
      else
        UseSystemCursor(IDC_ARROW);
      return 1;
    case TV_EVT_UPDATECURSOR:
      // The event counts as handled even when no cursor is current yet.
      ApplyCursor();
      return 1;
    default:
      return 0;
  }
}

}  // namespace Tarvex
