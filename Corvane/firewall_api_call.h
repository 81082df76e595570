#pragma once

#include <vector>

#include "call_status.h"
#include "commands/firewall_api_changes.h"
#include "platform/firewall_rules.h"
#include "platform/utc_time.h"
#include "report/call_report.h"

namespace corvane {

// Makes Interface 2's changes in the open rule store, each step reported
// ("api: ..." lines), so that nothing the store held is ever lost:
//   An add reads the rules, sets each old match aside under a name unique
//   to the call, adds every new rule under its real name, and only then
//   removes the old ones by their unique names. A failed set-aside or add is
//   undone (the added rules set aside and removed, the old ones renamed
//   back): the store is as it was. A failed removal renames that old rule
//   back: it stays beside the new one. After the adds, group policy or a
//   blocked inbound profile is warned of.
//   A delete sets each match aside and removes it; one that cannot be
//   removed is renamed back and named in the report.
// A rule is never removed by its real name: Remove takes every rule of a
// name, other programs' same-named rules among them.
// Returns kDone, or kChangeFailed when a step failed.
CallStatus ChangeThroughApi(const std::vector<FirewallApiChange>& changes, FirewallRules& rules,
                            const UtcTime& called_at, CallReport& report);

}  // namespace corvane
