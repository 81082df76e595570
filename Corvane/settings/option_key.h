#pragma once

#include <cstddef>

namespace corvane {

// The advanced firewall's options, in the order the key names are listed.
enum class OptionKey {
  kDir,
  kDescription,
  kService,
  kRemotePort,
  kAction,
  kEdge,
  kLocalIp,
  kInterfaceType,
  kEnable,
  kIcmp,
  kGroup,     // Interface 2 alone: netsh cannot set a rule's group
  kFallback,  // Interface 2 alone: netsh when the API cannot list the rules
};

inline constexpr std::size_t kOptionKeyCount = 12;

}  // namespace corvane
