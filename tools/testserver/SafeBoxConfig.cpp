/*
 * Turns the text of an accounts file into SafeBoxSettings. LoadSafeBoxConfig reads the whole file
 * and hands it to ParseSafeBoxConfig, which strips comments and blank lines and gives each
 * remaining line to ParseLine. Parsing stops at the first bad line, and accounts from the lines
 * before it are already in the settings by then, so a caller that gets false holds a partly filled
 * result.
 */
#include "tools/testserver/SafeBoxConfig.h"

#include <charconv>
#include <fstream>
#include <sstream>

namespace testserver {
namespace {

// The whole text must be the number: "12x" stops short of the end and is refused, as are an empty
// text, a leading '+' and a value beyond 32 bits. *out changes only on success.
bool ParseInt(const std::string& text, int32_t min, int32_t* out) {
  int32_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value < min) return false;
  *out = value;
  return true;
}

bool ParseLine(const std::string& line, SafeBoxSettings* settings, std::string* why) {
  std::istringstream words(line);
  std::string who;
  words >> who;
  int32_t user = 0;
  if (who != "*" && !ParseInt(who, 1, &user)) {
    *why = "the first word must be a user id above 0 or *";
    return false;
  }
  SafeBoxAccount account = who == "*" ? settings->defaults : SafeBoxAccount{};
  // A second line for the same user builds on the first: "5001 balance=5" followed by "5001
  // password=12345678" leaves both set. Repeated * lines add up in the same way.
  if (who != "*" && settings->users.count(user) != 0) account = settings->users[user];
  for (std::string word; words >> word;) {
    const auto eq = word.find('=');
    const std::string key = word.substr(0, eq);
    const std::string value = eq == std::string::npos ? std::string() : word.substr(eq + 1);
    // A word without '=' skips both known keys and ends in the last branch as an unknown setting.
    bool ok = eq != std::string::npos;
    if (ok && key == "balance") {
      ok = ParseInt(value, 0, &account.balance);
      if (!ok) *why = "balance must be a number from 0 to 2147483647";
    } else if (ok && key == "password") {
      ok = value.empty() || IsProtectionPassword(value);
      // An empty value also removes a password that an earlier line set.
      if (ok) account.passwordGroupSum = value.empty() ? std::nullopt : std::optional(PasswordGroupSum(value));
      else *why = "password must be 8 to 16 digits, or empty for none";
    } else {
      *why = "unknown setting " + key;
      ok = false;
    }
    if (!ok) return false;
  }
  // Stored only after every word was accepted, so a bad line changes no account.
  if (who == "*") settings->defaults = account;
  else settings->users[user] = account;
  return true;
}

}  // namespace

bool ParseSafeBoxConfig(const std::string& text, SafeBoxSettings* settings, std::string* error) {
  std::istringstream lines(text);
  int number = 0;
  for (std::string line; std::getline(lines, line);) {
    // Counted before blank lines are skipped, so the number in an error matches the line in the
    // file.
    ++number;
    line = line.substr(0, line.find('#'));
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    std::string why;
    if (!ParseLine(line, settings, &why)) {
      *error = "line " + std::to_string(number) + ": " + why;
      return false;
    }
  }
  return true;
}

bool LoadSafeBoxConfig(const std::string& path, SafeBoxSettings* settings, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = "cannot read the safe-box file " + path;
    return false;
  }
  // The extra parentheses keep this from being parsed as a function declaration.
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (ParseSafeBoxConfig(text, settings, error)) return true;
  *error = path + " " + *error;
  return false;
}

}  // namespace testserver
