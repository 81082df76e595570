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
};

inline constexpr std::size_t kOptionKeyCount = 10;

}  // namespace corvane
