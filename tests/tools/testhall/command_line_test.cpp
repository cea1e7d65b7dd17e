/*
 * Checks the two steps of starting a client: joining the seat's values into one quoted argument
 * with '|' between them, and quoting a command line so that the argument survives being parsed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/testhall/ClientProcess.h"
#include "tools/testhall/HallSeat.h"

namespace {

// Splits at each '|' and keeps empty fields, so "a||b" gives three. The text after the last bar is
// added too, so an empty line still gives one field.
std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (size_t bar; (bar = line.find('|', start)) != std::string::npos; start = bar + 1)
    fields.push_back(line.substr(start, bar - start));
  fields.push_back(line.substr(start));
  return fields;
}

TEST(ClientCommandLine, CarriesTheFifteenFieldsInOrderInQuotes) {
  testhall::HallSeat seat;
  seat.gameID = 728;
  seat.serverHost = "127.0.0.1";
  seat.hallRoomID = 300;
  seat.passThrough = 55;
  seat.userID = 42;
  seat.tableNO = 9;
  seat.chairNO = 3;
  seat.lookOn = 1;
  seat.gameName = "测试 麻将";
  seat.port = 30001;
  seat.roomOption = 1u << 14;
  seat.roomConfig = 0x1000000;
  seat.appFlags = 0x80000000u;  // atoi must read the word back with bit 31 set
  const std::string line = testhall::BuildClientCommandLine(seat, 123456);
  ASSERT_GE(line.size(), 2u);
  ASSERT_EQ(line.front(), '"');
  ASSERT_EQ(line.back(), '"');
  // The second argument, 123456, becomes the fourth field, and the tenth is 0 without a value set
  // here. Flag words are printed as signed decimals: 1 << 14 gives 16384 and 0x80000000 gives
  // -2147483648.
  const std::vector<std::string> expected = {"728", "127.0.0.1", "300", "123456", "55",       "42",
                                             "9",   "3",         "1",   "0",      "测试 麻将", "30001",
                                             "16384", "16777216", "-2147483648"};
  EXPECT_EQ(Fields(line.substr(1, line.size() - 2)), expected);
}

TEST(ClientCommandLine, QuotesTheArgumentSoTheRunTimeGivesItBackWhole) {
  struct Case {
    const char* argument;
    const char* quoted;
  };
  // Backslashes double only where a quote follows, so the one inside `mid\dle` stays single.
  const Case kCases[] = {
      {"\"1|h|2\"", R"("/bin/c" "\"1|h|2\"")"},
      {"a b", R"("/bin/c" "a b")"},
      {"x\\\"y", R"("/bin/c" "x\\\"y")"},  // backslash before a quote doubles, the quote is escaped
      {"end\\", R"("/bin/c" "end\\")"},    // a trailing backslash doubles before the closing quote
      {"mid\\dle", R"("/bin/c" "mid\dle")"},
  };
  for (const Case& c : kCases) EXPECT_EQ(testhall::QuoteCommandLine("/bin/c", c.argument), c.quoted) << c.argument;
}

}  // namespace
