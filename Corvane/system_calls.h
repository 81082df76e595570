#pragma once

#include <cstdint>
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
  // Whose Interface 2 set-aside rules are whose (see commands/set_aside_name.h):
  // the process the call runs in, a random part of the call's own, and
  // whether another process runs. Unless a system says so, every other
  // process runs, so that no other call's set-aside rule is ever touched.
  virtual std::uint32_t ProcessId() noexcept { return 0; }
  virtual std::uint32_t RandomPart() noexcept { return 0; }
  virtual bool ProcessRuns(std::uint32_t /*process_id*/) noexcept { return true; }
  // Where the call's report goes; nowhere unless a system says so.
  virtual void Publish(const CallReport& /*report*/) noexcept {}

 protected:
  ~SystemCalls() = default;
};

}  // namespace corvane
