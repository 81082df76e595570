#pragma once

#include <string>
#include <vector>

namespace corvane {

// Splits a command line into arguments the way the Windows C runtime does,
// so the POSIX stand-in and the tests see what a Windows program would:
//   a "b c" d\"e "f""g" h\\"i j"  gives  a | b c | d"e | f"g | h\i j
// Blanks (space, tab) separate arguments outside quotes; 2n backslashes
// before a quote give n and the quote opens or closes; 2n+1 give n and a
// literal quote; inside quotes a doubled quote is one literal quote;
// backslashes not before a quote are literal.
std::vector<std::string> SplitCommandLine(const std::string& command_line);

}  // namespace corvane
