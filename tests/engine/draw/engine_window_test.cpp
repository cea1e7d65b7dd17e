// A headless engine window shows a picture from a resource and a Chinese text line, and
// the PNG written of the window shows both.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/BITObject.h"
#include "engine/CTextPainter.h"
#include "engine/ObjectModule.h"
#include "engine/PaintModuleGDI.h"
#include "engine/PlaneObject.h"
#include "engine/ResourceModule.h"
#include "engine/TarvexWnd.h"
#include "port/mfc.h"
#include "port/port_clock.h"
#include "port/port_ui.h"
#include "port/win32.h"
#include "tests/engine/support/ImageFiles.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

using namespace Tarvex;

TEST(EngineWindow, DrawsAPictureAndChineseTextIntoTheWindow) {
  // From here time moves only through AdvanceClock, so the frames do not depend on the machine's
  // speed. The clock is global to the process, hence the switch back at the end.
  port::UseManualClock(1000);
  CTarvexWnd wnd;
  const RECT rect = {0, 0, 200, 100};
  ASSERT_TRUE(wnd.CreateWnd("draw", WS_POPUP | WS_VISIBLE, 0, rect, nullptr));
  wnd.SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(200, 100));
  ASSERT_NE(wnd.StartEngine(nullptr, nullptr), 0u);
  GameCore* core = wnd.GetGameCore();
  auto* resources = dynamic_cast<ResourceModule*>(core->FindModule(MODULE_RESOURCE));
  auto* paint = dynamic_cast<PaintModuleGDI*>(core->FindModule(MODULE_PAINT));
  auto* objects = dynamic_cast<ObjectModule*>(core->FindModule(MODULE_OBJECT));
  ASSERT_TRUE(resources && paint && objects);
  paint->FillBackground(RGB(0, 0, 0));

  // A 40 x 40 red picture on the left.
  const auto png = image_files::Png(40, 40, [] {
    std::vector<uint8_t> v;
    for (int i = 0; i < 1600; ++i) v.insert(v.end(), {255, 0, 0, 255});
    return v;
  }());
  auto* bytes = new uint8_t[png.size()];
  std::memcpy(bytes, png.data(), png.size());
  resources->AddMemory("red.png", bytes, uint32_t(png.size()));
  PICINFO info;
  paint->GetPicInfo(&info, "red", 0);
  ASSERT_NE(info.pImage, nullptr);
  BITObject* picture = objects->NewBitObject(info, nullptr);
  // Positions are centres: the 40 x 40 picture at (30, 50) covers x 10 to 49 and y 30 to 69. That
  // is why the check below reads (30, 50) for red and (5, 5) for bare background.
  picture->MoveTo(30, 50);
  picture->Show();
  picture->Invalidate();

  // "中文" in white on a clear canvas on the right.
  PlaneObject* label = objects->NewPlaneObject(80, 40, kNoColorKey, nullptr);
  CTextPainter painter;
  TEXTSTYLE s{};
  std::strcpy(s.szFace, "\xCB\xCE\xCC\xE5");
  s.nSize = 28;
  s.nWeight = 400;
  s.dwAlpha = 255;
  s.dwColor = RGB(255, 255, 255);
  painter.SetStyle(s);
  // The text is spelled as double-byte escapes, two bytes for each of the two characters, so the
  // encoding of this source file plays no part.
  painter.DrawText(label->GetPixels(), 80, 40, 4, 4, "\xD6\xD0\xCE\xC4");
  label->MoveTo(140, 50);
  label->Show();
  label->Invalidate();

  // Twenty steps of 5 ms make 100 ms. The queue is emptied after each step, so what became due at
  // that moment is handled before the clock moves on.
  for (int t = 0; t < 100; t += 5) {
    port::AdvanceClock(5);
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
  }
  wnd.UpdateWindow();
  // The process id keeps test runs side by side from overwriting each other's picture.
  const std::string path = "draw_window_" + std::to_string(GetCurrentProcessId()) + ".png";
  ASSERT_TRUE(port::WriteWindowPng(wnd.GetSafeHwnd(), path.c_str()));
  int w = 0, h = 0, n = 0;
  unsigned char* rgb = stbi_load(path.c_str(), &w, &h, &n, 3);
  ASSERT_NE(rgb, nullptr);
  ASSERT_GE(w, 200);
  auto at = [&](int x, int y) { return rgb + (size_t(y) * w + x) * 3; };
  EXPECT_GE(at(30, 50)[0], 254);  // the picture (blends divide by 256)
  EXPECT_EQ(at(30, 50)[1], 0);
  int ink = 0;
  // This is the label's area, 80 x 40 around (140, 50). A pixel counts only if all three channels
  // are bright, so red from the picture could not pass for text.
  for (int y = 30; y < 70; ++y)
    for (int x = 100; x < 180; ++x) ink += at(x, y)[0] > 128 && at(x, y)[1] > 128 && at(x, y)[2] > 128;
  EXPECT_GT(ink, 60);  // the text
  EXPECT_EQ(at(5, 5)[0], 0);  // and the background between
  stbi_image_free(rgb);
  std::remove(path.c_str());
  wnd.DestroyWindow();
  port::UseRealClock();
}
