#include "firewall_api_read.h"

#include <string>

#include "lists/joined_text.h"

namespace corvane {

std::optional<std::vector<StoredRule>> ReadForCall(FirewallRules& rules, CallReport& report) {
  std::vector<StoredRule> stored;
  // Every rule's properties: such a call picks its rules by their group or
  // counts them, not by a name alone.
  const FirewallStep step = rules.ReadRules(stored, [](std::string_view /*name*/) { return true; });
  if (!step.Succeeded()) {
    report.ApiStep("read the firewall's rules", step);
    report.EndsFor(CallReason::kCannotList);
    report.Api(
        Joined({"nothing was changed: the firewall's rules cannot be read, so the rules "
                "asked for cannot be found",
                step.failure.code == kNotImplementedResult
                    ? " (this firewall cannot list its rules, as Wine's cannot)"
                    : ""}));
    return std::nullopt;
  }
  report.Api(Joined({"read the firewall's rules: ", std::to_string(stored.size()),
                     stored.size() == 1 ? " rule" : " rules", " after ",
                     std::to_string(step.elapsed_ms), " ms"}));
  return stored;
}

}  // namespace corvane
