#include "firewall_api_call.h"

#include <algorithm>
#include <string>

#include "settings/quoted.h"

namespace corvane {
namespace {

// NET_FW_MODIFY_STATE: what keeps a local rule from taking effect.
constexpr std::int32_t kGroupPolicyOverrides = 1;
constexpr std::int32_t kInboundBlocked = 2;

std::string RuleCount(std::size_t count) {
  return std::to_string(count) + (count == 1 ? " rule" : " rules");
}

// Names no rule of the store has, in any letter case (Remove ignores case):
// "<stem> 1", "<stem> 2", ...
class UniqueNames {
 public:
  UniqueNames(std::string stem, TextEncoding encoding)
      : stem_(std::move(stem)), encoding_(encoding) {}

  void Take(const std::vector<StoredRule>& rules) {
    for (const StoredRule& rule : rules) {
      if (rule.name) taken_.push_back(UpperCase(encoding_, *rule.name));
    }
  }

  std::string Next() {
    while (true) {
      std::string name = stem_ + " " + std::to_string(++count_);
      const std::string upper = UpperCase(encoding_, name);
      if (std::find(taken_.begin(), taken_.end(), upper) == taken_.end()) {
        taken_.push_back(upper);
        return name;
      }
    }
  }

 private:
  std::string stem_;
  TextEncoding encoding_;
  std::vector<std::string> taken_;
  std::size_t count_ = 0;
};

// A rule under a name of the call's own, until it is removed or named back.
struct SetAside {
  std::string original;
  std::string unique;
  std::string words;  // name="Web" dir=in protocol=TCP localport=80
};

class ApiCall {
 public:
  ApiCall(FirewallRules& rules, CallReport& report, std::string stem)
      : rules_(rules), report_(report), names_(std::move(stem), report.Encoding()) {}

  // Reads the store; false when it cannot be read, which the report says.
  bool Read(std::string_view why) {
    stored_.clear();
    const FirewallStep step = rules_.ReadRules(stored_);
    if (!step.Succeeded()) {
      report_.ApiStep(why, step);
      read_failure_ = step.failure;
      return false;
    }
    names_.Take(stored_);
    report_.Api(std::string(why) + ": " + RuleCount(stored_.size()) + " after " +
                std::to_string(step.elapsed_ms) + " ms");
    return true;
  }

  // The indices of the stored rules that each change's match picks out; a
  // rule picked out twice counts for the first change alone.
  std::vector<std::vector<std::size_t>> Matches(const std::vector<FirewallApiChange>& changes,
                                                std::size_t count) const {
    std::vector<std::vector<std::size_t>> matches(count);
    std::vector<bool> taken(stored_.size(), false);
    for (std::size_t change = 0; change < count; ++change) {
      for (std::size_t index = 0; index < stored_.size(); ++index) {
        if (taken[index] ||
            !MatchesRule(changes[change].match, stored_[index], report_.Encoding())) {
          continue;
        }
        taken[index] = true;
        matches[change].push_back(index);
      }
    }
    return matches;
  }

  // Renames the stored rule to a unique name; nothing when that failed.
  std::optional<SetAside> PutAside(std::size_t index, std::string_view what,
                                   std::string_view words) {
    SetAside aside{*stored_[index].name, names_.Next(), std::string(words)};
    const FirewallStep step = rules_.RenameStored(index, aside.unique);
    report_.ApiStep("set aside " + std::string(what) + aside.words + " as " + Quoted(aside.unique),
                    step);
    if (!step.Succeeded()) return std::nullopt;
    return aside;
  }

  bool NameBack(const SetAside& aside) {
    const FirewallStep step = rules_.RenameNamed(aside.unique, aside.original);
    report_.ApiStep("rename " + Quoted(aside.unique) + " back to " + Quoted(aside.original), step);
    return step.Succeeded();
  }

  bool Remove(const SetAside& aside, std::string_view what) {
    const FirewallStep step = rules_.Remove(aside.unique);
    report_.ApiStep("remove " + std::string(what) + aside.words, step);
    return step.Succeeded();
  }

