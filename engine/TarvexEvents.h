// Engine event ids (TV_EVT_*). Input events 19840325-19840353 are raised by the input
// module on bound objects; the others are messages the engine and its objects send.
#pragma once

#include "port/win32_types.h"

namespace Tarvex {

enum : DWORD {
  TV_EVT_MOUSEENTER = 19840325,
  TV_EVT_MOUSELEAVE = 19840326,
  TV_EVT_MOUSEMOVE = 19840327,
  TV_EVT_LBUTTONDOWN = 19840328,
  TV_EVT_LBUTTONUP = 19840329,
  TV_EVT_LCLICK = 19840330,
  TV_EVT_LDRAG = 19840331,
  TV_EVT_RBUTTONDOWN = 19840332,
  TV_EVT_RBUTTONUP = 19840333,
  TV_EVT_RCLICK = 19840334,
  TV_EVT_RDRAG = 19840335,
  TV_EVT_CLICK = 19840336,
  TV_EVT_LDBLCLK = 19840337,
  TV_EVT_HOVER = 19840338,
  TV_EVT_HOVEREND = 19840339,
  TV_EVT_MBUTTON = 19840340,
  TV_EVT_WHEELUP = 19840342,
  TV_EVT_WHEELDOWN = 19840343,
  TV_EVT_KEYDOWN = 19840345,
  TV_EVT_KEYUP = 19840346,
  TV_EVT_CHAR = 19840347,
  TV_EVT_FIRSTCLICK = 19840348,
  TV_EVT_INPUTRESET = 19840349,
  TV_EVT_MOUSEINWND = 19840350,
  TV_EVT_MOUSEOUTWND = 19840351,
  TV_EVT_SETFOCUS = 19840352,
  TV_EVT_KILLFOCUS = 19840353,

  TV_EVT_UPDATECURSOR = 19840360,  // to the object named "object_cursor"
  TV_EVT_DRAGMOVE = 19840372,      // param2 an INPUTSTATE: move by its dx, dy
  TV_EVT_SHOW = 19840375,
  TV_EVT_HIDE = 19840376,
  TV_EVT_SYSTEMTEXT = 19840388,  // param1 a new[] text, freed by the receiver
  TV_EVT_SYSTEMTEXT2 = 19840389,  // the same ownership as TV_EVT_SYSTEMTEXT
};

constexpr DWORD kFirstInputEvent = TV_EVT_MOUSEENTER;
constexpr DWORD kLastInputEvent = TV_EVT_KILLFOCUS;
inline bool IsInputEvent(DWORD id) { return id >= kFirstInputEvent && id <= kLastInputEvent; }
// Events whose param1 is a text the receiver frees.
inline bool CarriesOwnedText(DWORD id) { return id == TV_EVT_SYSTEMTEXT || id == TV_EVT_SYSTEMTEXT2; }

}  // namespace Tarvex
