#include "firewall_api_groups.h"

#include <optional>
#include <string>
#include <vector>

#include "firewall_api_call.h"
#include "firewall_api_read.h"
#include "lists/joined_text.h"

namespace corvane {
namespace {

std::string Count(std::size_t count) {
  return Joined({std::to_string(count), count == 1 ? " rule" : " rules"});
}

// The firewall's own answer that it knows no such group, though rules of
// that name were read: it compares as it stores them.
CallStatus NoSuchGroup(CallReport& report) {
  report.Api(
      "the firewall knows no such group (S_FALSE): nothing was changed; a group is named as the "
      "firewall stores it");
  return CallStatus::kNoSuchRule;
}

}  // namespace

CallStatus RemoveGroupThroughApi(const FirewallApiGroup& group, FirewallRules& rules,
                                 SystemCalls& system, const UtcTime& called_at,
                                 CallReport& report) {
  return DeleteThroughApi(
      [&group](const std::vector<StoredRule>& stored, CallReport& lines) {
        std::vector<RuleToRemove> picked;
        for (std::size_t index = 0; index < stored.size(); ++index) {
          if (InGroup(group.group, stored[index], lines.Encoding())) {
            picked.push_back({index, StoredRuleWords(stored[index])});
          }
        }
        lines.Api(Joined({"delete ", group.words, ": ", Count(picked.size())}));
        return picked;
      },
      rules, system, called_at, report);
}

CallStatus SwitchGroupThroughApi(const FirewallApiGroup& group, bool enable, FirewallRules& rules,
                                 CallReport& report) {
  const std::optional<std::vector<StoredRule>> stored = ReadForCall(rules, report);
  if (!stored) return CallStatus::kChangeFailed;
  std::size_t in_group = 0;
  std::size_t on_profiles = 0;
  for (const StoredRule& rule : *stored) {
    if (!InGroup(group.group, rule, report.Encoding())) continue;
    ++in_group;
    if (MeetsProfiles(rule, group.profiles)) ++on_profiles;
  }
  const std::string_view verb = enable ? "enable " : "disable ";
  report.Api(Joined(
      {verb, group.words, ": ", Count(on_profiles), " (", Count(in_group), " in the group)"}));
  if (on_profiles == 0) {
    // Windows' groups are named as stored: another spelling of the same
    // resource is another text.
    report.Api(
        "nothing was changed: no rule of the group applies to those profiles (a group is "
        "named as the firewall stores it, e.g. @FirewallAPI.dll,-28502)");
    return CallStatus::kNoSuchRule;
  }
  const FirewallStep switched = rules.EnableRuleGroup(group.profiles, group.group, enable);
  report.ApiStep(Joined({enable ? "EnableRuleGroup " : "DisableRuleGroup ", group.words}),
                 switched);
  if (switched.failure.code == kNoSuchGroupResult) return NoSuchGroup(report);
  if (!switched.Succeeded()) return CallStatus::kChangeFailed;
  bool enabled = !enable;
  const FirewallStep asked = rules.IsRuleGroupEnabled(group.profiles, group.group, enabled);
  report.ApiStep(Joined({"IsRuleGroupEnabled ", group.words}), asked);
  if (asked.failure.code == kNoSuchGroupResult) return NoSuchGroup(report);
  if (!asked.Succeeded()) return CallStatus::kChangeFailed;
  if (enabled != enable) {
    report.Api(enable ? "the firewall says the group is still not enabled on every rule"
                      : "the firewall says the group is still enabled on every rule");
    return CallStatus::kChangeFailed;
  }
  return CallStatus::kDone;
}

}  // namespace corvane
