// Snapshot records of the scene: an object's geometry and state (OBJSTATE) and the
// input module's state that input events carry (INPUTSTATE). In-process only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "port/win32_types.h"

namespace Tarvex {

// Object flags (OBJSTATE::dwFlags).
enum : DWORD {
  OBJ_INPUT = 0x1,         // takes part in hit tests and input
  OBJ_CLIP = 0x2,          // drawing and hit tests are limited to the clip rectangle
  OBJ_PIXELHIT = 0x4,      // a hit must land on a visible pixel of the picture
  OBJ_TOPMOST = 0x40,
  OBJ_HITTHROUGH = 0x80,   // the object module's hit test passes over it
  OBJ_FOCUSABLE = 0x100,
  OBJ_FOCUSED = 0x200,     // set and cleared by the input module
  OBJ_CLIPMOVES = 0x400,   // the clip rectangle moves with the object
  OBJ_INVISIBLE = 0x1000,  // not drawn, not hit
  OBJ_DRAGCLIP = 0x8000,   // with OBJ_CLIP: the cursor stays inside it while dragging
};

constexpr DWORD kMaxLayer = 1000000;
constexpr DWORD kTopMostLayer = 1000100;
constexpr double kMaxZ = 999989.0;

// Geometry and state of an object; positions are centres in scene coordinates.
struct OBJSTATE {
  double x = -100000.0;
  double y = -100000.0;
  double z = 0.0;         // depth within the layer
  double rotation = 0.0;  // degrees
  double alpha = 1.0;     // 0.0-1.0
  double width = 0.0;
  double height = 0.0;
  DWORD dwFlags = 0;
  DWORD dwLayer = 0;
  DWORD dwShown = 0;  // 1 after Show, 0 after Hide
  RECT rcClip{};      // valid with OBJ_CLIP
  DWORD dwReserved = 0;
};
static_assert(sizeof(OBJSTATE) == 88);
static_assert(offsetof(OBJSTATE, dwFlags) == 56 && offsetof(OBJSTATE, dwLayer) == 60);
static_assert(offsetof(OBJSTATE, dwShown) == 64 && offsetof(OBJSTATE, rcClip) == 68);
static_assert(offsetof(OBJSTATE, dwReserved) == 84);

// INPUTSTATE::dwState bits.
enum : DWORD {
  INPUT_LBUTTON = 0x10,
  INPUT_RBUTTON = 0x20,
  INPUT_HOVERED = 0x10000,  // HOVER raised since the mouse last moved
  INPUT_MBUTTON = 0x80000,
  INPUT_KEYDOWN = 0x100000,
};

struct INPUTSTATE {
  int32_t x = 0;   // scene x: client x less the view's left
  int32_t y = 0;   // scene y: client y less the view's top
  int32_t dx = 0;  // change since the previous mouse message
  int32_t dy = 0;
  DWORD dwState = 0;
  DWORD dwHoverId = 0;  // object under the mouse
  DWORD dwFocusId = 0;  // keyboard focus object
  DWORD dwKeyFlags = 0;
  DWORD dwKeyDown = 0;  // last key pressed, cleared when it is released
  DWORD dwKeyUp = 0;    // last key released, cleared when it is pressed again
  DWORD dwRepeat = 0;
  char szChar[2] = {0, 0};  // one byte, or both bytes of a double-byte character
  void* pOwner = nullptr;   // the pool a snapshot came from (NULL for the live state)
};
static_assert(offsetof(INPUTSTATE, dwState) == 16 && offsetof(INPUTSTATE, szChar) == 44);

}  // namespace Tarvex
