// PaintModuleGDI: the paint module the host window loads. It keeps the view in three
// 32-bit buffers (background, work, output), redraws only the dirty rectangles of each
// draw list, hands the output to a bitmap in a memory DC at the screen's depth (32, 24 or
// 16 bits) and invalidates those rectangles of the host window, whose paint handler then
// blits the bitmap (TVM_PAINT_BLIT). UI thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/PaintModule.h"

namespace Tarvex {

class PaintModuleGDI : public PaintModule {
 public:
  PaintModuleGDI() = default;
  ~PaintModuleGDI() override;

  // PaintModule::Init, the run-log line "GDI PaintModule Load!", and integer value 18 = 1.
  BOOL Init() override;
  void Uninit() override;
  // TVM_PAINT_BLIT (param1 CDC* or NULL), TVM_PAINT_FRAME, TVM_PAINT_RELEASE; always 0.
  int OnMessage(UINT message, intptr_t param1, intptr_t param2) override;

  // New zeroed buffers, memory DC and bitmap for w x h; nothing when the size is the same.
  void SetViewSize(int width, int height) override;
  void PaintFrame(DRAW_LIST* list) override;
  void DrawItem(DRAW_ITEM* item, CDexPic* pic) override;
  bool LoadImage(const RESKEY& key) override;
  void DrawBackground(const PICINFO& pic, int x, int y, int w, int h, double rotation) override;
  int FillBackground(COLORREF colour) override;
  void GetBackgroundSurface(SURFACE* out) override;
  void CopyImage(PICIMAGE* out, const PICIMAGE* in) override;
  void FreeImage(PICIMAGE* image) override;

  // Draws the item's picture into the work buffer.
  virtual void DrawPicture(DRAW_ITEM* item, CDexPic* pic);
  // Copies the memory bitmap to `dc` (NULL: the host window's DC); the BitBlt result.
  virtual BOOL Blit(HDC dc);
  // The output buffer into the bitmap at the screen depth; nothing (and message 1006 to
  // the error channel) for a depth other than 16, 24 or 32.
  virtual void Present();

  // The placement of an item, in buffer pixels.
  DRAW_XFORM MakeDrawTransform(const DRAW_ITEM& item) const;
  // Clamps `rect` to the view in place, then copies its pixels between two buffers.
  void CopyBufferRect(RECT& rect, const uint32_t* from, uint32_t* to) const;

  const uint32_t* GetBackgroundPixels() const { return m_background.data(); }
  const uint32_t* GetWorkPixels() const { return m_work.data(); }
  const uint32_t* GetOutputPixels() const { return m_output.data(); }
  HDC GetMemoryDC() const { return m_hMemDC; }
  HBITMAP GetBitmap() const { return m_hBitmap; }

 private:
  void ReleaseSurfaces();

  std::vector<uint32_t> m_background;
  std::vector<uint32_t> m_work;
  std::vector<uint32_t> m_output;
  std::vector<uint8_t> m_convert;  // rows at the screen depth, padded to 2 bytes
  HBITMAP m_hBitmap = nullptr;
  HGDIOBJ m_hOldObject = nullptr;
  HDC m_hMemDC = nullptr;
};

}  // namespace Tarvex
