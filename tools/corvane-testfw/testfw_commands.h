#pragma once

#include <string>
#include <vector>

namespace corvane::testfw {

inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;

// What a command printed and how it ended.
struct CommandResult {
  int exit_code = 0;
  std::string out;
  std::string error;
};

// One run of the tool: its arguments (UTF-8, after the program's name).
CommandResult RunTestFirewallCommand(const std::vector<std::string>& arguments);

std::string UsageText();

}  // namespace corvane::testfw
