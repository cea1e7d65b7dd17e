#pragma once
// One frame of a picture: a Cairo ARGB surface with the drawing helpers the looks share.
// Colours are 0xRRGGBB; alpha is 0-1. Texts are UTF-8.
#include <cairo.h>

#include <cstdint>
#include <string>
#include <vector>

namespace skin {

class Canvas {
 public:
  Canvas(int width, int height);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;
  Canvas(Canvas&& other) noexcept;

  cairo_t* cr() const { return m_cr; }
  cairo_surface_t* surface() const { return m_surface; }
  int Width() const { return m_width; }
  int Height() const { return m_height; }

  // Pixels as rows of blue, green, red, alpha with straight (not premultiplied) alpha.
  std::vector<uint8_t> StraightBgra() const;

 private:
  int m_width = 0;
  int m_height = 0;
  cairo_surface_t* m_surface = nullptr;
  cairo_t* m_cr = nullptr;
};

void SetColor(cairo_t* cr, uint32_t rgb, double alpha = 1.0);
uint32_t Mix(uint32_t a, uint32_t b, double t);  // t = 0 gives a, 1 gives b
uint32_t Lighter(uint32_t rgb, double t);
uint32_t Darker(uint32_t rgb, double t);

void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r);
// A vertical gradient from top to bottom over the rectangle, filling the current path.
void FillVertical(cairo_t* cr, double y, double h, uint32_t top, uint32_t bottom, double alpha = 1.0);

// A rounded plate: filled top to bottom with a gradient, then outlined with a rim.
void Plate(cairo_t* cr, double x, double y, double w, double h, double r, uint32_t top,
           uint32_t bottom, uint32_t rim, double rimWidth, double alpha = 1.0);

// Draws text centred on (cx, cy) with the CJK font at the given pixel size, shrinking it
// to fit maxWidth when that is positive.
void DrawText(cairo_t* cr, const std::string& utf8, double cx, double cy, double size,
              uint32_t rgb, double maxWidth = 0, bool outline = false, uint32_t outlineRgb = 0);
// Width of text at a size, in pixels.
double TextWidth(cairo_t* cr, const std::string& utf8, double size);

// A u8"" literal as a UTF-8 byte string: the project compiles plain literals to GBK, and
// Cairo draws UTF-8.
inline std::string U8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

// Splits UTF-8 text into its characters.
std::vector<std::string> Utf8Chars(const std::string& utf8);

}  // namespace skin
