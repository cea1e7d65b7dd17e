// A glyph source for text tests: every glyph covers its whole cell, so a drawn character
// is a solid box of the painter's character width by the font size, and the characters
// rendered are recorded in order.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/GlyphSource.h"

namespace tarvex_test {

class RecordingGlyphs : public Tarvex::CGlyphSource {
 public:
  static constexpr int kSide = 300;
  bool IsReady() const override { return true; }
  void SetFont(int, int, const char*, bool, bool) override {}
  const uint8_t* RenderGlyph(const char* bytes, int count) override {
    drawn.append(bytes, static_cast<size_t>(count));
    std::memset(cell.data(), 255, cell.size());
    return cell.data();
  }
  void ClearCell(int, int) override { std::memset(cell.data(), 0, cell.size()); }
  int GetCellSide() const override { return kSide; }

  std::string drawn;  // every character rendered, in order
  std::vector<uint8_t> cell = std::vector<uint8_t>(size_t(kSide) * kSide * 4, 0);
};

}  // namespace tarvex_test
