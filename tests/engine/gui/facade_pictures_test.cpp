// The facade's picture operations by name against the real resource and paint modules:
// look-up with its two log lines, unloading from the cache and from the resources,
// saving as a .pps file that reads back the same, and drawing into the background.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/AppPaths.h"
#include "engine/ResourceKey.h"
#include "port/win32.h"
#include "tests/engine/support/ImageFiles.h"
#include "tests/engine/support/RealEngineFixture.h"

using namespace Tarvex;

namespace {

std::string RunLog() {
  DWORD size = 0;
  std::unique_ptr<BYTE[]> data(ReadFileData(GetAppFilePath("GameRun.log").c_str(), size));
  return data ? std::string(reinterpret_cast<const char*>(data.get()), size) : std::string();
}

// A w x h picture of one opaque colour.
std::vector<uint8_t> SolidPng(int w, int h, uint8_t r, uint8_t g, uint8_t b) {
  std::vector<uint8_t> rgba;
  for (int i = 0; i < w * h; ++i) rgba.insert(rgba.end(), {r, g, b, 255});
  return image_files::Png(w, h, rgba);
}

class FacadePictures : public tarvex_test::RealEngineTest {
 protected:
  void SetUp() override {
    RealEngineTest::SetUp();
    // A picture whose pixels all differ, with some transparency, so a round trip shows.
    std::vector<uint8_t> rgba;
    for (int i = 0; i < 6; ++i) rgba.insert(rgba.end(), {uint8_t(40 * i), uint8_t(200 - 30 * i), 7, uint8_t(255 - 40 * i)});
    AddFile("dot.png", image_files::Png(2, 3, rgba));
  }
  // Unique per process: test programs may run side by side in one folder.
  std::string Unique(const char* stem) { return stem + std::to_string(GetCurrentProcessId()); }
};

}  // namespace

TEST_F(FacadePictures, PicturesAreFoundByNameAndWhatIsMissingIsLogged) {
  PICINFO pic;
  ASSERT_EQ(senior->GetPicture(&pic, "dot", 0), &pic);
  ASSERT_NE(pic.pImage, nullptr);
  EXPECT_EQ(pic.nWidth, 2);
  EXPECT_EQ(pic.nHeight, 3);
  EXPECT_EQ(pic.pImage, paint->FindImage("dot.imge")) << "the cached record";

  const std::string missing = Unique("missing");
  senior->GetPicture(&pic, missing.c_str(), 0);
  EXPECT_EQ(pic.pImage, nullptr);
  EXPECT_NE(RunLog().find("res \"" + missing + "\" does not exists!"), std::string::npos);

  // A frame outside the picture is logged; the picture is still given (frame mod count),
  // except for a negative frame.
  for (int frame : {1, -1}) {
    const std::string line = "res \"dot\" invalid frame(" + std::to_string(frame) + ")!";
    const size_t before = RunLog().size();
    senior->GetPicture(&pic, "dot", frame);
    EXPECT_NE(RunLog().find(line, before), std::string::npos) << frame;
    EXPECT_EQ(pic.pImage != nullptr, frame >= 0) << frame;
  }
}

TEST_F(FacadePictures, UnloadingDropsTheCachedPictureAndOnRequestItsResource) {
  PICINFO pic;
  senior->GetPicture(&pic, "dot", 0);
  ASSERT_EQ(paint->GetCachedCount(), 1u);

  senior->UnloadPicture("dot", false);
  EXPECT_EQ(paint->GetCachedCount(), 0u);
  senior->GetPicture(&pic, "dot", 0);
  EXPECT_NE(pic.pImage, nullptr) << "decoded again from the resource that stayed";

  senior->UnloadPicture("dot", true);
  EXPECT_EQ(paint->GetCachedCount(), 0u);
  EXPECT_FALSE(resources->HasResource(MakeResKey("dot.imge")));
  senior->GetPicture(&pic, "dot", 0);
  EXPECT_EQ(pic.pImage, nullptr);
}

TEST_F(FacadePictures, ASavedPictureReadsBackWithTheSamePixels) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / Unique("facade_pictures_");
  std::filesystem::create_directories(folder);
  const std::string saved = Unique("saved");
  const std::string path = (folder / (saved + ".pps")).string();

  EXPECT_EQ(senior->SavePicture(Unique("missing").c_str(), path.c_str()), 0);
  EXPECT_FALSE(std::filesystem::exists(path));

  ASSERT_EQ(senior->SavePicture("dot", path.c_str()), 1);
  ASSERT_NE(senior->AddResourceFile(path.c_str(), nullptr), 0u);
  PICINFO original, copy;
  senior->GetPicture(&original, "dot", 0);
  senior->GetPicture(&copy, saved.c_str(), 0);
  ASSERT_NE(copy.pImage, nullptr);
  EXPECT_EQ(copy.nWidth, original.nWidth);
  EXPECT_EQ(copy.nHeight, original.nHeight);
  ASSERT_EQ(copy.pImage->dwPixelSize, original.pImage->dwPixelSize);
  EXPECT_EQ(std::memcmp(copy.pImage->pPixels, original.pImage->pPixels, original.pImage->dwPixelSize), 0);
  std::filesystem::remove_all(folder);
}

TEST_F(FacadePictures, BackgroundPicturesFillTheViewWhenGivenNoSize) {
  ASSERT_EQ(paint->GetScreenDepth(), 32);
  AddFile("red.png", SolidPng(2, 2, 200, 20, 10));
  AddFile("green.png", SolidPng(2, 2, 0, 160, 0));
  PICINFO red, green;
  senior->GetPicture(&red, "red", 0);
  senior->GetPicture(&green, "green", 0);

  ASSERT_EQ(senior->DrawBackground(red, 0, 0, 0, 0, 0.0), 1);
  const uint32_t* pixels = paint->GetBackgroundPixels();
  const size_t count = size_t(kViewWidth) * kViewHeight;
  EXPECT_EQ(std::count(pixels, pixels + count, 0xFFC8140Au), static_cast<long>(count)) << "the whole view";

  // Scaled pictures go through the rasteriser's blend, which divides by 256.
  senior->DrawBackground(green, 100, 50, 40, 30, 0.0);
  auto isGreen = [](uint32_t p) { return (p & 0xFFFF00FFu) == 0xFF000000u && ((p >> 8) & 0xFF) >= 158; };
  int inside = 0, outside = 0;
  for (int y = 0; y < kViewHeight; ++y)
    for (int x = 0; x < kViewWidth; ++x)
      if (isGreen(pixels[size_t(y) * kViewWidth + x])) ++(x >= 100 && x < 140 && y >= 50 && y < 80 ? inside : outside);
  EXPECT_EQ(inside, 40 * 30);
  EXPECT_EQ(outside, 0);
}
