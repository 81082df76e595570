#pragma once

#include <string>
#include <vector>

namespace corvane::test {

// What a program printed (standard output and error together, Windows line
// ends made plain) and its exit code (-1 when it could not be run).
struct CapturedRun {
  int exit_code = -1;
  std::string output;
};

// Runs a program with arguments, each passed as it is, and waits for it.
CapturedRun RunAndCapture(const std::string& program, const std::vector<std::string>& arguments);

}  // namespace corvane::test
