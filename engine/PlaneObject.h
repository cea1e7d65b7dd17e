// PlaneObject: a scene object with a 32-bit canvas of its own size (bytes blue, green,
// red, alpha; rows top to bottom) that the program draws into and that is shown
// through its own picture. Every drawing call is clipped to the canvas and marks the
// picture changed; the caller invalidates unless a call says otherwise.
#pragma once

#include <cstdint>

#include "engine/CDexPic.h"
#include "engine/PObject.h"

namespace Tarvex {

class CTextPainter;

class PlaneObject : public PObject {
 public:
  PlaneObject() = default;
  // Hands the canvas record to the paint module (or frees it when none is loaded).
  ~PlaneObject() override;

  int GetObjectType() override { return OBJTYPE_PLANEOBJECT; }
  CDexPic* GetPic() override { return &m_pic; }

  // A zeroed canvas of w x h, the record describing it, the object's size; then Clear.
  // `painter` is lent, never owned.
  virtual void Create(int width, int height, COLORREF back, CTextPainter* painter);
  // COLORREF 0x00BBGGRR as the pixel 0xFFRRGGBB; 0x00RRGGBB when it equals `key`.
  virtual DWORD ToPixel(COLORREF colour, COLORREF key) const;
  virtual void FillRect(int l, int t, int r, int b);
  // Transparent when the background colour is the picture's colour key.
  virtual void Clear();
  virtual void SetPixel(int x, int y, COLORREF colour);
  virtual void SetPixelAlpha(int x, int y, double alpha);
  virtual void DrawBorder(COLORREF colour, int thickness);
  virtual void DrawDottedBorder(COLORREF colour);
  // In the text colour.
  virtual void DrawLine(int x1, int y1, int x2, int y2);
  virtual void DrawRect(int l, int t, int r, int b, BOOL filled);
  virtual void DrawDottedRect(int l, int t, int r, int b);
  // The picture's current frame into the canvas at (x, y), scaled to w x h (0: canvas
  // size, negative: the picture's size); then KeyToTransparent.
  virtual void DrawPicture(const PICINFO& pic, int x, int y, int w, int h);
  virtual void DrawThreeParts(const PICINFO& first, const PICINFO& middle, const PICINFO& last);
  virtual void DrawSlicedV(const PICINFO& pic);
  virtual void DrawSlicedH(const PICINFO& pic);
  virtual void InvertRect(int l, int t, int r, int b);
  // Resamples the canvas to w x h; the object takes the new size.
  virtual void ScaleCanvas(int w, int h);
  // Pixels of the background colour become transparent; Invalidate.
  virtual void KeyToTransparent();
  virtual void Tint(COLORREF colour, double amount);
  // Keeps each pixel's alpha only where the mask's current frame is visible.
  virtual void ApplyMask(const PICINFO& mask);
  virtual void Darken();
  virtual void SetBackColor(COLORREF colour) { m_dwBackColor = colour; }
  virtual void SetDrawColorKey(COLORREF colour) { m_pic.SetDrawColorKey(colour); }
  // The canvas record's colour key; then KeyToTransparent.
  virtual void SetColorKey(COLORREF colour);
  virtual void SetTextColor(COLORREF colour, double alpha);
  virtual COLORREF GetTextColor() const { return m_dwTextColor; }
  virtual COLORREF GetColorKey() const { return m_image ? m_image->dwColorKey : kNoColorKey; }
  virtual COLORREF GetBackColor() const { return m_dwBackColor; }
  virtual COLORREF GetDrawColorKey() const { return m_pic.GetDrawColorKey(); }
  // As COLORREF; 0 outside the canvas.
  virtual COLORREF GetPixel(int x, int y) const;
  virtual int GetPixelAlpha(int x, int y) const;
  virtual int GetCanvasWidth() const { return m_nWidth; }
  virtual int GetCanvasHeight() const { return m_nHeight; }
  virtual void GetPicInfo(PICINFO* out) const { m_pic.GetPicInfo(out); }
  virtual uint8_t* GetPixels() { return m_image ? m_image->pPixels : nullptr; }

  CTextPainter* GetTextPainter() const { return m_pPainter; }
  int GetTextAlpha() const { return m_nTextAlpha; }

 protected:
  uint8_t* PixelAt(int x, int y) const;
  void PutPixel(int x, int y, DWORD pixel);
  // Draws source area (sl, st, sw, sh) of the picture's current frame into destination
  // (dx, dy, dw, dh), nearest sample, composing by the source alpha.
  void BlitArea(const PICINFO& pic, int sl, int st, int sw, int sh, int dx, int dy, int dw, int dh);
  void ReleaseImage();

  CDexPic m_pic;
  PICIMAGE* m_image = nullptr;  // describes the canvas; owned until released
  int m_nWidth = 0;
  int m_nHeight = 0;
  CTextPainter* m_pPainter = nullptr;
  COLORREF m_dwBackColor = kNoColorKey;
  COLORREF m_dwTextColor = 0;
  int m_nTextAlpha = 255;
};

}  // namespace Tarvex
