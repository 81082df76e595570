#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "call_status.h"
#include "commands/firewall_api_changes.h"
#include "platform/firewall_rules.h"
#include "platform/utc_time.h"
#include "report/call_report.h"
#include "system_calls.h"

namespace corvane {

// Makes Interface 2's changes in the open rule store, each step reported
// ("api: ..." lines), so that nothing the store held is ever lost:
//   An add reads the rules, sets each old match aside under a name unique
//   to the call (commands/set_aside_name.h), adds every new rule under its
//   real name, and only then removes the old ones by their unique names. A
//   failed set-aside or add is undone (the added rules set aside and
//   removed, the old ones renamed back): the store is as it was. A failed
//   removal renames that old rule back: it stays beside the new one. After
//   the adds, group policy or a blocked inbound profile is warned of.
//   A delete sets each match aside and removes it; one that cannot be
//   removed is renamed back and named in the report.
// A rule is never removed by its real name: how many of several same-named
// rules Remove takes is not documented, and other programs' may be among
// them. A rule that a call of an ended process left under its set-aside name
// (the setup ended between the rename and the removal) is an old match of
// every later add or delete of that rule, by its original name and the same
// properties; one of a process that still runs (another setup at this
// moment) is that call's own, and left alone. `system` says which process
// this one is, the random part of its names, and whether another runs.
// Returns kDone, or kChangeFailed when a step failed.
CallStatus ChangeThroughApi(const std::vector<FirewallApiChange>& changes, FirewallRules& rules,
                            SystemCalls& system, const UtcTime& called_at, CallReport& report);

// A stored rule for a delete to remove, and the words that name it in the
// report: name="Web" dir=in program="C:\Acme\web.exe".
struct RuleToRemove {
  std::size_t index;  // in the rules the picker was given
  std::string words;
  // The original name of a rule that an ended call left set aside, which
  // its new set-aside name keeps; nothing for a rule under its own name.
  std::optional<std::string> original = std::nullopt;
};
// Which of the rules as read a delete removes; it may add lines to the
// report.
using RulePicker =
    std::function<std::vector<RuleToRemove>(const std::vector<StoredRule>&, CallReport&)>;

// The delete of ChangeThroughApi for the rules `pick` chooses: the store
// read, each rule set aside and removed, one that cannot be removed named
// back; the number removed reported, and a warning when none was picked
// (status 0 all the same). kDone, or kChangeFailed when a step failed.
CallStatus DeleteThroughApi(const RulePicker& pick, FirewallRules& rules, SystemCalls& system,
                            const UtcTime& called_at, CallReport& report);

}  // namespace corvane
