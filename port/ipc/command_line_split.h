// Internal to port/: a Windows command line taken apart into an argument vector, so a
// program is started without any shell reading its text.
#pragma once

#include <string>
#include <vector>

namespace port::detail {

// The C run-time's rules: arguments are separated by blanks and tabs; "..." groups text
// with blanks; 2n backslashes before a quote give n backslashes and the quote delimits,
// 2n+1 give n backslashes and a literal quote; other backslashes are literal; "" inside
// a quoted part is a literal quote. The first argument (the program) is special: it runs
// to the next quote when it starts with one, else to the first blank, and backslashes in
// it are plain characters.
std::vector<std::string> SplitCommandLine(const std::string& line);

}  // namespace port::detail
