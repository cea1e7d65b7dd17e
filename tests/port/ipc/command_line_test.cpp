// A Windows command line becomes an argument vector by the C run-time's rules.
#include <gtest/gtest.h>

#include "port/ipc/command_line_split.h"

using port::detail::SplitCommandLine;

namespace {

TEST(SplitCommandLine, FollowsTheRunTimeRules) {
  struct Case {
    const char* line;
    std::vector<std::string> args;
  } const cases[] = {
      {"", {}},
      {"   ", {}},
      {"prog", {"prog"}},
      {"\"C:\\Program Files\\Hall\\hall.exe\"", {"C:\\Program Files\\Hall\\hall.exe"}},
      // The program's backslashes are never escapes, even before its closing quote.
      {"\"C:\\dir\\\" x", {"C:\\dir\\", "x"}},
      {"prog a  b\tc", {"prog", "a", "b", "c"}},
      {"prog \"a b\" c", {"prog", "a b", "c"}},
      {"prog \"0|host|1|2|3|4|5|6|0|1|My Game|21728|0|0|0\"", {"prog", "0|host|1|2|3|4|5|6|0|1|My Game|21728|0|0|0"}},
      {"prog a\"b c\"d", {"prog", "ab cd"}},
      {"prog \"\"", {"prog", ""}},
      {"prog \\\"x\\\"", {"prog", "\"x\""}},          // \" is a literal quote
      {"prog a\\\\\"b c\"", {"prog", "a\\b c"}},      // 2n backslashes: n, then the quote delimits
      {"prog a\\\\\\\"b", {"prog", "a\\\"b"}},        // 2n+1: n and a literal quote
      {"prog a\\b\\\\c", {"prog", "a\\b\\\\c"}},      // backslashes before no quote stay
      {"prog \"say \"\"hi\"\"\"", {"prog", "say \"hi\""}},  // "" inside quotes is a quote
      {"prog \"open", {"prog", "open"}},              // an unclosed quote runs to the end
      {"prog ; $(touch x) `id` |cat", {"prog", ";", "$(touch", "x)", "`id`", "|cat"}},
  };
  for (const auto& c : cases) EXPECT_EQ(SplitCommandLine(c.line), c.args) << c.line;
}

}  // namespace
