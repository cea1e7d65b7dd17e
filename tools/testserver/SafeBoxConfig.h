// The safe-box accounts file. One account a line; '#' starts a comment:
//
//   *    balance=100000 password=12345678   # every user not listed
//   5001 balance=250000                     # no protection password
//
// A listed user starts from balance 0 and no password, not from the * line.
// balance is 0 ... 2147483647; password is 8 to 16 digits, or empty for none. A password is
// reduced to what the answer check needs as it is read, and never appears in an error.
#pragma once

#include <string>

#include "tools/testserver/SafeBox.h"

namespace testserver {

// Adds the accounts of `text` to `settings`; false with `error` (naming the line) on a
// malformed line.
bool ParseSafeBoxConfig(const std::string& text, SafeBoxSettings* settings, std::string* error);
// The same for a file; false also when it cannot be read.
bool LoadSafeBoxConfig(const std::string& path, SafeBoxSettings* settings, std::string* error);

}  // namespace testserver
