#include "state_report.h"

#include <string>
#include <vector>

#include "firewall_state_call.h"
#include "platform/active_profiles.h"
#include "platform/firewall_state.h"
#include "platform/utc_time.h"
#include "report/call_report.h"

namespace corvane::host {
namespace {

// The firewall as this process reaches it; the report kept to be printed.
// It starts nothing: a reading has no command.
class StateSystem final : public SystemCalls {
 public:
  ProcessExit Start(const std::string& /*command_line*/) override { return {}; }
  ActiveProfilesReading ActiveProfiles() override { return ReadActiveProfiles(apartment_); }
  FirewallStateReading FirewallState() override { return ReadFirewallState(apartment_); }
  UtcTime CallTime() noexcept override { return CurrentUtcTime(); }
  void Publish(const CallReport& report) noexcept override {
    try {
      lines_ = report.Lines();
    } catch (...) {
      lines_.clear();
    }
  }
  const std::vector<std::string>& Lines() const { return lines_; }

 private:
  CallApartment apartment_;
  std::vector<std::string> lines_;
};

std::string Listed(const std::string& list) { return list.empty() ? "none" : list; }

}  // namespace

int PrintFirewallState(TextEncoding encoding, std::FILE* out) {
  StateSystem system;
  const StateCall state = ReadStateCall(system, encoding);
  if (state.status == CallStatus::kDone) {
    std::fprintf(out, "Firewall on: %s\n", Listed(state.enabled).c_str());
    std::fprintf(out, "Active profiles: %s\n", Listed(state.active).c_str());
    std::fprintf(out, "Group policy overrides local rules: %s\n",
                 state.policy_overrides ? "1" : "0");
  }
  std::fprintf(out, "Status %u: %s\n", static_cast<unsigned>(state.status),
               std::string(StateStatusMeaning(state.status)).c_str());
  for (const std::string& line : system.Lines()) std::fprintf(out, "%s\n", line.c_str());
  std::fflush(out);
  return static_cast<int>(state.status);
}

}  // namespace corvane::host
