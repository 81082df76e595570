#include "firewall_api_call.h"

#include <algorithm>
#include <string>

#include "lists/joined_text.h"

namespace corvane {
namespace {

// NET_FW_MODIFY_STATE: what keeps a local rule from taking effect.
constexpr std::int32_t kGroupPolicyOverrides = 1;
constexpr std::int32_t kInboundBlocked = 2;

constexpr std::string_view kOldRule = "the old rule ";
constexpr std::string_view kAddedRule = "the added rule ";
constexpr std::string_view kRule = "the rule ";

std::string RuleCount(std::size_t count) {
  return Joined({std::to_string(count), count == 1 ? " rule" : " rules"});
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
      std::string name = Joined({stem_, " ", std::to_string(++count_)});
      std::string upper = UpperCase(encoding_, name);
      if (std::find(taken_.begin(), taken_.end(), upper) == taken_.end()) {
        taken_.push_back(std::move(upper));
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
  std::string_view words;  // name="Web" dir=in protocol=TCP localport=80
};

// A stored rule that a change's match picks out.
struct Match {
  std::size_t change;
  std::size_t index;  // in the last read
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
    report_.Api(Joined(
        {why, ": ", RuleCount(stored_.size()), " after ", std::to_string(step.elapsed_ms), " ms"}));
    return true;
  }

  // The stored rules that the changes [0, count) pick out, by change; a rule
  // picked out twice counts for the first change alone.
  std::vector<Match> Matches(const std::vector<FirewallApiChange>& changes,
                             std::size_t count) const {
    std::vector<Match> matches;
    std::vector<bool> taken(stored_.size(), false);
    for (std::size_t change = 0; change < count; ++change) {
      for (std::size_t index = 0; index < stored_.size(); ++index) {
        if (taken[index] ||
            !MatchesRule(changes[change].match, stored_[index], report_.Encoding())) {
          continue;
        }
        taken[index] = true;
        matches.push_back({change, index});
      }
    }
    return matches;
  }

  // Renames the stored rule to a unique name; nothing when that failed.
  std::optional<SetAside> PutAside(std::size_t index, std::string_view what,
                                   std::string_view words) {
    // Everything that allocates comes before the rename, so that a rename
    // that took place is always handed back to be undone.
    SetAside aside{*stored_[index].name, names_.Next(), words};
    const std::string line = Joined({"set aside ", what, words, " as \"", aside.unique, "\""});
    const FirewallStep step = rules_.RenameStored(index, aside.unique);
    report_.ApiStep(line, step);
    if (!step.Succeeded()) return std::nullopt;
    return aside;
  }

  bool NameBack(const SetAside& aside) {
    const FirewallStep step = rules_.RenameNamed(aside.unique, aside.original);
    report_.ApiStep(Joined({"rename \"", aside.unique, "\" back to \"", aside.original, "\""}),
                    step);
    return step.Succeeded();
  }

  bool Remove(const SetAside& aside, std::string_view what) {
    const FirewallStep step = rules_.Remove(aside.unique);
    report_.ApiStep(Joined({"remove ", what, aside.words}), step);
    return step.Succeeded();
  }

  FirewallRules& Rules() { return rules_; }
  CallReport& Report() { return report_; }
  const std::vector<StoredRule>& Stored() const { return stored_; }
  const FailedCall& ReadFailure() const { return read_failure_; }

 private:
  FirewallRules& rules_;
  CallReport& report_;
  UniqueNames names_;
  std::vector<StoredRule> stored_;
  FailedCall read_failure_{};
};

// What is left where a step failed: "the old rule name=... is named ...".
std::string Left(std::string_view what, const SetAside& aside, bool named_back) {
  return named_back ? Joined({what, aside.words})
                    : Joined({what, aside.words, " is named \"", aside.unique, "\""});
}

// The report's last api line: `lead`, then the rules left, "; " between.
CallStatus Failed(CallReport& report, std::string_view lead, const std::vector<std::string>& left) {
  std::string text(lead);
  for (std::size_t i = 0; i < left.size(); ++i) {
    if (i > 0) text += "; ";
    text += left[i];
  }
  report.Api(text);
  return CallStatus::kChangeFailed;
}

// Why nothing was changed: the store could not be listed.
CallStatus Unreadable(CallReport& report, const FailedCall& failure) {
  const bool not_implemented = failure.code == kNotImplementedResult;
  return Failed(
      report,
      Joined({"nothing was changed: the firewall's rules cannot be read, so the rules "
              "to replace or delete cannot be found",
              not_implemented ? " (this firewall cannot list its rules, as Wine's cannot)" : ""}),
      {});
}

std::vector<Match> ReportedMatches(ApiCall& call, const std::vector<FirewallApiChange>& changes) {
  std::vector<Match> matches = call.Matches(changes, changes.size());
  for (std::size_t change = 0; change < changes.size(); ++change) {
    const auto count = std::count_if(matches.begin(), matches.end(),
                                     [&](const Match& match) { return match.change == change; });
    call.Report().Api(
        Joined({changes[change].delete_words, ": ", RuleCount(static_cast<std::size_t>(count))}));
  }
  return matches;
}

// Puts the old rules back under their names; what stays aside is left.
void NameBack(ApiCall& call, const std::vector<SetAside>& old, std::vector<std::string>& left) {
  for (auto aside = old.rbegin(); aside != old.rend(); ++aside) {
    if (!call.NameBack(*aside)) left.push_back(Left(kOldRule, *aside, false));
  }
}

// Takes out the rules the call added, changes [0, last] (the failed add's
// included, should it have added anything), found under their real names,
// which only this call's rules have now.
void TakeOutAdded(ApiCall& call, const std::vector<FirewallApiChange>& changes, std::size_t last,
                  std::vector<std::string>& left) {
  if (!call.Read("read the firewall's rules again")) {
    for (std::size_t change = 0; change < last; ++change) {
      left.push_back(Joined({kAddedRule, RuleWords(changes[change])}));
    }
    return;
  }
  const std::vector<Match> matches = call.Matches(changes, last + 1);
  for (std::size_t change = 0; change < last; ++change) {
    if (std::none_of(matches.begin(), matches.end(),
                     [&](const Match& match) { return match.change == change; })) {
      left.push_back(Joined({kAddedRule, RuleWords(changes[change]), " (not found to take out)"}));
    }
  }
  for (const Match& match : matches) {
    const std::string_view words = RuleWords(changes[match.change]);
    const std::optional<SetAside> aside = call.PutAside(match.index, kAddedRule, words);
    if (!aside) {
      left.push_back(Joined({kAddedRule, words}));
    } else if (!call.Remove(*aside, kAddedRule)) {
      left.push_back(Left(kAddedRule, *aside, false));
    }
  }
}

CallStatus Undone(CallReport& report, const std::vector<std::string>& left) {
  if (left.empty()) {
    return Failed(report,
                  "nothing was changed: the firewall holds the rules it held before the call", {});
  }
  return Failed(report, "not undone: ", left);
}

void WarnOfPolicy(FirewallRules& rules, const std::vector<FirewallApiChange>& changes,
                  CallReport& report) {
  const std::optional<std::int32_t> state = rules.LocalPolicyModifyState();
  if (!state) return;
  const bool inbound = std::any_of(changes.begin(), changes.end(),
                                   [](const auto& change) { return change.match.direction == 1; });
  const char* why = nullptr;
  if (*state == kGroupPolicyOverrides) {
    why =
        "group policy overrides local rules there (ask the machine's administrator for a "
        "policy rule)";
  } else if (*state == kInboundBlocked && inbound) {
    why =
        "they block inbound connections regardless of rules (\"Block all incoming "
        "connections\" is set)";
  }
  if (why != nullptr) {
    report.Warning(
        Joined({"the rule was added but takes no effect on the active profiles: ", why}));
  }
}

// Where an add's sequence stands, for the undo after an exception (out of
// memory): the old rules set aside, how many adds took place, and whether
// the old rules are being removed, when the new ones stay.
struct AddProgress {
  std::vector<SetAside> old;
  std::size_t added = 0;
  bool removing = false;
};

// Best effort after an exception, which the call then ends with (status 3):
// the rules this call added taken out again unless every add took place, and
// the old rules not yet removed named back.
void UndoAfterException(ApiCall& call, const std::vector<FirewallApiChange>& changes,
                        const AddProgress& progress) noexcept {
  std::vector<std::string> left;
  if (!progress.removing && progress.added > 0) {
    try {
      TakeOutAdded(call, changes, progress.added - 1, left);
    } catch (...) {
      // Nothing more can be done without memory.
    }
  }
  for (auto aside = progress.old.rbegin(); aside != progress.old.rend(); ++aside) {
    try {
      // One already removed is no longer found, and stays removed.
      call.Rules().RenameNamed(aside->unique, aside->original);
    } catch (...) {
      // As above.
    }
  }
}

CallStatus AddInTurn(const std::vector<FirewallApiChange>& changes, ApiCall& call,
                     AddProgress& progress) {
  std::vector<std::string> left;
  const std::vector<Match> matches = ReportedMatches(call, changes);
  // Held before the first rename, so that keeping a set-aside rule allocates
  // nothing.
  progress.old.reserve(matches.size());
  for (const Match& match : matches) {
    std::optional<SetAside> aside =
        call.PutAside(match.index, kOldRule, RuleWords(changes[match.change]));
    if (!aside) {
      NameBack(call, progress.old, left);
      return Undone(call.Report(), left);
    }
    progress.old.push_back(std::move(*aside));
  }
  for (std::size_t change = 0; change < changes.size(); ++change) {
    const FirewallStep step = call.Rules().Add(*changes[change].rule);
    if (step.Succeeded()) ++progress.added;
    call.Report().ApiStep(changes[change].add_words, step);
    if (!step.Succeeded()) {
      TakeOutAdded(call, changes, change, left);
      NameBack(call, progress.old, left);
      return Undone(call.Report(), left);
    }
  }
  progress.removing = true;
  for (const SetAside& aside : progress.old) {
    if (!call.Remove(aside, kOldRule)) left.push_back(Left(kOldRule, aside, call.NameBack(aside)));
  }
  WarnOfPolicy(call.Rules(), changes, call.Report());
  if (left.empty()) return CallStatus::kDone;
  return Failed(call.Report(),
                "nothing was lost, but a duplicate remains beside the new rule: ", left);
}

CallStatus Add(const std::vector<FirewallApiChange>& changes, ApiCall& call) {
  if (!call.Read("read the firewall's rules")) {
    return Unreadable(call.Report(), call.ReadFailure());
  }
  AddProgress progress;
  try {
    return AddInTurn(changes, call, progress);
  } catch (...) {
    UndoAfterException(call, changes, progress);
    throw;
  }
}

// Sets each picked rule aside and removes it; one that cannot be removed
// is named back. Says how many went, and warns when none matched.
CallStatus DeletePicked(const std::vector<RuleToRemove>& picked, ApiCall& call) {
  std::vector<std::string> left;
  AddProgress progress;  // the rules set aside, named back after an exception
  try {
    progress.old.reserve(picked.size());
    for (const RuleToRemove& rule : picked) {
      std::optional<SetAside> set = call.PutAside(rule.index, kRule, rule.words);
      if (set) {
        progress.old.push_back(std::move(*set));
      } else {
        left.push_back(Joined({kRule, rule.words}));
      }
    }
    std::size_t removed = 0;
    for (const SetAside& rule : progress.old) {
      if (call.Remove(rule, kRule)) {
        ++removed;
      } else {
        left.push_back(Left(kRule, rule, call.NameBack(rule)));
      }
    }
    call.Report().Api(Joined({"removed ", RuleCount(removed)}));
  } catch (...) {
    UndoAfterException(call, {}, progress);
    throw;
  }
  if (picked.empty()) {
    // An uninstall must not fail for a rule that someone removed already.
    call.Report().Warning("no rule matched, so none was removed; the firewall is as it was");
  }
  if (left.empty()) return CallStatus::kDone;
  return Failed(call.Report(), "remains: ", left);
}

CallStatus Delete(const RulePicker& pick, ApiCall& call) {
  if (!call.Read("read the firewall's rules")) {
    return Unreadable(call.Report(), call.ReadFailure());
  }
  return DeletePicked(pick(call.Stored(), call.Report()), call);
}

CallStatus Delete(const std::vector<FirewallApiChange>& changes, ApiCall& call) {
  if (!call.Read("read the firewall's rules")) {
    return Unreadable(call.Report(), call.ReadFailure());
  }
  std::vector<RuleToRemove> picked;
  for (const Match& match : ReportedMatches(call, changes)) {
    picked.push_back({match.index, std::string(RuleWords(changes[match.change]))});
  }
  return DeletePicked(picked, call);
}

}  // namespace

CallStatus ChangeThroughApi(const std::vector<FirewallApiChange>& changes, FirewallRules& rules,
                            const UtcTime& called_at, CallReport& report) {
  const bool add = !changes.empty() && changes.front().rule.has_value();
  ApiCall call(rules, report,
               Joined({add ? "Corvane replacing " : "Corvane removing ", IsoTime(called_at)}));
  return add ? Add(changes, call) : Delete(changes, call);
}

CallStatus DeleteThroughApi(const RulePicker& pick, FirewallRules& rules, const UtcTime& called_at,
                            CallReport& report) {
  ApiCall call(rules, report, Joined({"Corvane removing ", IsoTime(called_at)}));
  return Delete(pick, call);
}

}  // namespace corvane
