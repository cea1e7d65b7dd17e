// Pictures have the sizes and frame counts their callers rely on: frame numbers past the
// count are logged and wrapped, and many layouts take a picture's own size.
#include <zlib.h>

#include <sstream>

#include "tests/engine/skin/SkinFixture.h"

namespace skintest {
namespace {

class SkinPictures : public SkinFixture {};

struct Shape {
  const char* name;
  int width;
  int height;
  int frames;
};

// One or more per family; sizes are those the layouts were measured for.
const Shape kShapes[] = {
    {"800_largecard", 50, 72, 49},  {"1024_largecard", 54, 78, 49}, {"1366_largecard", 58, 86, 49},
    {"1600_largecard", 64, 94, 49}, {"800_middle3", 26, 38, 42},    {"1366_middle0", 44, 36, 42},
    {"1600_middle1", 36, 54, 42},   {"1366_side1", 36, 43, 1},      {"1366_deal02", 36, 30, 1},
    {"btn_Peng_big", 80, 40, 4},    {"系统信息框_确定", 64, 24, 4}, {"ScrollBar_VertUpBtn", 12, 12, 4},
    {"复选框", 16, 16, 2},          {"箭头右", 8, 85, 2},           {"digit_Clock_big", 16, 24, 10},
    {"digit_basesdeposit_big", 10, 14, 10},                         {"clock_hand_big", 64, 64, 8},
    {"dice6_01", 40, 40, 8},        {"banker_dice", 20, 20, 6},     {"PlayerBoardSmall", 240, 40, 3},
    {"聊天泡泡背景", 180, 110, 5},  {"UserListBlock", 242, 34, 3},  {"list_itemBK", 586, 28, 5},
    {"bit_SystemBar", 250, 16, 3},  {"MatchListBlock", 230, 24, 5}, {"ScrollBar_VertBtn", 12, 32, 3},
    {"word_waitmatchstart", 40, 42, 18},                            {"word_resttable", 40, 42, 11},
    {"系统信息框模板", 96, 96, 2},  {"vof嗯哈", 48, 48, 6},         {"vofs猪头", 32, 32, 1},
    {"bit_particular", 100, 20, 1}, {"TablePatten", 64, 64, 1},
};

TEST_F(SkinPictures, FamiliesHaveTheirSizeAndFrameCount) {
  for (const Shape& s : kShapes) {
    const PictureShape got = ShapeOf(Read(std::string(s.name) + ".imge"));
    EXPECT_EQ(got.width, s.width) << s.name;
    EXPECT_EQ(got.height, s.height) << s.name;
    EXPECT_EQ(got.frames, s.frames) << s.name;
  }
}

// The frame-0 alpha plane of a .pps written by the skin (zlib-coded parts).
std::vector<uint8_t> FirstFrameAlpha(const std::vector<uint8_t>& pps) {
  const size_t frame = 32;
  const uint32_t colourLength = Le(pps, frame + 8, 4), alphaLength = Le(pps, frame + 12, 4);
  const uint32_t w = Le(pps, 10, 2), h = Le(pps, 12, 2);
  std::vector<uint8_t> alpha(static_cast<size_t>(w) * h);
  uLongf size = alpha.size();
  const uint8_t* part = pps.data() + frame + 20 + colourLength;
  if (uncompress(alpha.data(), &size, part, alphaLength) != Z_OK || size != alpha.size()) return {};
  return alpha;
}

// A stand dialog finds its client by walking transparent pixels from the middle column:
// the template's frame must be opaque at the top and clear through the middle.
TEST_F(SkinPictures, DialogTemplatesHaveATransparentClientAcrossTheMiddle) {
  for (const char* name : {"系统信息框模板", "系统通知框模板"}) {
    const std::vector<uint8_t> pps = Read(std::string(name) + ".imge");
    ASSERT_EQ(ShapeOf(pps).frames, 2) << name;
    const int w = ShapeOf(pps).width, h = ShapeOf(pps).height;
    const std::vector<uint8_t> alpha = FirstFrameAlpha(pps);
    ASSERT_EQ(alpha.size(), static_cast<size_t>(w * h)) << name;
    EXPECT_EQ(alpha[1 * w + w / 2], 255) << name << ": top border";
    EXPECT_EQ(alpha[(h / 2) * w + w / 2], 0) << name << ": centre";
    EXPECT_EQ(alpha[(h / 2) * w + 10], 0) << name << ": middle row left of centre";
    EXPECT_EQ(alpha[(h / 2) * w + 2], 255) << name << ": left border";
  }
}

// The chat box builds its emoticon panel from the index text: "name=number" entries split
// at '|', each name two double-byte characters with both its pictures present.
TEST_F(SkinPictures, FaceIndexNamesEveryFaceWithBothPictures) {
  const std::vector<uint8_t> data = Read("表情索引.text");
  ASSERT_FALSE(data.empty());
  std::stringstream text(std::string(data.begin(), data.end()));
  std::string item;
  int count = 0;
  while (std::getline(text, item, '|')) {
    const size_t eq = item.find('=');
    ASSERT_NE(eq, std::string::npos) << item;
    const std::string name = item.substr(0, eq);
    EXPECT_EQ(name.size(), 4u) << item;
    EXPECT_EQ(item.substr(eq + 1), std::to_string(count)) << item;
    EXPECT_EQ(ShapeOf(Read("vof" + name + ".imge")).frames, 6) << item;
    EXPECT_EQ(ShapeOf(Read("vofs" + name + ".imge")).frames, 1) << item;
    ++count;
  }
  EXPECT_EQ(count, 77);
}

}  // namespace
}  // namespace skintest
