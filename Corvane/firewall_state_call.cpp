#include "firewall_state_call.h"

#include "report/call_report.h"
#include "settings/firewall_settings.h"

namespace corvane {

StateCall ReadStateCall(SystemCalls& system, TextEncoding encoding) noexcept {
  CallReport report(encoding);
  report.CallForState(system.CallTime());
  StateCall call;
  try {
    const FirewallStateReading reading = system.FirewallState();
    if (reading.state) {
      call.enabled = ActiveProfileList(reading.state->enabled);
      call.active = ActiveProfileList(reading.state->active);
      call.policy_overrides = reading.state->policy_overrides;
    }
    report.State(reading, call.enabled, call.active);
    call.status = reading.state ? CallStatus::kDone : CallStatus::kChangeFailed;
  } catch (...) {
    call = {};
  }
  report.StateStatus(call.status);
  system.Publish(report);
  return call;
}

}  // namespace corvane
