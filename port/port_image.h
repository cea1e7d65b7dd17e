// The picture library: decodes BMP, GIF (every frame, with palette and delays), JPEG, PNG
// and TGA files held in memory or on disk, answers size, palette, transparency, pixel and
// alpha questions, and draws a picture stretched onto a DC. Other type codes fail to
// decode. Rows are numbered bottom-up (row 0 is the bottom row), as the library's users
// expect. An object is used by one thread at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "port/win32_types.h"

// Type codes of Decode and Load.
enum : uint32_t {
  CXIMAGE_FORMAT_UNKNOWN = 0,
  CXIMAGE_FORMAT_BMP = 1,
  CXIMAGE_FORMAT_GIF = 2,
  CXIMAGE_FORMAT_JPG = 3,
  CXIMAGE_FORMAT_PNG = 4,
  CXIMAGE_FORMAT_ICO = 5,
  CXIMAGE_FORMAT_TIF = 6,
  CXIMAGE_FORMAT_TGA = 7,
  CXIMAGE_FORMAT_PCX = 8,
  CXIMAGE_FORMAT_WBMP = 9,
  CXIMAGE_FORMAT_WMF = 10,
  CXIMAGE_FORMAT_MNG = 17,
};

class CxImage {
 public:
  CxImage() = default;
  // Decodes at once; IsValid tells whether it worked.
  CxImage(const BYTE* data, DWORD size, DWORD type) { Decode(data, size, type); }
  ~CxImage() = default;
  CxImage(const CxImage&) = delete;
  CxImage& operator=(const CxImage&) = delete;

  // Replaces the picture with the one decoded from `size` bytes; false (and no picture)
  // for damaged data, an unsupported type, or a picture above 16384 pixels a side or
  // 256 MB of pixels over all frames. Every frame of an animated GIF is kept.
  bool Decode(const BYTE* data, DWORD size, DWORD type);
  // Decode of a whole file; the path may use '\'.
  bool Load(const char* path, DWORD type);
  bool IsValid() const { return !m_frames.empty(); }
  // Forgets the picture and its frames.
  void Destroy();
  void DestroyFrames() { Destroy(); }

  DWORD GetWidth() const { return m_width; }
  DWORD GetHeight() const { return m_height; }
  // A transparent colour or index, or an alpha channel.
  bool IsTransparent() const { return m_transparent; }
  // The alpha bytes carry information (the file had an alpha channel).
  bool AlphaIsValid() const { return m_alphaValid; }
  int GetNumFrames() const { return static_cast<int>(m_frames.size()); }
  // Kept for the callers' sequence: every frame is always kept.
  void SetRetreiveAllFrames(bool) {}
  // Makes frame n current (clamped into range); pixel queries read the current frame.
  void SetFrame(int n);
  int GetFrame() const { return m_current; }
  // Delay of the current frame in hundredths of a second (0 when the file gave none).
  DWORD GetFrameDelay() const;

  // Palette size in bytes, 4 per entry; 0 for true-colour pictures.
  DWORD GetPaletteSize() const { return static_cast<DWORD>(m_palette.size() * 4); }
  // Entry i of the palette (zero outside it).
  RGBQUAD GetPaletteColor(BYTE index) const;
  // The transparent palette index, or -1.
  int GetTransIndex() const { return m_transIndex; }
  // The transparent colour; with a palette, the colour of the transparent index.
  RGBQUAD GetTransColor() const;

  // Pixel queries on the current frame; (x, y) outside the picture gives zeros.
  BYTE GetPixelIndex(long x, long y) const;
  RGBQUAD GetPixelColor(long x, long y) const;
  BYTE AlphaGet(long x, long y) const;

  // Draws the current frame stretched over (x, y, cx, cy) of the DC (cx or cy -1: the
  // picture's own size). False without a picture.
  bool Draw(HDC dc, long x, long y, long cx = -1, long cy = -1) const;
  bool Stretch(HDC dc, long x, long y, long cx, long cy) const { return Draw(dc, x, y, cx, cy); }

  // Building blocks for the decoders (internal to port/).
  struct Frame {
    std::vector<BYTE> pixels;  // palette: 1 index per pixel; true colour: B, G, R, A; top row first
    DWORD delay = 0;           // hundredths of a second
  };
  void Assign(DWORD width, DWORD height, std::vector<RGBQUAD> palette, int transIndex, bool alphaValid,
              bool transparent, std::vector<Frame> frames);

 private:
  const BYTE* PixelAt(long x, long y) const;

  DWORD m_width = 0;
  DWORD m_height = 0;
  std::vector<RGBQUAD> m_palette;  // empty for true colour
  int m_transIndex = -1;
  bool m_transparent = false;
  bool m_alphaValid = false;
  std::vector<Frame> m_frames;
  int m_current = 0;
};
