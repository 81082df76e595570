#pragma once

#include <string>

#include "lists/text_encoding.h"
#include "platform/com_apartment.h"
#include "system_calls.h"

namespace corvane {

// The operating system's own calls, for the plug-in's hosts in the product
// (the engine's export and the NSIS plug-in): tests and tools bring systems
// of their own. The encoding is the call's: it says how the command and the
// report's lines are handed to the system. The active profiles and the rule
// store share the call's COM apartment, which ends with the object.
class RealSystem final : public SystemCalls {
 public:
  explicit RealSystem(TextEncoding encoding) : encoding_(encoding) {}

  ProcessExit Start(const std::string& command_line) override;
  ActiveProfilesReading ActiveProfiles() override;
  FirewallOpening OpenFirewall() override;
  FirewallStateReading FirewallState() override;
  UtcTime CallTime() noexcept override;
  std::uint32_t ProcessId() noexcept override;
  std::uint32_t RandomPart() noexcept override;
  bool ProcessRuns(std::uint32_t process_id) noexcept override;
  // Where reports go: the debugger's output and CORVANE_LOG.
  void Publish(const CallReport& report) noexcept override;

 private:
  const TextEncoding encoding_;
  CallApartment apartment_;
};

}  // namespace corvane
