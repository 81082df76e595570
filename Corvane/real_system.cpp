#include "real_system.h"

#include "platform/process_identity.h"
#include "platform/report_sink.h"

namespace corvane {

ProcessExit RealSystem::Start(const std::string& command_line) {
  // netsh needs no apartment: one the call initialised is not held over its
  // starts.
  apartment_.Leave();
  return RunHidden(command_line, encoding_);
}

ActiveProfilesReading RealSystem::ActiveProfiles() { return ReadActiveProfiles(apartment_); }

FirewallOpening RealSystem::OpenFirewall() { return OpenFirewallRules(encoding_, apartment_); }

FirewallStateReading RealSystem::FirewallState() { return ReadFirewallState(apartment_); }

UtcTime RealSystem::CallTime() noexcept { return CurrentUtcTime(); }

std::uint32_t RealSystem::ProcessId() noexcept { return CurrentProcessId(); }

std::uint32_t RealSystem::RandomPart() noexcept { return RandomCallPart(); }

bool RealSystem::ProcessRuns(std::uint32_t process_id) noexcept {
  return corvane::ProcessRuns(process_id);
}

void RealSystem::Publish(const CallReport& report) noexcept {
  PublishReport(report.Lines(), report.Block(), encoding_);
}

}  // namespace corvane
