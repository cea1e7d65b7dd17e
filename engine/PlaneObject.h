// PlaneObject: a scene object with a 32-bit canvas of its own size (bytes blue, green,
// red, alpha; rows top to bottom) that the program draws into and that is shown
// through its own picture. Every drawing call is clipped to the canvas and marks the
// picture changed; the caller invalidates unless a call says otherwise.
#pragma once

#include <cstdint>

#include "engine/CDexPic.h"
#include "engine/PObject.h"
#include "engine/TextStyle.h"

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
  // The used area of the picture's current frame into the canvas with its top left at
  // (x, y), scaled (nearest sample) to w x h (0: the canvas size, negative: the picture's
  // size), composed by the rasteriser's rules for its colour key or alpha channel at
  // object alpha `alpha` (0.0-1.0); then KeyToTransparent.
  virtual void DrawPicture(const PICINFO& pic, int x, int y, int w, int h, double alpha = 1.0);
  // Three pictures stacked over the canvas width: first and last at their heights, the
  // middle stretched between them; a canvas lower than first + last gets the upper half
  // of the first and the lower half of the last.
  virtual void DrawThreeParts(const PICINFO& first, const PICINFO& middle, const PICINFO& last);
  // One picture stretched over the canvas with its caps kept: the cap is the image's
  // offset y (x) plus half the used height (width).
  virtual void DrawSlicedV(const PICINFO& pic);
  virtual void DrawSlicedH(const PICINFO& pic);
  virtual void InvertRect(int l, int t, int r, int b);
  // Resizes object and canvas to the text: its one-line width, at most `width`, and the
  // height it takes wrapped at that width. Needs the text painter.
  virtual void FitText(const char* text, int width);
  // Resamples the canvas (nearest sample) to w x h; the object takes the new size.
  // Sizes below 1 are ignored.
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
  // Text colour and text alpha (0.0-1.0, kept as int(alpha x 255)).
  virtual void SetTextColor(COLORREF colour, double alpha);
  virtual void SetFont(int size, int weight, const char* face);
  // A negative gap leaves that gap as it is.
  virtual void SetTextGaps(int charGap, int lineGap);
  // The italic word of the text style.
  virtual void SetTextWord(DWORD italic);
  // The underline word of the text style.
  virtual void SetTextFlags(DWORD underline);
  virtual void SetTextMargins(int left, int right);
  virtual void SetTextStyle(const TEXTSTYLE& style);

  // The text, with the painter's tags, from (x, y) in the plane's text style. Texts from
  // outside go through EscapeTextTags first. Without a painter nothing is drawn.
  virtual void DrawText(int x, int y, const char* text);
  // Centred on (x, y) by an estimate of its width: (size + 1) / 2 + gap per single-byte
  // character, size + 2 x gap per double-byte character.
  virtual void DrawTextCentered(int x, int y, const char* text);
  // Lines broken at the canvas width less the margins from row y down, size + line gap
  // apart, as long as a whole line fits on the canvas; tags stay whole and act on their
  // own line. When text is left over, the last line drawn ends in "..." (".." when only
  // that fits).
  virtual void DrawTextWrapped(const char* text, int y);
  // A short label fitted to the canvas (font size, gaps, margins chosen, shortened with
  // ".." when too long) and drawn in the text colour; a margin or size of 0 is chosen.
  // The plane's own text style is left as it was.
  virtual void DrawRichText(const char* text, int forcedSize = 0, int marginX = 0, int marginY = 0);
  virtual COLORREF GetTextColor() const { return m_style.dwColor; }
  // Height in pixels of the text wrapped at `width` in the plane's style; 0 without a painter.
  virtual int MeasureText(const char* text, int width);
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
  virtual void GetTextStyle(TEXTSTYLE* out) const {
    if (out) *out = m_style;
  }

  CTextPainter* GetTextPainter() const { return m_pPainter; }
  int GetTextAlpha() const { return static_cast<int>(m_style.dwAlpha); }

 protected:
  uint8_t* PixelAt(int x, int y) const;
  void PutPixel(int x, int y, DWORD pixel);
  // Draws the cell area (sl, st, sw, sh) of the picture's current frame into the canvas
  // rectangle (dx, dy, dw, dh) through the rasteriser. Areas outside the cell or empty
  // sizes draw nothing.
  void DrawArea(const PICINFO& pic, int sl, int st, int sw, int sh, int dx, int dy, int dw, int dh,
                double alpha = 1.0);
  // Draws `text` with the painter at (x, y) in `style`, the painter locked and its own
  // style given back afterwards.
  void PaintText(const TEXTSTYLE& style, int x, int y, const char* text);
  void ReleaseImage();

  CDexPic m_pic;
  PICIMAGE* m_image = nullptr;  // describes the canvas; owned until released
  int m_nWidth = 0;
  int m_nHeight = 0;
  CTextPainter* m_pPainter = nullptr;
  TEXTSTYLE m_style{};  // colour and alpha included
  COLORREF m_dwBackColor = kNoColorKey;
};

}  // namespace Tarvex
