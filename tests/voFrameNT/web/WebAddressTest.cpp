// Web addresses: joining queries, hosts, the allowed-domain list and the signed pages.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "port/port_clock.h"
#include "voFrameNT/HallRequests.h"
#include "voFrameNT/Md5.h"
#include "voFrameNT/PathUtil.h"
#include "voFrameNT/WebAddress.h"
#include "voFrameNT/support/FrameFixture.h"

namespace {

// An address without a query gets "?", one that already has a query gets "&", and an empty query
// adds nothing, not even a dangling separator.
TEST(WebAddress, AppendUrlQueryJoinsWithQuestionMarkOrAmpersand) {
  struct Case {
    const char* address;
    const char* query;
    const char* joined;
  } cases[] = {
      {"http://a.com/p", "x=1", "http://a.com/p?x=1"},
      {"http://a.com/p?y=2", "x=1", "http://a.com/p?y=2&x=1"},
      {"http://a.com/p", "", "http://a.com/p"},
  };
  for (const Case& c : cases) EXPECT_STREQ(AppendUrlQuery(c.address, c.query), c.joined) << c.address;
}

TEST(WebAddress, HostsAndTheDomainList) {
  // Scheme, user name and port are dropped and the host comes back in lower case, which is the
  // form the domain list is compared in.
  EXPECT_STREQ(UrlHostOf("HTTPS://User@Pay.Example.COM:8443/x?y"), "pay.example.com");
  // The backslash ends the host just as a slash would. If it did not, everything before the "@"
  // would count as a user name and the host would come out as example.com, a name the list below
  // allows.
  EXPECT_STREQ(UrlHostOf("http://evil.com\\@example.com/"), "evil.com");
  // An address without a host gives an empty string, and the domain list refuses an empty host.
  EXPECT_STREQ(UrlHostOf("file:///etc/passwd"), "");
  EXPECT_STREQ(UrlWithoutQuery("https://a.com/p?uid=1&sign=s#f"), "https://a.com/p");

  const std::vector<CString> list = {"example.com"};
  struct Case {
    const char* host;
    BOOL allowed;
  } cases[] = {{"example.com", TRUE}, {"a.b.example.com", TRUE}, {"badexample.com", FALSE},
               {"example.com.evil.net", FALSE}, {"", FALSE}};
  // A host passes when it equals a listed name or ends in it right after a dot. "badexample.com"
  // ends in the same letters but has no dot there, and "example.com.evil.net" only begins with the
  // name.
  for (const Case& c : cases) EXPECT_EQ(IsHostOnDomainList(c.host, list), c.allowed) << c.host;
  EXPECT_FALSE(IsHostOnDomainList("example.com", {}));
}

TEST(WebAddress, DomainListFileHoldsEncipheredRecords) {
  frametest::InstallTestSecrets();
  const std::string path = testing::TempDir() + "domain.dat";
  {
    std::ofstream out(path, std::ios::binary);
    for (const char* name : {"Example.COM", "pay.test"}) {
      // Zeroing the record ends the name with a NUL and fills the rest with zeros. Each 64-byte
      // record is enciphered by itself, so the file is a plain run of blocks.
      BYTE record[64] = {};
      std::snprintf(reinterpret_cast<char*>(record), sizeof record, "%s", name);
      const std::vector<BYTE> block = EncryptHallData(record, sizeof record);
      out.write(reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(block.size()));
    }
    out.write("tail", 4);  // a partial record is ignored
  }
  // The stream went out of scope above, so the file is flushed and closed before it is read here.
  const std::vector<CString> list = LoadAllowedDomainList(path.c_str());
  ASSERT_EQ(list.size(), 2u);
  // The loader lowers the case of the stored name, so it can match the lower-case hosts that
  // UrlHostOf returns.
  EXPECT_STREQ(list[0], "example.com");
  EXPECT_STREQ(list[1], "pay.test");
  std::remove(path.c_str());
}

// Gives each test an app tied to a real hall window. The ids in the command line and the
// activities added in SetUp are the values the tests expect to find in addresses and records.
class WebPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // With the clock standing still, a time read in the test equals the one the app put into the
    // address.
    port::UseManualClock(0);
    frametest::InstallTestSecrets();
    hall = frametest::CreateHallWindow();
    // The hall's window handle travels as a decimal number in the fourth field. Of the other
    // fields, the tests later meet 728 as the game, 2 as the hall room and 42 as the user.
    ASSERT_TRUE(app.UseCommandLine(("\"728|127.0.0.1|2|" + std::to_string(reinterpret_cast<uintptr_t>(hall)) +
                                    "|0|42|3|1|0|0|麻将|9000\"")
                                       .c_str()));
    app.GetRoomInfo().nHallID = 5;
    // The width is 600 plus the kind, so a returned width tells which activity was used. The
    // address already ends in "?".
    for (int kind = 0; kind <= 8; ++kind) app.AddActivity(kind, 600 + kind, 400, "http://web.test/page?");
  }
  void TearDown() override {
    // A test that destroys the window itself must set hall to null, or this would use a stale
    // handle.
    DestroyWindow(hall);
    port::UseRealClock();
  }
  // Declared before app, which takes its address: members are built in this order and destroyed in
  // reverse, so app never outlives it.
  frametest::ScriptedConnect connect;
  frametest::FrameTestApp app{&connect};
  HWND hall = nullptr;
};

