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
  kGroup,  // Interface 2 alone: netsh cannot set a rule's group
};

inline constexpr std::size_t kOptionKeyCount = 11;

}  // namespace corvane
