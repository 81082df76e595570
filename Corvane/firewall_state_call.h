#pragma once

#include <string>

#include "call_status.h"
#include "lists/text_encoding.h"
#include "system_calls.h"

namespace corvane {

// What a reading of the firewall's state gives its host (Corvane::State,
// corvane-host --state): the profiles whose firewall is on and the active
// ones, as profile word lists in netsh's order ("domain,private,public";
// empty for none), and whether group policy overrides local rules.
struct StateCall {
  // 0, or 4 when the firewall could not say (the lists then empty), or 3.
  CallStatus status = CallStatus::kInternalFailure;
  std::string enabled;
  std::string active;
  bool policy_overrides = false;
};

// Reads the state through system.FirewallState and reports it as a call of
// its own ("call state at ...", its "state:" lines, the status and reason
// lines) to system.Publish, in `encoding`. Changes nothing.
StateCall ReadStateCall(SystemCalls& system, TextEncoding encoding) noexcept;

}  // namespace corvane