  FirewallRules& Rules() { return rules_; }
  CallReport& Report() { return report_; }
  const FailedCall& ReadFailure() const { return read_failure_; }

 private:
  FirewallRules& rules_;
  CallReport& report_;
  UniqueNames names_;
  std::vector<StoredRule> stored_;
  FailedCall read_failure_{};
};

constexpr std::string_view kReadRules = "read the firewall's rules";
constexpr std::string_view kOldRule = "the old rule ";

// Why nothing was changed: the store could not be listed.
CallStatus Unreadable(CallReport& report, const FailedCall& failure) {
  report.Api(std::string("nothing was changed: the firewall's rules cannot be read, so the rules "
                         "to replace or delete cannot be found") +
             (failure.code == kNotImplementedResult
                  ? " (this firewall cannot list its rules, as Wine's cannot)"
                  : ""));
  return CallStatus::kChangeFailed;
}

std::vector<std::vector<std::size_t>> ReportedMatches(
    ApiCall& call, const std::vector<FirewallApiChange>& changes) {
  std::vector<std::vector<std::size_t>> matches = call.Matches(changes, changes.size());
  for (std::size_t change = 0; change < changes.size(); ++change) {
    call.Report().Api(changes[change].delete_words + ": " + RuleCount(matches[change].size()));
  }
  return matches;
}

// Puts the old rules back under their names; what stays aside is left.
void NameBack(ApiCall& call, const std::vector<SetAside>& old, std::vector<std::string>& left) {
  for (auto aside = old.rbegin(); aside != old.rend(); ++aside) {
    if (!call.NameBack(*aside)) {
      left.push_back("the old rule " + aside->words + " is named " + Quoted(aside->unique));
    }
  }
}

// Takes out the rules the call added, changes [0, last] (the failed add's
// included, should it have added anything), found under their real names,
// which only this call's rules have now.
void TakeOutAdded(ApiCall& call, const std::vector<FirewallApiChange>& changes, std::size_t last,
                  std::size_t added, std::vector<std::string>& left) {
  if (!call.Read("read the firewall's rules again")) {
    for (std::size_t change = 0; change < added; ++change) {
      left.push_back("the added rule " + std::string(RuleWords(changes[change])));
    }
    return;
  }
  const std::vector<std::vector<std::size_t>> matches = call.Matches(changes, last + 1);
  for (std::size_t change = 0; change <= last; ++change) {
    if (change < added && matches[change].empty()) {
      left.push_back("the added rule " + std::string(RuleWords(changes[change])) +
                     " (not found to take out)");
    }
    for (const std::size_t index : matches[change]) {
      const std::string words(RuleWords(changes[change]));
      const std::optional<SetAside> aside = call.PutAside(index, "the added rule ", words);
      if (!aside || !call.Remove(*aside, "the added rule ")) {
        left.push_back("the added rule " + words +
                       (aside ? " is named " + Quoted(aside->unique) : std::string()));
      }
    }
  }
}

CallStatus Undone(CallReport& report, const std::vector<std::string>& left) {
  if (left.empty()) {
    report.Api("nothing was changed: the firewall holds the rules it held before the call");
    return CallStatus::kChangeFailed;
  }
  std::string text = "not undone: ";
  for (std::size_t i = 0; i < left.size(); ++i) text += (i == 0 ? "" : "; ") + left[i];
  report.Api(text);
  return CallStatus::kChangeFailed;
}

void WarnOfPolicy(FirewallRules& rules, const std::vector<FirewallApiChange>& changes,
                  CallReport& report) {
  const std::optional<std::int32_t> state = rules.LocalPolicyModifyState();
  if (!state) return;
  const bool inbound = std::any_of(changes.begin(), changes.end(),
                                   [](const auto& change) { return change.match.direction == 1; });
  if (*state == kGroupPolicyOverrides) {
    report.Warning(
        "the rule was added but takes no effect on the active profiles: group policy overrides "
        "local rules there (ask the machine's administrator for a policy rule)");
  } else if (*state == kInboundBlocked && inbound) {
    report.Warning(
        "the rule was added but takes no effect on the active profiles: they block inbound "
        "connections regardless of rules (\"Block all incoming connections\" is set)");
  }
}

CallStatus Add(const std::vector<FirewallApiChange>& changes, ApiCall& call) {
  if (!call.Read(kReadRules)) return Unreadable(call.Report(), call.ReadFailure());
  const std::vector<std::vector<std::size_t>> matches = ReportedMatches(call, changes);
  std::vector<SetAside> old;
  std::vector<std::string> left;
  for (std::size_t change = 0; change < changes.size(); ++change) {
    for (const std::size_t index : matches[change]) {
      std::optional<SetAside> aside = call.PutAside(index, kOldRule, RuleWords(changes[change]));
      if (!aside) {
        NameBack(call, old, left);
        return Undone(call.Report(), left);
      }
      old.push_back(std::move(*aside));
    }
  }
  for (std::size_t change = 0; change < changes.size(); ++change) {
    const FirewallStep step = call.Rules().Add(*changes[change].rule);
    call.Report().ApiStep(changes[change].add_words, step);
    if (!step.Succeeded()) {
      TakeOutAdded(call, changes, change, change, left);
      NameBack(call, old, left);
      return Undone(call.Report(), left);
    }
  }
  std::vector<std::string> duplicates;
  for (const SetAside& aside : old) {
    if (call.Remove(aside, kOldRule)) continue;
    duplicates.push_back(call.NameBack(aside) ? aside.words
                                              : aside.words + " named " + Quoted(aside.unique));
  }
  WarnOfPolicy(call.Rules(), changes, call.Report());
  if (duplicates.empty()) return CallStatus::kDone;
  std::string text = "nothing was lost, but a duplicate remains beside the new rule: ";
  for (std::size_t i = 0; i < duplicates.size(); ++i) {
    text += (i == 0 ? "the old rule " : "; the old rule ") + duplicates[i];
  }
  call.Report().Api(text);
  return CallStatus::kChangeFailed;
}

CallStatus Delete(const std::vector<FirewallApiChange>& changes, ApiCall& call) {
  if (!call.Read(kReadRules)) return Unreadable(call.Report(), call.ReadFailure());
  const std::vector<std::vector<std::size_t>> matches = ReportedMatches(call, changes);
  std::vector<std::string> left;
  std::vector<SetAside> aside;
  for (std::size_t change = 0; change < changes.size(); ++change) {
    for (const std::size_t index : matches[change]) {
      std::optional<SetAside> set = call.PutAside(index, "the rule ", RuleWords(changes[change]));
      if (set) {
        aside.push_back(std::move(*set));
      } else {
        left.push_back(std::string(RuleWords(changes[change])));
      }
    }
  }
  for (const SetAside& rule : aside) {
    if (call.Remove(rule, "the rule ")) continue;
    left.push_back(call.NameBack(rule) ? rule.words : rule.words + " named " + Quoted(rule.unique));
  }
  if (left.empty()) return CallStatus::kDone;
  std::string text = "remains: ";
  for (std::size_t i = 0; i < left.size(); ++i) {
    text += (i == 0 ? "the rule " : "; the rule ") + left[i];
  }
  call.Report().Api(text);
  return CallStatus::kChangeFailed;
}

}  // namespace

CallStatus ChangeThroughApi(const std::vector<FirewallApiChange>& changes, FirewallRules& rules,
                            const UtcTime& called_at, CallReport& report) {
  const bool add = !changes.empty() && changes.front().rule.has_value();
  ApiCall call(rules, report,
               std::string(add ? "Corvane replacing " : "Corvane removing ") + IsoTime(called_at));
  return add ? Add(changes, call) : Delete(changes, call);
}

}  // namespace corvane
