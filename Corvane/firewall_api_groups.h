#pragma once

#include "call_status.h"
#include "commands/firewall_api_changes.h"
#include "platform/firewall_rules.h"
#include "platform/utc_time.h"
#include "report/call_report.h"
#include "system_calls.h"

// The calls for a group of rules through the firewall's API.
namespace corvane {

// Action 1 with an empty RuleName: every rule of the group (see InGroup)
// set aside and removed as a delete removes its rules (DeleteThroughApi),
// each named in the report by its name, direction and program. No rule is
// success, with a warning.
CallStatus RemoveGroupThroughApi(const FirewallApiGroup& group, FirewallRules& rules,
                                 SystemCalls& system, const UtcTime& called_at, CallReport& report);

// Action 3 (`enable`) or 4: INetFwPolicy2::EnableRuleGroup for the group on
// its profiles, then IsRuleGroupEnabled to see that it took. The rules are
// read first: kNoSuchRule, nothing changed, when the group has none on those
// profiles; kChangeFailed when they cannot be read, when the switch fails,
// or when the firewall then says the group is not as asked.
CallStatus SwitchGroupThroughApi(const FirewallApiGroup& group, bool enable, FirewallRules& rules,
                                 CallReport& report);

}  // namespace corvane
