#pragma once

#include <string>
#include <vector>

namespace corvane::host {

enum class HostMode { kRun, kPreview, kState, kHelp };

struct HostOptions {
  HostMode mode = HostMode::kRun;
  std::string settings;
  std::string variables;
  std::string dll;    // empty: the plug-in beside the tool
  bool utf8 = false;  // every text UTF-8, and RunTimeExecuteUtf8 called
};

// Exit codes of the tool: 0 to 4 are the plug-in's status in run mode (in
// preview: 0 commands would run, 1 refused; with --state: 0, or 4 when the
// firewall cannot say); these are the tool's own.
inline constexpr int kExitUsage = 64;
inline constexpr int kExitPluginNotLoaded = 65;
inline constexpr int kExitNoUtf8Export = 66;  // --utf8 with a plug-in from before that export
inline constexpr int kExitUnexpected = 70;    // an exception escaped the tool itself

// Reads the command line (without the program name). On a mistake, returns
// false and says why in `error`; what was read before it stays in `options`,
// and `utf8` is set by a --utf8 before or after the mistake (so it tells in
// which encoding to say it).
bool ParseHostOptions(const std::vector<std::string>& arguments, HostOptions& options,
                      std::string& error);

}  // namespace corvane::host
