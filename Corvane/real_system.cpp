#include "real_system.h"

#include "platform/report_sink.h"

namespace corvane {

ProcessExit RealSystem::Start(const std::string& command_line) {
  return RunHidden(command_line, encoding_);
}

ActiveProfilesReading RealSystem::ActiveProfiles() { return ReadActiveProfiles(); }

FirewallOpening RealSystem::OpenFirewall() { return OpenFirewallRules(encoding_); }

FirewallStateReading RealSystem::FirewallState() { return ReadFirewallState(); }

UtcTime RealSystem::CallTime() noexcept { return CurrentUtcTime(); }

void RealSystem::Publish(const CallReport& report) noexcept {
  PublishReport(report.Lines(), report.Block(), encoding_);
}

}  // namespace corvane