TEST_F(WebPageTest, ChargePageCarriesTheVSignOfItsValues) {
  int width = 0, height = 0;
  const CString url = app.GetWebPageUrl(WEB_PAGE_CHARGE, width, height);
  const int32_t now = GetTime32();
  char expected[33] = {};
  char text[256];
  // The signed text is names and values run together without separators, followed by the sign
  // secret: "hall_id5game_id728game_codeferquser_id42..." and so on. Order and spelling both
  // change the digest.
  std::snprintf(text, sizeof text, "hall_id%dgame_id%dgame_code%suser_id%dunix_time%d%s", 5, 728, "ferq", 42, now,
                "0123456789abcdef");
  MD5HexString(text, expected);
  const std::string want = std::string("http://web.test/page?&v_sign=") + expected + "&unix_time=" +
                           std::to_string(now) + "&uid=42&sign=hallsign&game_id=728&game_code=ferq&hall_id=5";
  EXPECT_EQ(std::string(url), want);
  // 602 is 600 plus the kind, so the charge page is activity 2.
  EXPECT_EQ(width, 602);
  EXPECT_EQ(height, 400);
}

TEST_F(WebPageTest, ReportAndMailPagesAndKindsOutOfRange) {
  int width = 0, height = 0;
  const std::string report(app.GetWebPageUrl(WEB_PAGE_REPORT, width, height));
  // Searching backwards from position 0 can only match at the start, so this checks a prefix.
  // Ident is the game id 728 followed by the user id padded to ten digits, 0000000042.
  EXPECT_EQ(report.rfind("http://web.test/page?Ident=7280000000042&user_id=42&acnt=&nick=", 0), 0u) << report;
  // The game name from the command line appears as its UTF-8 bytes, percent-encoded.
  EXPECT_NE(report.find("&flag_tab=1&source=2&game_name=%E9%BA%BB%E5%B0%86&gver=1.0"), std::string::npos) << report;
  EXPECT_EQ(std::string(app.GetWebPageUrl(WEB_PAGE_MAIL, width, height)),
            "http://web.test/page?user_id=42&uid=42&sign=hallsign&game_id=728&game_code=ferq&hall_id=5");

  const int asked = app.signRequests;
  // Kind 9 is one past the last activity that SetUp added.
  EXPECT_STREQ(app.GetWebPageUrl(9, width, height), "");
  EXPECT_EQ(app.signRequests, asked);  // the hall is not asked for a page that does not exist
}

TEST_F(WebPageTest, WithoutASignThereIsNoPageButABox) {
  // An empty sign plays a hall that gives no answer.
  app.sign.clear();
  int width = 0, height = 0;
  EXPECT_STREQ(app.GetWebPageUrl(0, width, height), "");
  ASSERT_EQ(app.boxes.size(), 1u);
  EXPECT_EQ(app.boxes[0].text, "对不起，您的网络不稳定，请重新尝试。");
  EXPECT_EQ(app.boxes[0].seconds, 3);
  // The plain signed address still carries both parameters.
  EXPECT_STREQ(app.GetSignedUrl("http://a.test/x", TRUE), "http://a.test/x?uid=42&sign=");
}

TEST_F(WebPageTest, OpenUrlByHallSendsTheEncipheredRecord) {
  // The address is 314 characters long, more than the record can hold, so the test also covers the
  // cut to 255 characters.
  const std::string longAddress = "http://a.test/" + std::string(300, 'q');
  EXPECT_TRUE(app.OpenUrlByHall(longAddress.c_str(), 77));
  ASSERT_EQ(frametest::Inbox().blocks.size(), 1u);
  const auto& [kind, block] = frametest::Inbox().blocks[0];
  EXPECT_EQ(kind, COPYDATA_OPEN_URL);
  // Enciphering keeps the length, so the block is exactly as large as the record.
  ASSERT_EQ(block.size(), sizeof(HALL_OPEN_URL));
  const std::vector<BYTE> plain = DecryptHallData(block.data(), static_cast<int>(block.size()));
  HALL_OPEN_URL record;
  std::memcpy(&record, plain.data(), sizeof record);
  EXPECT_EQ(record.nUserID, 42);
  EXPECT_EQ(record.nGameID, 728);
  EXPECT_EQ(record.nHallRoomID, 2);
  EXPECT_EQ(record.nValue, 77);
  EXPECT_EQ(std::string(record.szAddress), longAddress.substr(0, 255));
  // The unused bytes must be zero, so that no leftover memory travels to the hall.
  for (BYTE b : record.reserved) ASSERT_EQ(b, 0);

  DestroyWindow(hall);
  hall = nullptr;
  EXPECT_FALSE(app.OpenUrlByHall("http://a.test/", 1));
}

TEST_F(WebPageTest, PostToHallFrameFindsTheHallByClass) {
  EXPECT_TRUE(app.PostToHallFrame(WM_HALL_CHANGE_CLOTHING, 42, 0));
  // The message is only posted, so it reaches the inbox once the queue is pumped.
  frametest::PumpMessages();
  EXPECT_EQ(frametest::Inbox().messages, std::vector<UINT>{WM_HALL_CHANGE_CLOTHING});
  DestroyWindow(hall);
  hall = nullptr;
  EXPECT_FALSE(app.PostToHallFrame(WM_HALL_BECOME_MEMBER, 42, 0));
}

}  // namespace
