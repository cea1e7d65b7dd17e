// The 2K screen class: the work area's width decides first, the skin's Use2k after it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "net/support/TestGameApp.h"

namespace fs = std::filesystem;

namespace {

TEST(ScreenClass, WorkAreaWidthThenSkinSetting) {
  char exe[MAX_PATH] = {};
  GetModuleFileName(nullptr, exe, MAX_PATH);
  const fs::path skins = fs::path(exe).parent_path() / "skins";
  // The test programs' folder holds no real skin; a file left by an interrupted run is
  // simply replaced.
  fs::create_directories(skins);
  std::ofstream(skins / "skin.ini") << "[SCREEN]\nUse2k=1\n";

  struct Case {
    const char* screen;
    BOOL use2k;
    int fontSize;
    int scaled13;
  } cases[] = {{"1999x900", FALSE, 12, 13}, {"2000x900", TRUE, 15, 17}, {"2560x1440", TRUE, 15, 17}};
  for (const Case& c : cases) {
    setenv("PORT_SCREEN", c.screen, 1);
    nettest::TestGameApp app;
    EXPECT_EQ(app.IsUse2K(), c.use2k) << c.screen;
    EXPECT_EQ(app.GetFontSize(), c.fontSize) << c.screen;
    EXPECT_EQ(app.ScaleFor2K(13), c.scaled13) << c.screen;
  }
  unsetenv("PORT_SCREEN");
  fs::remove_all(skins);
}

}  // namespace
