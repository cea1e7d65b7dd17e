// The hall's command line: quoting, field counts, defaults and the relaunch round trip.
#include <gtest/gtest.h>

#include <string>

#include "voFrameNT/GameCommandLine.h"

namespace {

TEST(GameCommandLine, FieldTable) {
  struct Case {
    std::string text;
    int fields;
    int port;
    const char* name;
    uint32_t appFlags;
  } cases[] = {
      {"\"7|host|2|300|4|1001|3|1|0|1|游戏|9000|16|32|131072\"", 15, 9000, "游戏", 131072},
      {"7|host|2|300|4|1001|3|1|0|1|name|9000|16|32|64", 15, 9000, "name", 64},
      // Exactly nine: the later members keep their values.
      {"7|host|2|300|4|1001|3|1|0", 9, 0, "", 0},
      // A missing closing quote must not eat the last character.
      {"\"7|host|2|300|4|1001|3|1|0|1|name|9000|16|32|65", 15, 9000, "name", 65},
      {"7|host|2|300|4|1001|3|1|0|1|name|abc", 12, 0, "name", 0},
      {"7|host|2|300|4|1001|3|1|0|1|n|1|2|3|4|5|6|7|8|9|10|11|12|13|14|15|16|17|18|19|20|21", 30, 1, "n", 4},
  };
  for (const Case& c : cases) {
    GameCommandLine line;
    EXPECT_EQ(ParseGameCommandLine(c.text.c_str(), line), c.fields) << c.text;
    EXPECT_EQ(line.nGameID, 7);
    EXPECT_STREQ(line.strServerHost, "host");
    EXPECT_EQ(line.dwHallWnd, 300u);
    EXPECT_EQ(line.nUserID, 1001);
    EXPECT_EQ(line.nChairNO, 1);
    EXPECT_EQ(line.nPort, c.port) << c.text;
    EXPECT_STREQ(line.strGameName, c.name) << c.text;
    EXPECT_EQ(line.dwAppFlags, c.appFlags) << c.text;
  }
}

TEST(GameCommandLine, FewerThanNineFieldsChangeNothing) {
  GameCommandLine line;
  line.nUserID = 55;
  EXPECT_EQ(ParseGameCommandLine("\"7|host|2|300|4|1001|3|1\"", line), 8);
  EXPECT_EQ(ParseGameCommandLine("", line), 1);
  EXPECT_EQ(line.nUserID, 55);
  EXPECT_EQ(line.nChairNO, -1);
}

TEST(GameCommandLine, LongTextsAndLargeHandles) {
  GameCommandLine line;
  const std::string host(40, 'h');
  std::string name;
  for (int i = 0; i < 100; ++i) name += "名";  // 200 bytes of double-byte characters
  const std::string text = "1|" + host + "|2|4000000000|4|5|6|7|0|0|" + name;
  ASSERT_EQ(ParseGameCommandLine(text.c_str(), line), 11);
  // The host is kept whole so that the connection can refuse it rather than dial another.
  EXPECT_EQ(line.strServerHost.GetLength(), 40);
  EXPECT_EQ(line.strGameName.GetLength(), 126);  // cut between characters
  EXPECT_EQ(line.dwHallWnd, 4000000000u);
}

TEST(GameCommandLine, RelaunchLineReadsBackTheSameFields) {
  GameCommandLine line;
  ASSERT_EQ(ParseGameCommandLine("\"7|srv|2|300|4|1001|3|1|1|0|名字|9000|16|32|64\"", line), 15);
  line.bLookOn = 0;
  line.bRelaunched = 1;
  const CString built = BuildGameCommandLine(line);
  GameCommandLine back;
  ASSERT_EQ(ParseGameCommandLine(built, back), 15);
  EXPECT_STREQ(BuildGameCommandLine(back), built);
  EXPECT_EQ(back.bLookOn, 0);
  EXPECT_EQ(back.bRelaunched, 1);
  EXPECT_EQ(back.nPassThrough, 4);
  EXPECT_EQ(back.dwRoomConfig, 32u);
}

}  // namespace
