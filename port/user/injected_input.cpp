// The port's input injection for tests: the same road the display's events take.
#include "port/port_ui.h"
#include "port/user/input_router.h"

namespace port {

void InjectMouse(HWND hwnd, UINT msg, int x, int y, WPARAM keys, int delta) {
  detail::DeliverMouse(hwnd, msg, x, y, keys, delta);
}
void InjectKey(HWND hwnd, UINT msg, UINT vk) { detail::DeliverKey(hwnd, msg, vk); }
void InjectText(HWND hwnd, const char* utf8) { detail::DeliverText(hwnd, utf8); }
void InjectMouseLeave(HWND hwnd) { detail::DeliverMouseLeave(hwnd); }
void InjectFocus(HWND hwnd, bool gained) { detail::DeliverFocus(hwnd, gained); }

}  // namespace port
