/*
 * Sets the picture of a scene object, with its size on request, and adds up frame delays over a
 * stretch of the animation.
 */
#include "engine/BITObject.h"

namespace Tarvex {

void BITObject::SetPicture(const PICINFO& pic, BOOL resize) {
  m_pic.SetPicInfo(pic);
  if (resize && pic.pImage) Resize(pic.pImage->wCellWidth, pic.pImage->wCellHeight);
  Invalidate();
}

DWORD BITObject::GetDelayBetween(int from, int to) const {
  int count = m_pic.GetFrameCount();
  if (from == to || count <= 0) return 0;
  DWORD sum = 0;
  // Adding count turns a negative remainder positive: with 8 frames, from 6 to 2 gives -4 and then
  // 4 steps.
  int steps = ((to - from) % count + count) % count;
  for (int i = 0; i < steps; ++i) sum += m_pic.GetFrameDelay(from + i);
  return sum;
}

}  // namespace Tarvex
