#include "firewall_api_call.h"

#include <algorithm>
#include <string>

#include "commands/set_aside_name.h"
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

// Names no rule of the store has, in any letter case (Remove ignores case),
// one count after another: SetAsideName's.
class UniqueNames {
 public:
  UniqueNames(SetAsideKind kind, SetAsideOwner owner, TextEncoding encoding)
      : kind_(kind), owner_(std::move(owner)), encoding_(encoding) {}

  void Take(const std::vector<StoredRule>& rules) {
    for (const StoredRule& rule : rules) {
      if (rule.name) taken_.push_back(UpperCase(encoding_, *rule.name));
    }
  }

  std::string Next(std::string_view original) {
    while (true) {
      std::string name = SetAsideName(kind_, owner_, ++count_, original);
      std::string upper = UpperCase(encoding_, name);
      if (std::find(taken_.begin(), taken_.end(), upper) == taken_.end()) {
        taken_.push_back(std::move(upper));
        return name;
      }
    }
  }

  const SetAsideOwner& Owner() const { return owner_; }

 private:
  SetAsideKind kind_;
  SetAsideOwner owner_;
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
  // Under the name an ended call set it aside under: its original name is
  // the one its new set-aside name keeps, so that however often setups end,
  // a later call still knows it.
  std::optional<std::string> original;
};

class ApiCall {
 public:
  ApiCall(FirewallRules& rules, SystemCalls& system, CallReport& report, SetAsideKind kind,
          SetAsideOwner owner, const std::vector<FirewallApiChange>& changes)
      : rules_(rules),
        system_(system),
        report_(report),
        names_(kind, std::move(owner), report.Encoding()) {
    for (const FirewallApiChange& change : changes) {
      wanted_.push_back(UpperCase(report.Encoding(), change.match.name));
    }
  }

