/*
 * Caches decoded pictures by resource key and keeps a running frame rate. A request by name
 * becomes a key that is looked up in m_cache; on a miss the derived class's LoadImage decodes the
 * resource and passes it to AddImage, which stores it in a pool block under a new stamp.
 * RefreshPicture uses the same path to rebind a picture by its key. Init must succeed before
 * anything can be cached, because AddImage refuses to work without the pool.
 */
#include "engine/PaintModule.h"

#include <new>

#include "engine/GameCore.h"
#include "engine/PpsFormat.h"
#include "engine/ResourceModule.h"
#include "engine/ImageDecoder.h"
#include "port/win32.h"

namespace Tarvex {

namespace {

constexpr const char* kPictureSuffix = ".imge";
constexpr DWORD kRefreshInterval = 1000;

std::string FullName(const char* name) { return std::string(name ? name : "") + kPictureSuffix; }

}  // namespace

// The free function is called by its qualified name because the member FreeImage is pure virtual
// here and the derived part is already destroyed.
PaintModule::~PaintModule() {
  // Uninit frees the records; a module that never ran Init has none.
  for (auto& [key, record] : m_cache) Tarvex::FreeImage(record);
  m_cache.clear();
}

BOOL PaintModule::Init() {
  HWND main = GetCore() ? GetCore()->GetMainWnd() : nullptr;
  if (HDC dc = ::GetDC(main)) {
    m_nScreenDepth = ::GetDeviceCaps(dc, BITSPIXEL);
    ::ReleaseDC(main, dc);
  }
  // FindModule must already be able to return the resource module, otherwise Init fails before the
  // pool exists.
  m_pResource = dynamic_cast<ResourceModule*>(FindModule(MODULE_RESOURCE));
  if (!m_pResource) return FALSE;
  m_pool.Create(sizeof(PICIMAGE), 64);
  m_bPoolReady = true;
  return TRUE;
}

void PaintModule::Uninit() {
  for (auto& [key, record] : m_cache) {
    // Buffers go first, since PICIMAGE has no destructor that would release them; only then may
    // the block return to the pool.
    FreeImage(record);
    record->~PICIMAGE();
    m_pool.Free(record);
  }
  m_cache.clear();
  m_pool.Destroy();
  m_bPoolReady = false;
}

void PaintModule::Process(DWORD now) {
  DispatchQueued();
  const DWORD elapsed = now - m_dwLastRun;
  // A gap of 16 ms gives 62.5; two runs in the same millisecond would divide by zero, so they
  // count as 999.99.
  const double rate = elapsed ? 1000.0 / elapsed : 999.99;
  // The first 100 runs are summed plainly. After that one hundredth of the sum leaves as each new
  // rate enters: 6000 with a new rate of 50 becomes 5990, which reads as 59.9.
  if (m_dwRuns < 100)
    m_dFrameRateSum += rate;
  else
    m_dFrameRateSum = m_dFrameRateSum - m_dFrameRateSum / 100.0 + rate;
  ++m_dwRuns;
  m_dwLastRun = now;
}

double PaintModule::GetFrameRate() const {
  if (m_dwRuns == 0) return 0.0;
  return m_dwRuns < 100 ? m_dFrameRateSum / m_dwRuns : m_dFrameRateSum / 100.0;
}

int PaintModule::OnMessage(UINT message, intptr_t param1, intptr_t) {
  switch (message) {
    case TVM_PAINT_FRAME: PaintFrame(reinterpret_cast<DRAW_LIST*>(param1)); break;
    case TVM_PAINT_RELEASE: {
      // The record must come from new; cached records live in m_pool and must not be sent here.
      auto* record = reinterpret_cast<PICIMAGE*>(param1);
      if (record) {
        FreeImage(record);
        delete record;
      }
      break;
    }
    default: break;
  }
  return 0;
}

PICIMAGE* PaintModule::FindCached(const RESKEY& key) const {
  auto it = m_cache.find(key);
  return it == m_cache.end() ? nullptr : it->second;
}

PICINFO* PaintModule::GetPicInfo(PICINFO* out, const char* name, int frame) {
  if (!out) return out;
  *out = PICINFO{};
  if (frame < 0) return out;
  const std::string full = FullName(name);
  PICIMAGE* image = FindImage(full.c_str());
  if (!image) return out;
  out->dwStamp = image->dwStamp;
  out->pImage = image;
  out->nWidth = image->wCellWidth;
  out->nHeight = image->wCellHeight;
  out->dwColorKey = kNoColorKey;
  // Wraps the frame into the sheet, so frame 7 of 3 becomes 1; a record without frames would
  // otherwise divide by zero.
  out->nFrame = image->wFrameCount ? frame % image->wFrameCount : 0;
  out->key = MakeResKey(full.c_str());
  return out;
}

PICIMAGE* PaintModule::FindImage(const char* fullName) {
  const RESKEY key = MakeResKey(fullName);
  if (PICIMAGE* cached = FindCached(key)) return cached;
  return LoadImage(key) ? FindCached(key) : nullptr;
}

bool PaintModule::LoadImageByName(const char* fullName) { return LoadImage(MakeResKey(fullName)); }

bool PaintModule::AddImageCopy(const PICINFO& pic, const char* name) {
  if (!pic.pImage) return false;
  PICIMAGE copy;
  CopyImage(&copy, pic.pImage);
  return AddImage(MakeResKey(FullName(name).c_str()), copy);
}

// Copies the struct, not its buffers. On success the cache owns them and the caller must not free
// them; on false they still belong to the caller.
bool PaintModule::AddImage(const RESKEY& key, const PICIMAGE& image) {
  if (!m_bPoolReady) return false;
  void* block = m_pool.Alloc(sizeof(PICIMAGE));
  if (!block) return false;
  auto* record = new (block) PICIMAGE(image);
  record->dwStamp = ++m_dwStampCounter;
  record->dwAddTime = GetFrameTime();
  auto [it, inserted] = m_cache.emplace(key, record);
  if (!inserted) {
    // Replacing: the old record's stamp dies with it, so its pictures rebind.
    FreeImage(it->second);
    it->second->~PICIMAGE();
    m_pool.Free(it->second);
    it->second = record;
  }
  return true;
}

void PaintModule::UnloadImage(const char* name) {
  auto it = m_cache.find(MakeResKey(FullName(name).c_str()));
  if (it == m_cache.end()) return;
  FreeImage(it->second);
  it->second->~PICIMAGE();
  m_pool.Free(it->second);
  m_cache.erase(it);
}

bool PaintModule::RefreshPicture(CDexPic* pic) {
  if (!pic) return false;
  const uint32_t stamp = pic->GetStamp();
  if (stamp == 0 || stamp == 1) return false;
  // The picture keeps the time of its last check plus one, so 0 means "never checked".
  const DWORD mark = GetFrameTime() + 1;
  if (pic->m_dwRefreshTime != 0 && mark - pic->m_dwRefreshTime < kRefreshInterval) return false;
  // Set before the lookup, so a failed reload also waits. A check at time 5000 stores 5001; at
  // 5999 the difference is 999 and is refused, at 6000 it is 1000 and passes.
  pic->m_dwRefreshTime = mark;
  PICINFO info;
  pic->GetPicInfo(&info);
  PICIMAGE* record = FindCached(info.key);
  if (!record && LoadImage(info.key)) record = FindCached(info.key);
  if (!record) return false;
  // The reference takes the record and its stamp, so it is valid again.
  info.pImage = record;
  info.dwStamp = record->dwStamp;
  // The reloaded sheet may have fewer frames than the one the picture was bound to.
  if (record->wFrameCount) info.nFrame %= record->wFrameCount;
  pic->SetPicInfo(info);
  return true;
}

bool PaintModule::DecodeImage(const uint8_t* data, uint32_t size, uint32_t typeWord, PICIMAGE* out) {
  if (!data || !out) return false;
  if (typeWord == RSHash(".pps")) return DecodePps(data, size, out) != 0;
  const DWORD type = ImageTypeOfExtensionHash(typeWord);
  return type != CXIMAGE_FORMAT_UNKNOWN && DecodeWithImageLibrary(data, size, type, out);
}

uint32_t PaintModule::DecodePps(const uint8_t* data, uint32_t size, PICIMAGE* out) {
  const uint32_t bytes = PpsDecode(data, size, out);
  // Pictures with this flag are refused after decoding, so the buffers just filled must be
  // released here.
  if (bytes && (out->dwFlags & PPS_IMG_BLOCK)) {
    Tarvex::FreeImage(out);
    return 0;
  }
  return bytes;
}

}  // namespace Tarvex
