// The engine window shown through SDL on a real X server (a virtual one): the demo runs
// its frames, what reaches the X screen is exactly what the engine drew into the window,
// and the program ends cleanly when its window closes.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/engine/support/XvfbProgram.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

namespace fs = std::filesystem;

namespace {

// The demo's window: a borderless 1024 x 768 popup at the screen's origin.
constexpr int kWindowWidth = 1024;
constexpr int kWindowHeight = 768;

bool HasInk(const xvfb::Screen& s) {
  for (int y = 0; y < std::min(s.height, kWindowHeight); y += 4)
    for (int x = 0; x < std::min(s.width, kWindowWidth); x += 4)
      if (s.At(x, y)[0] | s.At(x, y)[1] | s.At(x, y)[2]) return true;
  return false;
}

struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
};

std::optional<Picture> LoadPng(const fs::path& path) {
  int w = 0, h = 0, n = 0;
  unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 3);
  if (!data) return std::nullopt;
  Picture p{w, h, std::vector<uint8_t>(data, data + size_t(w) * h * 3)};
  stbi_image_free(data);
  return p;
}

// The server draws its pointer into the screen, where it starts: at the screen's centre.
bool InPointerArea(int x, int y) {
  const int cx = xvfb::XvfbProgram::kScreenWidth / 2, cy = xvfb::XvfbProgram::kScreenHeight / 2;
  return x >= cx - 16 && x < cx + 32 && y >= cy - 16 && y < cy + 32;
}

// Pixels of the window's area on the screen (the pointer aside) that differ from the window's own picture.
int Mismatches(const xvfb::Screen& screen, const Picture& window) {
  if (screen.width < window.width || screen.height < window.height) return window.width * window.height;
  int wrong = 0;
  for (int y = 0; y < window.height; ++y)
    for (int x = 0; x < window.width; ++x)
      if (!InPointerArea(x, y))
        wrong += std::memcmp(screen.At(x, y), &window.rgb[(size_t(y) * window.width + x) * 3], 3) != 0;
  return wrong;
}

TEST(SdlDisplay, TheEngineWindowReachesTheXScreenAsItWasDrawn) {
  if (!xvfb::XvfbProgram::Available()) GTEST_SKIP() << "no virtual X server (xvfb-run, Xvfb) on this machine";
  const fs::path demo = xvfb::BuildBinFolder() / "engine_demo";
  ASSERT_TRUE(fs::exists(demo)) << demo;

  xvfb::XvfbProgram run;
  const fs::path png = run.Folder() / "window.png";
  ASSERT_TRUE(run.Start({demo.string(), "--skin", "2", png.string()},
                        {{"PORT_DISPLAY", "sdl"}, {"SDL_AUDIODRIVER", "dummy"}, {"PORT_AUDIO", "none"}}));

  // Look at the screen while the window is up; each different look with something drawn
  // is kept, to be set against the window's picture that the demo writes as it closes.
  std::vector<xvfb::Screen> looks;
  std::optional<int> status;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!(status = run.TryWait()) && std::chrono::steady_clock::now() < deadline) {
    std::optional<xvfb::Screen> look = run.Capture();
    if (look && HasInk(*look) && (looks.empty() || looks.back().rgb != look->rgb)) looks.push_back(std::move(*look));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  if (!status) status = run.Wait(0);
  if (run.ServerFailed()) GTEST_SKIP() << "no X server could be started:\n" << run.Output();
  ASSERT_TRUE(status.has_value()) << "the demo did not end within its bound:\n" << run.Output();
  ASSERT_EQ(*status, 0) << run.Output();

  // Frames ran: the window's own pixels hold the scene.
  std::optional<Picture> window = LoadPng(png);
  ASSERT_TRUE(window) << "no picture of the window:\n" << run.Output();
  ASSERT_EQ(window->width, kWindowWidth);
  ASSERT_EQ(window->height, kWindowHeight);

  // And SDL presented them: the screen showed those pixels, colours and rows as drawn.
  ASSERT_FALSE(looks.empty()) << "nothing reached the X screen:\n" << run.Output();
  int best = kWindowWidth * kWindowHeight;
  for (const xvfb::Screen& look : looks) best = std::min(best, Mismatches(look, *window));
  EXPECT_EQ(best, 0) << "of " << looks.size() << " looks at the screen, the closest differs in " << best << " pixels";
}

}  // namespace