  // Reads the store, the properties only of rules a change's name may match
  // (as MatchesRule compares names), under that name or set aside under it;
  // false when it cannot be read, which the report says.
  bool Read(std::string_view why) {
    stored_.clear();
    const FirewallStep step =
        rules_.ReadRules(stored_, [&](std::string_view name) { return Wanted(name); });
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
  // picked out twice counts for the first change alone. With `leftovers`,
  // also the rules that a call since ended set aside (its setup ended before
  // it removed them or named them back), by their original names and the
  // same properties; those of a call that may still run are left to it.
  std::vector<Match> Matches(const std::vector<FirewallApiChange>& changes, std::size_t count,
                             bool leftovers) const {
    std::vector<Match> matches;
    std::vector<bool> taken(stored_.size(), false);
    for (std::size_t change = 0; change < count; ++change) {
      for (std::size_t index = 0; index < stored_.size(); ++index) {
        // A rule read by its name alone has a name that no change wanted.
        if (taken[index] || !stored_[index].properties_read) continue;
        std::optional<std::string> original;
        if (!MatchesRule(changes[change].match, stored_[index], report_.Encoding())) {
          if (!leftovers) continue;
          original = EndedCallsOriginal(changes[change].match, stored_[index]);
          if (!original) continue;
        }
        taken[index] = true;
        matches.push_back({change, index, std::move(original)});
      }
    }
    return matches;
  }

  // Renames the stored rule to a unique name; nothing when that failed.
  std::optional<SetAside> PutAside(const Match& match, std::string_view what,
                                   std::string_view words) {
    const std::string& name = *stored_[match.index].name;
    // Everything that allocates comes before the rename, so that a rename
    // that took place is always handed back to be undone.
    SetAside aside{name, names_.Next(match.original ? *match.original : name), words};
    const std::string line = Joined({"set aside ", what, words, " as \"", aside.unique, "\""});
    const FirewallStep step = rules_.RenameStored(match.index, aside.unique);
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
  // The original name of a rule under a set-aside name whose original name
  // and properties the match picks out, of another process that no longer
  // runs; nothing for any other rule. A rule of this process (another
  // call's, or this one's) is never one: this process runs.
  std::optional<std::string> EndedCallsOriginal(const RuleMatch& match,
                                                const StoredRule& stored) const {
    if (!stored.name) return std::nullopt;
    std::optional<SetAsideOrigin> origin = ReadSetAsideName(*stored.name);
    if (!origin || origin->process_id == names_.Owner().process_id) return std::nullopt;
    StoredRule as_it_was = stored;
    as_it_was.name = origin->original;
    if (!MatchesRule(match, as_it_was, report_.Encoding()) ||
        system_.ProcessRuns(origin->process_id)) {
      return std::nullopt;
    }
    return std::move(origin->original);
  }

  // Whether a stored rule's name is one a change names, or a set-aside name
  // that keeps one; every rule's, when no change names one (a call that
  // picks rules by their group).
  bool Wanted(std::string_view name) const {
    if (wanted_.empty()) return true;
    const auto named = [&](std::string_view text) {
      return std::find(wanted_.begin(), wanted_.end(), UpperCase(report_.Encoding(), text)) !=
             wanted_.end();
    };
    if (named(name)) return true;
    const std::optional<SetAsideOrigin> origin = ReadSetAsideName(name);
    return origin && named(origin->original);
  }

  FirewallRules& rules_;
  SystemCalls& system_;
  CallReport& report_;
  UniqueNames names_;
  std::vector<std::string> wanted_;  // upper case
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
  report.EndsFor(CallReason::kCannotList);
  return Failed(
      report,
      Joined({"nothing was changed: the firewall's rules cannot be read, so the rules "
              "to replace or delete cannot be found",
              not_implemented ? " (this firewall cannot list its rules, as Wine's cannot)" : ""}),
      {});
}

std::vector<Match> ReportedMatches(ApiCall& call, const std::vector<FirewallApiChange>& changes) {
  std::vector<Match> matches = call.Matches(changes, changes.size(), true);
  for (std::size_t change = 0; change < changes.size(); ++change) {
    const auto count = std::count_if(matches.begin(), matches.end(),
                                     [&](const Match& match) { return match.change == change; });
    call.Report().Api(
        Joined({changes[change].delete_words, ": ", RuleCount(static_cast<std::size_t>(count))}));
  }
  return matches;
}

// Where an add's or a delete's sequence stands, for the undo after an
// exception (out of memory): the old rules set aside, how many adds took
// place, the added rules that taking them out set aside, and how far the
// sequence got. Every container is reserved before the renames it keeps, so
// that keeping a set-aside rule allocates nothing.
struct Progress {
  std::vector<SetAside> old;
  std::size_t added = 0;
  std::vector<SetAside> added_aside;
  bool taken_out = false;    // the added rules were taken out, as far as they could be
  bool naming_back = false;  // an old rule may have its name back
  bool removing = false;     // every add took place (a delete has none): the new rules stay
};

// Puts the old rules back under their names; what stays aside is left.
void NameBack(ApiCall& call, Progress& progress, std::vector<std::string>& left) {
  progress.naming_back = true;
  for (auto aside = progress.old.rbegin(); aside != progress.old.rend(); ++aside) {
    if (!call.NameBack(*aside)) left.push_back(Left(kOldRule, *aside, false));
  }
}

// Takes out the rules the call added, changes [0, last] (the failed add's
// included, should it have added anything), found under their real names,
// which only this call's rules have now: the old ones are all still aside.
void TakeOutAdded(ApiCall& call, const std::vector<FirewallApiChange>& changes, std::size_t last,
                  Progress& progress, std::vector<std::string>& left) {
  if (!call.Read("read the firewall's rules again")) {
    for (std::size_t change = 0; change < last; ++change) {
      left.push_back(Joined({kAddedRule, RuleWords(changes[change])}));
    }
    progress.taken_out = true;
    return;
  }
  const std::vector<Match> matches = call.Matches(changes, last + 1, false);
  for (std::size_t change = 0; change < last; ++change) {
    if (std::none_of(matches.begin(), matches.end(),
                     [&](const Match& match) { return match.change == change; })) {
      left.push_back(Joined({kAddedRule, RuleWords(changes[change]), " (not found to take out)"}));
    }
  }
  progress.added_aside.reserve(matches.size());
  for (const Match& match : matches) {
    const std::string_view words = RuleWords(changes[match.change]);
    std::optional<SetAside> aside = call.PutAside(match, kAddedRule, words);
    if (!aside) {
      left.push_back(Joined({kAddedRule, words}));
      continue;
    }
    progress.added_aside.push_back(std::move(*aside));
    if (!call.Remove(progress.added_aside.back(), kAddedRule)) {
      left.push_back(Left(kAddedRule, progress.added_aside.back(), false));
    }
  }
  progress.taken_out = true;
}

CallStatus Undone(CallReport& report, const std::vector<std::string>& left) {
  report.EndsFor(left.empty() ? CallReason::kAddUndone : CallReason::kNotUndone);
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
  const bool inbound = std::any_of(changes.begin(), changes.end(), [](const auto& change) {
    return change.match.direction == RuleDirection::kIn;
  });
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

// Best effort after an exception, which the call then ends with (status 3):
// the rules this call added taken out again unless every add took place,
// and the old rules not yet removed named back. Taking out goes by the
// added rules' real names only while no old rule can have its own back:
// after that, a match could be an old rule.
void UndoAfterException(ApiCall& call, const std::vector<FirewallApiChange>& changes,
                        Progress& progress) noexcept {
  std::vector<std::string> left;
  if (!progress.removing && progress.added > 0 && !progress.taken_out && !progress.naming_back) {
    try {
      TakeOutAdded(call, changes, progress.added - 1, progress, left);
    } catch (...) {
      // Nothing more can be done without memory.
    }
  }
  if (!progress.removing) {
    for (const SetAside& aside : progress.added_aside) {
      try {
        // Removed already, it is no longer found, and nothing happens.
        call.Rules().Remove(aside.unique);
      } catch (...) {
        // As above.
      }
    }
  }
  for (auto aside = progress.old.rbegin(); aside != progress.old.rend(); ++aside) {
    try {
      // One already removed or named back is no longer found, and stays so.
      call.Rules().RenameNamed(aside->unique, aside->original);
    } catch (...) {
      // As above.
    }
  }
}

CallStatus AddInTurn(const std::vector<FirewallApiChange>& changes, ApiCall& call,
                     Progress& progress) {
  std::vector<std::string> left;
  const std::vector<Match> matches = ReportedMatches(call, changes);
  progress.old.reserve(matches.size());
  for (const Match& match : matches) {
    std::optional<SetAside> aside =
        call.PutAside(match, kOldRule, RuleWords(changes[match.change]));
    if (!aside) {
      NameBack(call, progress, left);
      return Undone(call.Report(), left);
    }
    progress.old.push_back(std::move(*aside));
  }
  for (std::size_t change = 0; change < changes.size(); ++change) {
    const FirewallStep step = call.Rules().Add(*changes[change].rule);
    if (step.Succeeded()) ++progress.added;
    call.Report().ApiStep(changes[change].add_words, step);
    if (!step.Succeeded()) {
      TakeOutAdded(call, changes, change, progress, left);
      NameBack(call, progress, left);
      return Undone(call.Report(), left);
    }
  }
  progress.removing = true;
  for (const SetAside& aside : progress.old) {
    if (!call.Remove(aside, kOldRule)) left.push_back(Left(kOldRule, aside, call.NameBack(aside)));
  }
  WarnOfPolicy(call.Rules(), changes, call.Report());
  if (left.empty()) return CallStatus::kDone;
  call.Report().EndsFor(CallReason::kDuplicateLeft);
  return Failed(call.Report(),
                "nothing was lost, but a duplicate remains beside the new rule: ", left);
}

CallStatus Add(const std::vector<FirewallApiChange>& changes, ApiCall& call) {
  if (!call.Read("read the firewall's rules")) {
    return Unreadable(call.Report(), call.ReadFailure());
  }
  Progress progress;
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
  Progress progress;  // the rules set aside, named back after an exception
  progress.removing = true;
  try {
    progress.old.reserve(picked.size());
    for (const RuleToRemove& rule : picked) {
      std::optional<SetAside> set =
          call.PutAside({0, rule.index, rule.original}, kRule, rule.words);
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
  call.Report().EndsFor(CallReason::kNotRemoved);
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
  for (Match& match : ReportedMatches(call, changes)) {
    picked.push_back(
        {match.index, std::string(RuleWords(changes[match.change])), std::move(match.original)});
  }
  return DeletePicked(picked, call);
}

}  // namespace

CallStatus ChangeThroughApi(const std::vector<FirewallApiChange>& changes, FirewallRules& rules,
                            SystemCalls& system, const UtcTime& called_at, CallReport& report) {
  const bool add = !changes.empty() && changes.front().rule.has_value();
  ApiCall call(rules, system, report, add ? SetAsideKind::kReplacing : SetAsideKind::kRemoving,
               {IsoTime(called_at), system.ProcessId(), system.RandomPart()}, changes);
  return add ? Add(changes, call) : Delete(changes, call);
}

CallStatus DeleteThroughApi(const RulePicker& pick, FirewallRules& rules, SystemCalls& system,
                            const UtcTime& called_at, CallReport& report) {
  // No change names the rules: every rule's properties are read, for the
  // picker to choose from.
  ApiCall call(rules, system, report, SetAsideKind::kRemoving,
               {IsoTime(called_at), system.ProcessId(), system.RandomPart()}, {});
  return Delete(pick, call);
}

}  // namespace corvane
