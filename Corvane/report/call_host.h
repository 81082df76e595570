#pragma once

#include <cstdint>

// Who made the executing call, for the words of its records: the setup
// engine's authors write fields ("field 10"), the NSIS plug-in's write
// switches ("/ICMP").
namespace corvane {

enum class CallHost : std::uint8_t {
  kEngine,  // the engine's export and corvane-host: fields
  kNsis,    // the NSIS plug-in: its switches
};

}  // namespace corvane
