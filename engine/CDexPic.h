// CDexPic: a scene object's reference to a picture (PICINFO). It answers size, pixel
// and alpha questions about the current frame, tests pixels for hits and picks the
// animation frame for an elapsed time. It never owns the image record.
#pragma once

#include <cstdint>

#include "engine/PicTypes.h"

namespace Tarvex {

class CDexRes {
 public:
  virtual ~CDexRes() = default;
  virtual int GetResType() const { return 0; }
  virtual bool HitTest(int x, int y) const = 0;
  virtual int GetWidth() const = 0;
  virtual int GetHeight() const = 0;
  virtual bool IsValid() const { return true; }
};

class CDexPic : public CDexRes {
 public:
  // Cell pixel (x, y) of the used area is a visible pixel of the current frame.
  bool HitTest(int x, int y) const override;
  int GetWidth() const override { return m_info.nWidth; }
  int GetHeight() const override { return m_info.nHeight; }
  // The reference still names the record it was made from.
  bool IsValid() const override { return m_info.pImage && m_info.dwStamp == m_info.pImage->dwStamp; }

  virtual void SetPicInfo(const PICINFO& info) { m_info = info; }
  virtual PICIMAGE* GetImage() const { return m_info.pImage; }
  virtual void SetImage(PICIMAGE* image) { m_info.pImage = image; }
  virtual void MarkChanged();
  virtual void ClearChanged();
  // The image's colour key; kNoColorKey without an image.
  virtual uint32_t GetColorKey() const { return m_info.pImage ? m_info.pImage->dwColorKey : kNoColorKey; }
  virtual void GetPicInfo(PICINFO* out) const {
    if (out) *out = m_info;
  }
  virtual int GetAreaLeft() const { return m_info.nLeft; }
  virtual int GetAreaTop() const { return m_info.nTop; }
  // Delay of frame i mod the frame count; 0 without an image or a delay table.
  virtual uint32_t GetFrameDelay(int i) const;
  virtual uint32_t GetTotalDelay() const;
  virtual int GetFrame() const { return m_info.nFrame; }
  virtual uint32_t GetDrawColorKey() const { return m_info.dwColorKey; }
  virtual int GetImageOffsetX() const { return m_info.pImage ? m_info.pImage->sOffsetX : 0; }
  virtual int GetImageOffsetY() const { return m_info.pImage ? m_info.pImage->sOffsetY : 0; }
  // COLORREF of cell pixel (x, y) of the current frame; 0 outside the cell or without image.
  virtual uint32_t GetPixel(int x, int y) const;
  // Alpha of that pixel: the alpha byte (32-bit or 2-byte palette data), else 0 for the
  // colour key and 255 for any other index; 0 outside the cell.
  virtual int GetAlphaAt(int x, int y) const;
  virtual int GetFrameCount() const { return m_info.pImage ? m_info.pImage->wFrameCount : 0; }
  virtual void GetResKey(RESKEY* out) const {
    if (out) *out = m_info.key;
  }
  virtual uint32_t GetStamp() const { return m_info.dwStamp; }
  virtual void SetSize(int w, int h) {
    m_info.nWidth = w;
    m_info.nHeight = h;
  }
  // With two or more frames: frame = n mod count, marked changed when it changed;
  // returns the new frame's delay. Otherwise nothing and 0.
  virtual uint32_t SetFrame(int n);
  // The frame showing `elapsed` ms after frame `start` was shown; see the .cpp.
  virtual uint32_t FrameForTime(uint32_t elapsed, int start);
  // Next frame with wrap; its delay, or 0 with fewer than two frames.
  virtual uint32_t NextFrame();
  virtual void SetDrawColorKey(uint32_t value) { m_info.dwColorKey = value; }

  // Frame time of the last refresh check (kept for the paint module).
  uint32_t m_dwRefreshTime = 0;

 protected:
  PICINFO m_info{};
};

}  // namespace Tarvex
