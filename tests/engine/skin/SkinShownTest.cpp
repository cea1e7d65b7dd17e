// The default skin inside a headless engine window: the twelve packs loaded through the
// resource module, a hand of tiles and a button placed as sprites, frames run on the
// manual clock, and the PNG written of the window shows them. The PNG is kept beside the
// test program ("skin_shown.png") for a person to look at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "engine/BITObject.h"
#include "engine/CDexPic.h"
#include "engine/ObjectModule.h"
#include "engine/PaintModule.h"
#include "engine/ResourceModule.h"
#include "engine/TarvexWnd.h"
#include "port/mfc.h"
#include "port/port_clock.h"
#include "port/port_ui.h"
#include "port/win32.h"
#include "tests/engine/skin/SkinFixture.h"
#include "tools/engine_demo/SkinShowcase.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

namespace skintest {
namespace {

constexpr int kViewWidth = 1024;
constexpr int kViewHeight = 768;

struct Rgb {
  int r, g, b;
};

// The window as its PNG shows it.
class WindowPicture {
 public:
  explicit WindowPicture(const std::string& path) {
    m_pixels = stbi_load(path.c_str(), &m_width, &m_height, &m_channels, 3);
  }
  ~WindowPicture() { stbi_image_free(m_pixels); }
  WindowPicture(const WindowPicture&) = delete;
  WindowPicture& operator=(const WindowPicture&) = delete;
  bool Loaded() const { return m_pixels != nullptr; }
  int Width() const { return m_width; }
  int Height() const { return m_height; }
  Rgb At(int x, int y) const {
    const unsigned char* p = m_pixels + (size_t(y) * m_width + x) * 3;
    return {p[0], p[1], p[2]};
  }

 private:
  unsigned char* m_pixels = nullptr;
  int m_width = 0, m_height = 0, m_channels = 0;
};

// The sprite's rectangle in the view: the engine places a picture by its centre.
RECT SpriteRect(const Tarvex::BITObject& sprite) {
  const int w = static_cast<int>(sprite.GetWidth()), h = static_cast<int>(sprite.GetHeight());
  const int left = static_cast<int>(sprite.GetX()) - (w + 1) / 2;
  const int top = static_cast<int>(sprite.GetY()) - (h + 1) / 2;
  return RECT{left, top, left + w, top + h};
}

bool IsBackground(const Rgb& c) {
  return c.r == GetRValue(demo::kShowcaseBackground) && c.g == GetGValue(demo::kShowcaseBackground) &&
         c.b == GetBValue(demo::kShowcaseBackground);
}

class SkinShown : public SkinFixture {
 protected:
  void SetUp() override {
    port::UseManualClock(1000);
    const RECT rect = {0, 0, kViewWidth, kViewHeight};
    ASSERT_TRUE(m_wnd.CreateWnd("skin", WS_POPUP | WS_VISIBLE, 0, rect, nullptr));
    m_wnd.SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(kViewWidth, kViewHeight));
    ASSERT_NE(m_wnd.StartEngine(nullptr, nullptr), 0u);
  }
  void TearDown() override {
    if (m_wnd.GetSafeHwnd()) m_wnd.DestroyWindow();
    port::UseRealClock();
  }
  template <class Module>
  Module* Find(int id) {
    return dynamic_cast<Module*>(m_wnd.GetGameCore()->FindModule(id));
  }
  // Frames of 5 ms on the manual clock, each message handled as the loop would.
  void Run(int ms) {
    for (int t = 0; t < ms; t += 5) {
      port::AdvanceClock(5);
      MSG msg;
      while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
    }
    m_wnd.UpdateWindow();
  }

  Tarvex::CTarvexWnd m_wnd;
};

TEST_F(SkinShown, TilesAndAButtonOfTheTwelvePacksReachTheWindow) {
  auto* resources = Find<Tarvex::ResourceModule>(Tarvex::MODULE_RESOURCE);
  auto* objects = Find<Tarvex::ObjectModule>(Tarvex::MODULE_OBJECT);
  auto* paint = Find<Tarvex::PaintModule>(Tarvex::MODULE_PAINT);
  ASSERT_TRUE(resources && objects && paint);
  ASSERT_EQ(demo::LoadSkinPacks(*resources, SkinDir()), 12);
  demo::SkinShowcase show;
  ASSERT_TRUE(demo::PlaceSkinShowcase(*objects, *paint, kViewWidth, kViewHeight, &show));
  Run(100);

  const std::string path = "skin_shown.png";
  ASSERT_TRUE(port::WriteWindowPng(m_wnd.GetSafeHwnd(), path.c_str()));
  WindowPicture png(path);
  ASSERT_TRUE(png.Loaded());
  ASSERT_EQ(png.Width(), kViewWidth);
  ASSERT_EQ(png.Height(), kViewHeight);
  EXPECT_TRUE(IsBackground(png.At(5, 5)));

  // Every tile shows a face: mostly not the table, and no two faces alike.
  std::set<std::vector<int>> faces;
  for (size_t i = 0; i < show.tiles.size(); ++i) {
    const RECT r = SpriteRect(*show.tiles[i]);
    ASSERT_GE(r.left, 0);
    ASSERT_LE(r.bottom, kViewHeight);
    int covered = 0, all = 0;
    std::vector<int> face;
    for (LONG y = r.top; y < r.bottom; ++y)
      for (LONG x = r.left; x < r.right; ++x) {
        const Rgb c = png.At(x, y);
        covered += !IsBackground(c);
        ++all;
        face.push_back(c.r << 16 | c.g << 8 | c.b);
      }
    EXPECT_GT(covered * 10, all * 8) << "tile " << i << " (frame " << show.tileFrames[i] << ")";
    faces.insert(face);
  }
  EXPECT_EQ(faces.size(), show.tiles.size()) << "each tile shows its own frame";

  // The button's pixels are its picture composed over the table: opaque pixels as they
  // are, partly transparent ones mixed (the engine's blends divide by 256: two levels).
  Tarvex::CDexPic picture;
  picture.SetPicInfo(show.buttonPicture);
  const RECT r = SpriteRect(*show.button);
  ASSERT_EQ(r.right - r.left, show.buttonPicture.nWidth);
  int opaque = 0, mismatched = 0;
  for (int y = 0; y < show.buttonPicture.nHeight; ++y)
    for (int x = 0; x < show.buttonPicture.nWidth; ++x) {
      const int a = picture.GetAlphaAt(x, y);
      const COLORREF s = picture.GetPixel(x, y);
      const Rgb d{GetRValue(demo::kShowcaseBackground), GetGValue(demo::kShowcaseBackground),
                  GetBValue(demo::kShowcaseBackground)};
      const Rgb want{(GetRValue(s) * a + d.r * (255 - a)) / 255, (GetGValue(s) * a + d.g * (255 - a)) / 255,
                     (GetBValue(s) * a + d.b * (255 - a)) / 255};
      const Rgb got = png.At(r.left + x, r.top + y);
      opaque += a == 255;
      const bool close = std::abs(got.r - want.r) <= 2 && std::abs(got.g - want.g) <= 2 &&
                         std::abs(got.b - want.b) <= 2;
      if (!close && ++mismatched <= 5)
        ADD_FAILURE() << "button pixel " << x << "," << y << " alpha " << a << ": got " << got.r << "," << got.g
                      << "," << got.b << " want " << want.r << "," << want.g << "," << want.b;
    }
  EXPECT_EQ(mismatched, 0);
  EXPECT_GT(opaque * 2, show.buttonPicture.nWidth * show.buttonPicture.nHeight) << "a button, not a shadow";
}

}  // namespace
}  // namespace skintest
