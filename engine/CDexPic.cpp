/*
 * Answers questions about single pixels and chooses the frame of the picture described by m_info,
 * which names an image, the current frame and a window within it. Pixel queries find their byte
 * through PicPixelOffset, where a negative offset means there is no such pixel, and then read one
 * of three layouts: 4 bytes with alpha last when there is no palette, index and alpha with
 * PIC_PAL16, or an index alone. Frame changes go through SetFrame, which flags the image as
 * changed. Without an image, queries answer 0 or false.
 */
#include "engine/CDexPic.h"

namespace Tarvex {

// The point is relative to the window, so nLeft and nTop are added to reach the image. Transparent
// pixels do not count as hit: zero alpha, or the colour key in palette images.
bool CDexPic::HitTest(int x, int y) const {
  const PICIMAGE* img = m_info.pImage;
  if (!img || x < 0 || y < 0 || x >= m_info.nWidth || y >= m_info.nHeight) return false;
  int64_t off = PicPixelOffset(*img, m_info.nFrame, x + m_info.nLeft, y + m_info.nTop);
  if (off < 0) return false;
  const uint8_t* p = img->pPixels + off;
  if (!img->pPalette) return p[3] != 0;
  if (img->dwFlags & PIC_PAL16) return p[0] != img->dwColorKey && p[1] != 0;
  return p[0] != img->dwColorKey;
}

void CDexPic::MarkChanged() {
  // The flag lives in the image, not in this object, so each CDexPic that points at the same image
  // sees it.
  if (m_info.pImage) m_info.pImage->dwFlags |= PIC_CHANGED;
}

void CDexPic::ClearChanged() {
  if (m_info.pImage) m_info.pImage->dwFlags &= ~PIC_CHANGED;
}

uint32_t CDexPic::GetFrameDelay(int i) const {
  const PICIMAGE* img = m_info.pImage;
  if (!img || !img->pDelays || img->wFrameCount == 0) return 0;
  int n = img->wFrameCount;
  // The double modulo brings negative numbers into range: with 4 frames, -1 becomes 3.
  return img->pDelays[((i % n) + n) % n];
}

uint32_t CDexPic::GetTotalDelay() const {
  const PICIMAGE* img = m_info.pImage;
  if (!img || !img->pDelays) return 0;
  uint32_t total = 0;
  for (int i = 0; i < img->wFrameCount; ++i) total += img->pDelays[i];
  return total;
}

uint32_t CDexPic::GetPixel(int x, int y) const {
  const PICIMAGE* img = m_info.pImage;
  if (!img) return 0;
  int64_t off = PicPixelOffset(*img, m_info.nFrame, x, y);
  if (off < 0) return 0;
  const uint8_t* p = img->pPixels + off;
  // Pixels are stored blue first, while the answer has red in its low byte: bytes 10, 20, 30 (hex)
  // give 0x102030. Palette entries are stored red first and need no swap.
  if (!img->pPalette) return p[2] | (p[1] << 8) | (p[0] << 16);
  if (p[0] >= img->dwPaletteCount) return 0;
  const uint8_t* rgb = img->pPalette + p[0] * 3;
  return rgb[0] | (rgb[1] << 8) | (rgb[2] << 16);
}

// Takes image coordinates, without the window offset HitTest adds. A plain palette pixel is either
// fully opaque or, as the colour key, fully transparent.
int CDexPic::GetAlphaAt(int x, int y) const {
  const PICIMAGE* img = m_info.pImage;
  if (!img) return 0;
  int64_t off = PicPixelOffset(*img, m_info.nFrame, x, y);
  if (off < 0) return 0;
  const uint8_t* p = img->pPixels + off;
  if (!img->pPalette) return p[3];
  if (img->dwFlags & PIC_PAL16) return p[1];
  return p[0] == img->dwColorKey ? 0 : 255;
}

uint32_t CDexPic::SetFrame(int n) {
  int count = GetFrameCount();
  if (count < 2) return 0;
  int frame = ((n % count) + count) % count;
  // The image is flagged only on a real change; the delay is returned either way.
  if (frame != m_info.nFrame) {
    m_info.nFrame = frame;
    MarkChanged();
  }
  return GetFrameDelay(frame);
}

uint32_t CDexPic::NextFrame() {
  int count = GetFrameCount();
  if (count < 2) return 0;
  return SetFrame((m_info.nFrame + 1) % count);
}

// Walks the frames from `start` adding their delays; the first frame whose running
// sum passes the elapsed time (taken modulo one full cycle) is the one to show. The
// answer is that frame's delay when the frame changes, else `start` as given.
uint32_t CDexPic::FrameForTime(uint32_t elapsed, int start) {
  int count = GetFrameCount();
  if (count < 2) return static_cast<uint32_t>(start);
  uint32_t total = GetTotalDelay();
  // With delays 100, 200 and 300, start 1 and elapsed 850, the rest is 250: frame 1 ends at 200,
  // frame 2 at 500, so frame 2 is chosen. If all delays are 0 the sum never passes the elapsed
  // time and the frame stays as it is.
  if (total != 0) elapsed %= total;
  uint64_t sum = 0;
  for (int i = 0; i < count; ++i) {
    int frame = (((start + i) % count) + count) % count;
    sum += GetFrameDelay(frame);
    if (sum > elapsed) {
      if (frame == m_info.nFrame) return static_cast<uint32_t>(start);
      return SetFrame(frame);
    }
  }
  return static_cast<uint32_t>(start);
}

}  // namespace Tarvex
