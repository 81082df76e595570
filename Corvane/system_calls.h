#pragma once

#include <string>

#include "platform/active_profiles.h"
#include "platform/firewall_rules.h"
#include "platform/firewall_state.h"
#include "platform/run_hidden.h"
#include "platform/utc_time.h"
#include "report/call_report.h"

namespace corvane {

// What the executing call asks of the system: the operating system's own
// calls in the DLL (wired in its export); recorders in tests and fuzzers,
// which keep what they record in themselves.
class SystemCalls {
 public:
  // As RunHidden: runs the command hidden and waits for its end.
  virtual ProcessExit Start(const std::string& command_line) = 0;
  // As ReadActiveProfiles.
  virtual ActiveProfilesReading ActiveProfiles() = 0;
  // As OpenFirewallRules, for Interface 2: the firewall's own rule store.
  // None unless a system says so: opening fails as on a machine without the
  // firewall's API.
  virtual FirewallOpening OpenFirewall() {
    return {nullptr, {"CoCreateInstance NetFwPolicy2", kNotImplementedResult, ErrorKind::kResult}};
  }
  // As ReadFirewallState. Unless a system says so the firewall cannot say,
  // as on a machine without the firewall's API.
  virtual FirewallStateReading FirewallState() {
    return {std::nullopt,
            {"CoCreateInstance NetFwPolicy2", kNotImplementedResult, ErrorKind::kResult}};
  }
  // When the call began, for its report.
  virtual UtcTime CallTime() noexcept { return {}; }
  // Where the call's report goes; nowhere unless a system says so.
  virtual void Publish(const CallReport& /*report*/) noexcept {}

 protected:
  ~SystemCalls() = default;
};

}  // namespace corvane
