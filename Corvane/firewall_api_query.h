#pragma once

#include <cstddef>
#include <vector>

#include "call_status.h"
#include "commands/firewall_api_changes.h"
#include "platform/firewall_rules.h"
#include "report/call_report.h"

// Action 2 through the firewall's API: does the rule exist. Nothing in the
// store changes; the report names each match ("api: match: name=...").
namespace corvane {

// The stored rules that a delete of the same settings would remove, each
// counted once: kDone when there is one at least, kNoSuchRule when there is
// none, kChangeFailed when the rules cannot be read. `matched` gets their
// number (0 unless they were read).
CallStatus CountThroughApi(const std::vector<FirewallApiChange>& changes, FirewallRules& rules,
                           CallReport& report, std::size_t& matched);

// The same for every rule of a group (an empty RuleName and group=).
CallStatus CountGroupThroughApi(const FirewallApiGroup& group, FirewallRules& rules,
                                CallReport& report, std::size_t& matched);

}  // namespace corvane
