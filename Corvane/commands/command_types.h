#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "settings/refusal.h"

namespace corvane {

// CreateProcessA takes at most 32,767 characters, the zero included (bytes
// of an ANSI command); CreateProcessW as many UTF-16 units, which a UTF-8
// call's command is counted in.
inline constexpr std::size_t kMaxCommandLength = 32766;

struct FirewallCommand {
  std::string command_line;
  // Whether a non-zero exit code means that the change failed. Only adds
  // count: deleting a rule that is not there must not fail an uninstall.
  bool exit_code_counts = false;

  bool operator==(const FirewallCommand&) const = default;
};

struct FirewallCommands {
  std::vector<FirewallCommand> commands;  // in the order they run; empty when refused
  std::optional<Refusal> refusal;         // why the settings are refused

  bool Refused() const { return refusal.has_value(); }
};

}  // namespace corvane
