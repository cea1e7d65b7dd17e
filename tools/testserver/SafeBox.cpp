/*
 * Keeps one record per user in memory, copied from the settings on that user's first call; later
 * changes live in the record, not in the settings. A protected take runs in a fixed order:
 * IssueChallenge stores a random number, the client combines it with its password, and CheckAnswer
 * does the same sum and spends the number. Withdraw does not ask whether an answer was checked, so
 * the caller must call CheckAnswer first.
 */
#include "tools/testserver/SafeBox.h"

#include <algorithm>
#include <limits>

#include "tools/testserver/RequestHandler.h"

namespace testserver {

bool IsProtectionPassword(const std::string& digits) {
  return digits.size() >= 8 && digits.size() <= 16 &&
         std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "123456789" gives 1234 + 5678 + 9 = 6921. With at most 16 digits the sum stays at or below 4 *
// 9999 = 39996.
int32_t PasswordGroupSum(const std::string& digits) {
  int32_t sum = 0;
  for (size_t at = 0, group = 0; at < digits.size() && group < 4; ++group) {
    const size_t width = group == 3 ? digits.size() - at : std::min<size_t>(4, digits.size() - at);
    int32_t value = 0;
    for (size_t i = at; i < at + width; ++i) value = value * 10 + (digits[i] - '0');
    sum += value;
    at += width;
  }
  return sum;
}

// For group sum 6912 and random 20000003 the answer is 6912 + 3 + 2000 = 8915.
int32_t ProtectionAnswer(int32_t groupSum, int32_t random) {
  // The key pad works in signed 32-bit arithmetic; every term here is far below its limit.
  return groupSum + random % 10000 + random / 10000;
}

SafeBox::SafeBox(SafeBoxSettings settings) : m_settings(std::move(settings)), m_random(std::random_device{}()) {}

SafeBox::State& SafeBox::StateOf(int32_t user) {
  auto it = m_states.find(user);
  if (it != m_states.end()) return it->second;
  const auto listed = m_settings.users.find(user);
  State state;
  state.account = listed != m_settings.users.end() ? listed->second : m_settings.defaults;
  return m_states.emplace(user, state).first->second;
}

int32_t SafeBox::Balance(int32_t user) { return StateOf(user).account.balance; }

bool SafeBox::HasPassword(int32_t user) { return StateOf(user).account.passwordGroupSum.has_value(); }

std::optional<int32_t> SafeBox::IssueChallenge(int32_t user) {
  State& state = StateOf(user);
  if (!state.account.passwordGroupSum) return std::nullopt;
  state.challenge = std::uniform_int_distribution<int32_t>(0, kRandomLimit - 1)(m_random);
  return state.challenge;
}

int32_t SafeBox::CheckAnswer(int32_t user, int32_t answer, int64_t nowMs) {
  State& state = StateOf(user);
  if (!state.account.passwordGroupSum) return kRcSuccess;
  const std::optional<int32_t> challenge = state.challenge;
  state.challenge.reset();  // one answer per challenge, so answers cannot be tried in a row
  // An answer during the lock spends the challenge too, but does not count as another wrong one or
  // lengthen the lock.
  if (nowMs < state.lockedUntilMs) return kRcAnswerLockedOut;
  if (challenge && answer == ProtectionAnswer(*state.account.passwordGroupSum, *challenge)) {
    state.wrongAnswers = 0;
    return kRcSuccess;
  }
  // With the default of 3, the third wrong answer still returns kRcWrongAnswer and starts the
  // lock. The count restarts at 0, so the user has three tries again once nowMs reaches
  // lockedUntilMs.
  if (++state.wrongAnswers >= m_settings.wrongAnswersBeforeLock) {
    state.wrongAnswers = 0;
    state.lockedUntilMs = nowMs + m_settings.lockMs;
  }
  return kRcWrongAnswer;
}

bool SafeBox::Withdraw(int32_t user, int32_t amount) {
  State& state = StateOf(user);
  if (amount <= 0 || amount > state.account.balance) return false;
  state.account.balance -= amount;
  return true;
}

bool SafeBox::Deposit(int32_t user, int32_t amount) {
  State& state = StateOf(user);
  // Subtracting from the maximum avoids the overflow that balance + amount could cause. With
  // 2147483600 in the box, 47 still fits and 48 is refused.
  if (amount <= 0 || state.account.balance > std::numeric_limits<int32_t>::max() - amount) return false;
  state.account.balance += amount;
  return true;
}

}  // namespace testserver
