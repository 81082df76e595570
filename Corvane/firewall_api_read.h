#pragma once

#include <optional>
#include <vector>

#include "platform/firewall_rules.h"
#include "report/call_report.h"

namespace corvane {

// Every rule of the store, for a call that asks about rules or acts on a
// group: "api: read the firewall's rules: 12 rules after 0 ms"; or nothing,
// when they cannot be read, and then the report says which step failed and
// that nothing was changed.
std::optional<std::vector<StoredRule>> ReadForCall(FirewallRules& rules, CallReport& report);

}  // namespace corvane
