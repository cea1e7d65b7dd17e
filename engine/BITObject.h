// BITObject: a scene object that shows one picture (a still or an animation sheet).
#pragma once

#include "engine/CDexPic.h"
#include "engine/PObject.h"

namespace Tarvex {

class BITObject : public PObject {
 public:
  int GetObjectType() override { return OBJTYPE_BITOBJECT; }
  CDexPic* GetPic() override { return &m_pic; }

  // Takes the picture reference; with `resize` the object takes its cell size. Invalidates.
  virtual void SetPicture(const PICINFO& pic, BOOL resize);
  virtual void SetDrawColorKey(DWORD colour) { m_pic.SetDrawColorKey(colour); }

  int GetFrame() const { return m_pic.GetFrame(); }
  int GetFrameCount() const { return m_pic.GetFrameCount(); }
  // Frame number modulo the frame count; the new frame's delay.
  DWORD SetFrame(WORD frame) { return m_pic.SetFrame(frame); }
  DWORD GetTotalDelay() const { return m_pic.GetTotalDelay(); }
  DWORD FrameForTime(DWORD elapsed, int start) { return m_pic.FrameForTime(elapsed, start); }
  DWORD NextFrame() { return m_pic.NextFrame(); }
  // Sum of the delays from frame `from` up to `to` (excluded), wrapping past the last
  // frame when to < from; 0 when they are equal.
  DWORD GetDelayBetween(int from, int to) const;

 protected:
  CDexPic m_pic;
};

}  // namespace Tarvex
