#pragma once

#include <string>
#include <vector>

namespace corvane::host {

enum class HostMode { kRun, kPreview, kHelp };

struct HostOptions {
  HostMode mode = HostMode::kRun;
  std::string settings;
  std::string variables;
  std::string dll;  // empty: the plug-in beside the tool
};

// Exit codes of the tool: 0 to 3 are the plug-in's status in run mode (in
// preview: 0 a command would run, 1 refused); these are the tool's own.
inline constexpr int kExitUsage = 64;
inline constexpr int kExitPluginNotLoaded = 65;

// Reads the command line (without the program name). On a mistake, returns
// false and says why in `error`.
bool ParseHostOptions(const std::vector<std::string>& arguments, HostOptions& options,
                      std::string& error);

}  // namespace corvane::host
