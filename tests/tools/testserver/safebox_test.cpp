// The safe box's own rules: the protection-password answer, one answer per challenge, the
// lock-out after wrong answers, balances that never go below zero, and the accounts file.
#include <gtest/gtest.h>

#include "tools/testserver/RequestHandler.h"
#include "tools/testserver/SafeBox.h"
#include "tools/testserver/SafeBoxConfig.h"

namespace testserver {
namespace {

// Checks the password arithmetic, the SafeBox class and the accounts parser by direct calls, with
// no server or socket. The fixture's box lists user 7 with a password, while user 8 is unlisted
// and falls back to the defaults. Time is passed to CheckAnswer as a plain number, so the lock-out
// is tested without waiting. The box keeps challenges, wrong-answer counts and balances between
// calls, so the order of the steps in a test matters.
TEST(ProtectionPassword, AnswerIsTheDigitGroupsPlusBothHalvesOfTheRandomNumber) {
  struct Case {
    const char* password;
    int32_t random, answer;
  } const kCases[] = {
      {"00000000", 12345678, 5678 + 1234},               // the random part alone
      {"12345678", 0, 1234 + 5678},
      {"00120034", 99990001, 12 + 34 + 1 + 9999},        // leading zeros of a group do not count
      {"1234567890", 10000, 1234 + 5678 + 90 + 0 + 1},   // the last group takes what is left
      {"1111222233334444", 99999999, 1111 + 2222 + 3333 + 4444 + 9999 + 9999},
  };
  // The random number is split at 10000: 99990001 gives 9999 and 1. With the groups 0012 and 0034
  // the answer is 12 + 34 + 1 + 9999 = 10046.
  for (const auto& c : kCases) {
    ASSERT_TRUE(IsProtectionPassword(c.password)) << c.password;
    EXPECT_EQ(ProtectionAnswer(PasswordGroupSum(c.password), c.random), c.answer) << c.password;
  }
  // These have 7 digits, 17 digits, a letter and no characters; the table above shows 8, 10 and 16
  // digits accepted.
  for (const char* bad : {"1234567", "12345678901234567", "1234567a", ""}) EXPECT_FALSE(IsProtectionPassword(bad)) << bad;
}

class SafeBoxTest : public ::testing::Test {
 protected:
  static SafeBoxSettings Settings() {
    SafeBoxSettings settings;
    settings.users[7] = SafeBoxAccount{1000, PasswordGroupSum("12345678")};
    settings.defaults.balance = 50;
    settings.lockMs = 1000;
    return settings;
  }
  // The groups add up to 1234 + 5678 = 6912, so a random number of 0 gives the answer 6912.
  int32_t RightAnswer(int32_t random) const { return ProtectionAnswer(PasswordGroupSum("12345678"), random); }
  SafeBox box{Settings()};
};

TEST_F(SafeBoxTest, EachChallengeTakesOneAnswer) {
  EXPECT_EQ(box.CheckAnswer(7, RightAnswer(0), 0), kRcWrongAnswer);  // no challenge issued yet
  const auto random = box.IssueChallenge(7);
  ASSERT_TRUE(random);
  EXPECT_GE(*random, 0);
  EXPECT_LT(*random, SafeBox::kRandomLimit);
  EXPECT_EQ(box.CheckAnswer(7, RightAnswer(*random), 0), kRcSuccess);
  EXPECT_EQ(box.CheckAnswer(7, RightAnswer(*random), 0), kRcWrongAnswer);  // used up

  // A user without a password gets no challenge and needs no answer.
  EXPECT_FALSE(box.IssueChallenge(8));
  EXPECT_EQ(box.CheckAnswer(8, 0, 0), kRcSuccess);
}

TEST_F(SafeBoxTest, ThreeWrongAnswersInARowLockTakesForAWhile) {
  for (int i = 0; i < 2; ++i) {
    box.IssueChallenge(7);
    // -1 can never be right, since the group sum and both halves of the random number are zero or
    // more.
    EXPECT_EQ(box.CheckAnswer(7, -1, 0), kRcWrongAnswer);
  }
  auto random = box.IssueChallenge(7);
  EXPECT_EQ(box.CheckAnswer(7, RightAnswer(*random), 0), kRcSuccess);  // a right answer resets the count
  // The count starts again from zero here. If the two earlier misses still counted, the lock would
  // begin on the first pass and the later ones would not get kRcWrongAnswer.
  for (int i = 0; i < 3; ++i) {
    box.IssueChallenge(7);
    EXPECT_EQ(box.CheckAnswer(7, -1, 10), kRcWrongAnswer);
  }
  random = box.IssueChallenge(7);
  // The lock began at 10 and lasts lockMs = 1000, so even a right answer is refused at 1009 and
  // accepted again at 1010.
  EXPECT_EQ(box.CheckAnswer(7, RightAnswer(*random), 1009), kRcAnswerLockedOut);
  // A new challenge keeps the next check independent of whether the locked attempt used up the
  // last one.
  random = box.IssueChallenge(7);
  EXPECT_EQ(box.CheckAnswer(7, RightAnswer(*random), 1010), kRcSuccess);
}

TEST_F(SafeBoxTest, BalancesNeverGoBelowZeroNorOverflow) {
  EXPECT_EQ(box.Balance(8), 50);  // an unlisted user starts from the defaults
  EXPECT_FALSE(box.Withdraw(8, 51));
  // A negative amount would turn a withdrawal into a deposit and the reverse, so both calls refuse
  // it.
  EXPECT_FALSE(box.Withdraw(8, -10));
  EXPECT_FALSE(box.Deposit(8, -10));
  EXPECT_FALSE(box.Deposit(8, 0));
  EXPECT_EQ(box.Balance(8), 50);
  EXPECT_TRUE(box.Withdraw(8, 50));
  EXPECT_EQ(box.Balance(8), 0);
  // The box is at 0, so the largest int32_t just fits; one more would overflow and is refused
  // without changing the balance.
  EXPECT_TRUE(box.Deposit(8, INT32_MAX));
  EXPECT_FALSE(box.Deposit(8, 1));
  EXPECT_EQ(box.Balance(8), INT32_MAX);
}

TEST(SafeBoxConfig, ReadsAccountsAndRefusesBadLinesWithoutShowingThem) {
  SafeBoxSettings settings;
  std::string error;
  // The star line sets the defaults. The fields may come in either order, and comments, blank
  // lines and a carriage return at the end are accepted.
  ASSERT_TRUE(ParseSafeBoxConfig("# accounts\n"
                                 "* balance=100 password=87654321\n"
                                 "\n"
                                 "5001 balance=250000   # no password\n"
                                 "5002 password=1234567812345678 balance=0\r\n",
                                 &settings, &error))
      << error;
  EXPECT_EQ(settings.defaults.balance, 100);
  EXPECT_EQ(settings.defaults.passwordGroupSum, PasswordGroupSum("87654321"));
  EXPECT_EQ(settings.users.at(5001).balance, 250000);
  // A listed user does not inherit the password of the star line.
  EXPECT_FALSE(settings.users.at(5001).passwordGroupSum);
  EXPECT_EQ(settings.users.at(5002).passwordGroupSum, PasswordGroupSum("1234567812345678"));

  const char* const kBad[] = {
      "5001 password=9876543",        // too short
      "5001 password=98765432x",      // not digits
      "5001 balance=-1",
      "5001 balance=99999999999",
      "0 balance=5",
      "5001 colour=blue",
      "5001 balance",
  };
  for (const char* line : kBad) {
    SafeBoxSettings ignored;
    error.clear();
    EXPECT_FALSE(ParseSafeBoxConfig(std::string("5000 balance=1\n") + line, &ignored, &error)) << line;
    EXPECT_EQ(error.rfind("line 2: ", 0), 0u) << error;
    // Both bad passwords begin with these digits, so finding them would mean that the message
    // repeats the password.
    EXPECT_EQ(error.find("987654"), std::string::npos) << error;
  }
  EXPECT_FALSE(LoadSafeBoxConfig("/nonexistent/safebox.conf", &settings, &error));
}

}  // namespace
}  // namespace testserver
