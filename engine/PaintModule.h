// PaintModule (module 1003): the picture cache and the frame-rate count. Every picture
// resource ("<name>.imge") is decoded once into a PICIMAGE kept under its resource key
// until it is unloaded; scene objects hold PICINFO references to the records. The drawing
// operations are filled by PaintModuleGDI. UI thread only.
#pragma once

#include <cstdint>
#include <map>

#include "engine/BaseModule.h"
#include "engine/CDexPic.h"
#include "engine/DrawList.h"
#include "engine/MemPool.h"
#include "engine/PaintMsgIds.h"
#include "engine/PicTypes.h"
#include "engine/RasterTypes.h"
#include "engine/ResourceKey.h"

namespace Tarvex {

class ResourceModule;

class PaintModule : public BaseModule {
 public:
  PaintModule() = default;
  ~PaintModule() override;

  // Reads the screen depth from the main window's DC; fails without the resource module.
  BOOL Init() override;
  // Frees every cached record.
  void Uninit() override;
  void Process(DWORD now) override;
  int GetModuleId() override { return MODULE_PAINT; }
  const char* GetModuleName() override { return "PaintModule"; }
  // TVM_PAINT_FRAME: PaintFrame(param1); TVM_PAINT_RELEASE: FreeImage(param1) and delete
  // it. Always 0.
  int OnMessage(UINT message, intptr_t param1, intptr_t param2) override;
  int GetMaxMessages() override { return 999999; }

  // Frames per second averaged over the last 100 Process runs.
  virtual double GetFrameRate() const;
  virtual void SetViewSize(int width, int height) = 0;
  // Draws the list and frees it (FreeDrawList).
  virtual void PaintFrame(DRAW_LIST* list) = 0;
  virtual void DrawItem(DRAW_ITEM* item, CDexPic* pic) = 0;
  // `out` zeroed, then filled for picture `name` (without ".imge"): the whole cell, frame
  // = frame mod count, no drawing colour key. All zero for a missing picture, a failed
  // decode or a negative frame. Returns `out`.
  virtual PICINFO* GetPicInfo(PICINFO* out, const char* name, int frame);
  // The record of a full resource name ("x.imge"), decoding it on first use; NULL when
  // missing or undecodable.
  virtual PICIMAGE* FindImage(const char* fullName);
  // Decodes the resource of `key` into the cache; false when it is missing or damaged.
  virtual bool LoadImage(const RESKEY& key) = 0;
  virtual bool LoadImageByName(const char* fullName);
  // Caches a copy (own pixels, palette and delays) of the picture's record under `name`
  // plus ".imge"; false without a record.
  virtual bool AddImageCopy(const PICINFO& pic, const char* name);
  // Draws the used area of the picture's current frame into the background at (x, y)
  // scaled to w x h, rotated by `rotation` degrees.
  virtual void DrawBackground(const PICINFO& pic, int x, int y, int w, int h, double rotation) = 0;
  // Every background pixel becomes the colour, opaque; returns the pixel count.
  virtual int FillBackground(COLORREF colour) = 0;
  virtual void GetBackgroundSurface(SURFACE* out) = 0;
  virtual int GetViewWidth() const { return m_nViewWidth; }
  virtual int GetViewHeight() const { return m_nViewHeight; }
  // Decodes `size` bytes of a picture file whose extension hash (RSHash of ".png" ...) is
  // `typeWord` into `out` (which must own nothing); false for damaged data or a type
  // without a decoder.
  virtual bool DecodeImage(const uint8_t* data, uint32_t size, uint32_t typeWord, PICIMAGE* out);
  // The .pps decoder; 0 for a damaged file and for pictures with flag 0x2.
  virtual uint32_t DecodePps(const uint8_t* data, uint32_t size, PICIMAGE* out);
  virtual void CopyImage(PICIMAGE* out, const PICIMAGE* in) = 0;
  virtual int GetReadyWord() const { return m_nReadyWord; }
  // Takes the record's buffers into the cache under `key` with a new stamp; a record
  // already there is freed (pictures that used it rebind when drawn).
  virtual bool AddImage(const RESKEY& key, const PICIMAGE& image);
  // Frees the record of `name` plus ".imge"; pictures that used it become invalid.
  virtual void UnloadImage(const char* name);
  // Rebinds an invalid picture to the cached (or reloaded) record of its key, at most
  // once a second per picture. True when the picture now names a record.
  virtual bool RefreshPicture(CDexPic* pic);
  virtual void FreeImage(PICIMAGE* image) = 0;

  int GetScreenDepth() const { return m_nScreenDepth; }
  // For a screen of another depth than the DC reports; applies from the next view size.
  void SetScreenDepth(int bitsPerPixel) { m_nScreenDepth = bitsPerPixel; }
  size_t GetCachedCount() const { return m_cache.size(); }

 protected:
  PICIMAGE* FindCached(const RESKEY& key) const;
  ResourceModule* GetResourceModule() const { return m_pResource; }

  int m_nScreenDepth = 32;
  int m_nViewWidth = 0;
  int m_nViewHeight = 0;
  ResourceModule* m_pResource = nullptr;
  DWORD m_dwLastRun = 0;
  DWORD m_dwRuns = 0;
  double m_dFrameRateSum = 0.0;
  int m_nCenterX = 0;  // view centre of the last draw list
  int m_nCenterY = 0;
  int m_nReadyWord = 1;
  std::map<RESKEY, PICIMAGE*> m_cache;  // records live in m_pool
  // Stamps 0 and 1 mean "none" and "a plane's own canvas"; cached records start at 2.
  uint32_t m_dwStampCounter = 1;
  CMemPool m_pool;
  bool m_bPoolReady = false;
};

}  // namespace Tarvex
