// The draw list the object module hands the paint module each paint pass
// (TVM_PAINT_FRAME). The paint module draws the items in order and then calls
// FreeDrawList; the list and its items are valid only during that message.
#pragma once

#include "engine/SceneRecords.h"
#include "port/win32_types.h"

namespace Tarvex {

class CDexPic;
class CMemPool;

struct DRAW_ITEM {
  OBJSTATE state;           // x and y already in buffer coordinates (less the view's left, top)
  CDexPic* pPic = nullptr;  // the object's picture
  DRAW_ITEM* pNext = nullptr;
};

struct DRAW_LIST {
  int nCenterX = 0;  // view centre
  int nCenterY = 0;
  CMemPool* pItemPool = nullptr;  // where the items come from and go back to
  RECT* pRects = nullptr;         // dirty rectangles in buffer coordinates (new[])
  int nRectCount = 0;
  DRAW_ITEM* pFirst = nullptr;
};

// Returns every item to its pool, frees the rectangles and deletes the list.
void FreeDrawList(DRAW_LIST* list);

}  // namespace Tarvex
