#include "firewall_api_query.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <string>

#include "firewall_api_read.h"
#include "lists/joined_text.h"

namespace corvane {
namespace {

std::string Count(std::size_t count) {
  return Joined({std::to_string(count), count == 1 ? " rule" : " rules"});
}

// The rules `picks` chooses, each named; what the count makes of the status.
CallStatus Counted(FirewallRules& rules, CallReport& report, std::string_view words,
                   const std::function<bool(const StoredRule&)>& picks, std::size_t& matched) {
  matched = 0;
  const std::optional<std::vector<StoredRule>> stored = ReadForCall(rules, report);
  if (!stored) return CallStatus::kChangeFailed;
  for (const StoredRule& rule : *stored) {
    if (!picks(rule)) continue;
    ++matched;
    report.Api(Joined({"match: ", StoredRuleWords(rule)}));
  }
  report.Api(Joined({words, ": ", Count(matched)}));
  return matched > 0 ? CallStatus::kDone : CallStatus::kNoSuchRule;
}

}  // namespace

CallStatus CountThroughApi(const std::vector<FirewallApiChange>& changes, FirewallRules& rules,
                           CallReport& report, std::size_t& matched) {
  std::string words;
  for (const FirewallApiChange& change : changes) {
    if (!words.empty()) words += "; ";
    words += change.delete_words;
  }
  const TextEncoding encoding = report.Encoding();
  return Counted(
      rules, report, words,
      [&](const StoredRule& rule) {
        return std::any_of(changes.begin(), changes.end(), [&](const FirewallApiChange& change) {
          return MatchesRule(change.match, rule, encoding);
        });
      },
      matched);
}

CallStatus CountGroupThroughApi(const FirewallApiGroup& group, FirewallRules& rules,
                                CallReport& report, std::size_t& matched) {
  const TextEncoding encoding = report.Encoding();
  return Counted(
      rules, report, group.words,
      [&](const StoredRule& rule) { return InGroup(group.group, rule, encoding); }, matched);
}

}  // namespace corvane
