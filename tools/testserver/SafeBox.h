// Per-user safe boxes: the balance, the protection password's challenge and the check of
// the answer a take carries. The password itself is not kept: only the sum of its digit
// groups, which is all the answer needs. No transport and no table here.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <random>
#include <string>

namespace testserver {

// Reply codes of the safe box.
constexpr int32_t kRcWrongAnswer = 1011;        // the protection-password answer is wrong
constexpr int32_t kRcNoProtectionPassword = 60000;
constexpr int32_t kRcNotEnoughSilver = 60005;
constexpr int32_t kRcAnswerLockedOut = 60029;   // too many wrong answers in a row
constexpr int32_t kRcTransferDuringHand = 229601;
constexpr int32_t kRcBelowRoomMinimum = 229603;
constexpr int32_t kRcAboveRoomMaximum = 229604;

// A protection password is 8 to 16 decimal digits.
bool IsProtectionPassword(const std::string& digits);
// The password cut from the left into at most four groups of four digits (the last one takes
// the rest), each read as a decimal number, summed. The password must be valid.
int32_t PasswordGroupSum(const std::string& digits);
// What the client's key pad answers for that password and the server's random number.
int32_t ProtectionAnswer(int32_t groupSum, int32_t random);

struct SafeBoxAccount {
  int32_t balance = 0;
  std::optional<int32_t> passwordGroupSum;  // none: takes need no answer
};

struct SafeBoxSettings {
  SafeBoxAccount defaults;                  // every user not listed
  std::map<int32_t, SafeBoxAccount> users;  // by user id
  int wrongAnswersBeforeLock = 3;
  int64_t lockMs = 10 * 60 * 1000;
};

class SafeBox {
 public:
  static constexpr int32_t kRandomLimit = 100000000;  // challenges are below this

  explicit SafeBox(SafeBoxSettings settings);

  int32_t Balance(int32_t user);
  bool HasPassword(int32_t user);

  // A fresh challenge for the user's next take, replacing any earlier one; none when the
  // user has no protection password.
  std::optional<int32_t> IssueChallenge(int32_t user);
  // Checks a take's answer and uses up the challenge, right or wrong: kRcSuccess,
  // kRcWrongAnswer (also with no challenge issued) or kRcAnswerLockedOut. A user without a
  // password always passes.
  int32_t CheckAnswer(int32_t user, int32_t answer, int64_t nowMs);

  // False, changing nothing, when the amount is not positive or the box holds too little.
  bool Withdraw(int32_t user, int32_t amount);
  // False, changing nothing, when the amount is not positive or the box would overflow.
  bool Deposit(int32_t user, int32_t amount);

 private:
  struct State {
    SafeBoxAccount account;
    std::optional<int32_t> challenge;
    int wrongAnswers = 0;
    int64_t lockedUntilMs = 0;
  };
  State& StateOf(int32_t user);

  SafeBoxSettings m_settings;
  std::map<int32_t, State> m_states;
  std::mt19937 m_random;
};

}  // namespace testserver
