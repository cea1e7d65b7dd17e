// Messages of the paint module (module 1003) that the scene sends it.
#pragma once

namespace Tarvex {

enum : unsigned {
  TVM_PAINT_FRAME = 1033,    // param1 DRAW_LIST*: draw it, then FreeDrawList it
  TVM_PAINT_BLIT = 1034,     // param1 CDC* or NULL: copy the frame to the window
  TVM_PAINT_RELEASE = 1035,  // param1 PICIMAGE* new'd: FreeImage it, then delete it
};

}  // namespace Tarvex
