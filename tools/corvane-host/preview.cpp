#include "preview.h"

#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "commands/compose_firewall_commands.h"
#include "commands/firewall_api_changes.h"
#include "lists/comma_text.h"
#include "report/reason_words.h"
#include "report/refusal_words.h"
#include "report/warning_words.h"
#include "run_time_execute.h"
#include "settings/advanced_options.h"
#include "settings/ascii_case.h"
#include "settings/backslash_folding.h"
#include "settings/checked_fields.h"
#include "settings/code_checks.h"
#include "settings/firewall_settings.h"
#include "settings/group_call.h"
#include "settings/option_keywords.h"
#include "settings/profile_list.h"
#include "settings/quoted.h"
#include "settings/setting_codes.h"
#include "settings/setting_table.h"
#include "settings/settings_warnings.h"
#include "uSharedDLL/expand_variables.h"

namespace corvane::host {
namespace {

std::string ScopeMeaning(const StringList& settings) {
  const bool advanced = UsesAdvancedFirewall(settings);
  switch (ScopeOf(settings)) {
    case ScopeClause::kAll: return advanced ? "scope ALL (remoteip=any)" : "scope ALL";
    case ScopeClause::kSubnet:
      return advanced ? "scope SUBNET (remoteip=localsubnet)" : "scope SUBNET";
    case ScopeClause::kCustom:
      return advanced ? "scope CUSTOM, remoteip from Addresses"
                      : "scope CUSTOM, addresses from Addresses";
    case ScopeClause::kCustomWithoutAddresses: break;
  }
  return advanced ? "custom scope, but Addresses is empty: no remoteip clause"
                  : "custom scope, but Addresses is empty: no address clause";
}

std::string ProfileMeaning(const StringList& settings) {
  const std::string& code = settings[kProfile];
  if (!UsesAdvancedFirewall(settings)) return "profile " + std::string(ProfileKeyword(code));
  const std::string value = AdvancedProfileValue(code);
  if (value.empty()) return "CURRENT: the profiles active when the call runs, read then";
  if (value == kAnyProfile) return "profile=any (domain, private and public)";
  if (value.find(',') != std::string::npos || value == kProfileWords[2]) {
    return "profile=" + value + " (these profiles only)";
  }
  return "profile=" + value;
}

std::string ProtocolMeaning(const StringList& settings) {
  const std::string_view keyword = ProtocolKeyword(settings[kProtocol]);
  if (UsesAdvancedFirewall(settings) && keyword == "ALL")
    return "protocol TCP and UDP, a rule each";
  return "protocol " + std::string(keyword);
}

// What a code field means, for the fields that carry a code.
std::string CodeFieldMeaning(const StringList& settings, std::size_t field) {
  const std::string& code = settings[field];
  switch (field) {
    case kAction:
      if (UsesFirewallApi(settings) && code != action_code::kAdd) {
        return std::string(CodeMeaning(*CodeTableOf(kAction, true, true), code)) +
               (IsGroupCall(settings) ? ", for a group" : "");
      }
      return code == action_code::kAdd ? "add" : "delete (only \"0\" adds)";
    case kRuleKind:
      return code == rule_kind_code::kProgram ? "program exception"
                                              : "port exception (\"0\" is program)";
    case kProtocol: return ProtocolMeaning(settings);
    case kScope: return ScopeMeaning(settings);
    case kProfile: return ProfileMeaning(settings);
    case kInterface:
      if (UsesFirewallApi(settings)) {
        return "the firewall's API (the advanced firewall's rules, in-process, no netsh)";
      }
      return code == interface_code::kAdvancedFirewall
                 ? "advanced firewall (netsh advfirewall firewall rules)"
                 : "netsh firewall (only \"1\" selects the advanced firewall)";
    default: return {};
  }
}

// An expansion that stopped, in its refusal's words; "does not settle" is
// those of a loop and of a text still changing.
std::string StoppedExpansion(ExpansionStop stop, std::size_t field, const std::string& text,
                             std::optional<OptionKey> option, std::string_view settles) {
  const Refusal refusal = ExpansionRefusal(stop, field, text, option);
  if (refusal.kind == RefusalKind::kExpansionLoops ||
      refusal.kind == RefusalKind::kExpansionNeverSettles) {
    return std::string(settles) + "-> does not settle";
  }
  return "refused: " + RefusalText(refusal);
}

std::string PaddedName(std::size_t field) {
  std::string name(FieldName(field));
  name.resize(12, ' ');
  return name;
}

std::string FieldLine(const StringList& settings, std::size_t field,
                      const VariableIndex& variables) {
  std::string line =
      "  " + std::to_string(field) + " " + PaddedName(field) + Quoted(settings[field]);
  // A refused code or option shows its reason in its own row.
  const std::optional<Refusal> refusal = UsesAdvancedFirewall(settings)
                                             ? AdvancedFieldProblem(settings, field)
                                             : OptionWithoutInterfaceProblem(settings, field);
  if (refusal) return line + "  refused: " + RefusalText(*refusal) + "\n";
  if (!FieldIsUsed(settings, field)) return line + "  (not used by these commands)\n";
  if (FieldIsExpanded(field)) {
    // What the command carries: folded; the plain expansion too where the
    // folding changed it.
    ExpansionStop stop = ExpansionStop::kNeverSettles;
    const std::optional<std::string> expanded = ExpandVariables(settings[field], variables, &stop);
    if (!expanded) {
      return line + "  " + StoppedExpansion(stop, field, settings[field], std::nullopt, "") + "\n";
    }
    const std::string carried = field == kProgramPath
                                    ? FoldProgramPath(*expanded, variables.Encoding())
                                    : FoldBackslashes(*expanded, variables.Encoding());
    line += "  -> " + Quoted(carried);
    if (carried != *expanded) line += "  (expanded " + Quoted(*expanded) + ", then \\\\ -> \\)";
    return line + "\n";
  }
  return line + "  " + CodeFieldMeaning(settings, field) + "\n";
}

// What a keyword option means on each add.
std::string KeywordMeaning(OptionKey key, const std::string& written) {
  const std::string clause = std::string(OptionKeyName(key)) + "=" + written + " on each add";
  switch (key) {
    case OptionKey::kAction:
      return clause + (written == "block" ? ": the rule blocks what it matches"
                                          : ": the rule allows what it matches (the default)");
    case OptionKey::kEnable:
      return clause + (written == "no" ? ": the rule is added disabled" : " (the default)");
    case OptionKey::kEdge:
      return clause + (written == "no"    ? ": no traffic through edge devices (NAT traversal)"
                       : written == "yes" ? ": traffic through edge devices (NAT traversal) too"
                                          : ": edge traversal as the program or the user says");
    case OptionKey::kInterfaceType:
      return clause + (written == "any" ? ": every interface type" : ": those interfaces only");
    default: return clause;
  }
}

// What an option means to the advanced firewall, from its record.
std::string OptionMeaning(const StringList& settings, const OptionRecord& record,
                          const VariableIndex& variables) {
  if (!record.key) return "not an option: refused";
  if (record.problem) return "refused: " + RefusalText(*record.problem);
  const OptionKey key = *record.key;
  const std::string name(OptionKeyName(key));
  if (key == OptionKey::kDir) {
    return EqualsIgnoringAsciiCase(record.value, "out") ? "dir=out: outbound rules, deletes too"
                                                        : "dir=in: inbound rules (the default)";
  }
  if (key == OptionKey::kIcmp) {
    return "protocol=" + KeywordOptionValue(key, record.value).value_or(std::string()) +
           " on every command, deletes too: one rule, no ports";
  }
  if (key == OptionKey::kFallback) {
    return "fallback=netsh: when the firewall's API cannot list the rules, before any change, "
           "the same call through netsh";
  }
  if (key == OptionKey::kGroup && IsGroupCall(settings)) {
    ExpansionStop stop = ExpansionStop::kNeverSettles;
    const std::optional<std::string> expanded = ExpandVariables(record.value, variables, &stop);
    if (!expanded) return StoppedExpansion(stop, record.field, record.value, key, name + " ");
    return "group " + Quoted(FoldBackslashes(*expanded, variables.Encoding())) +
           ": the call acts on its rules";
  }
  if (!IsAdd(settings)) {
    return name + ": a delete ignores it" + (OptionIsExpanded(key) ? " (not expanded)" : "");
  }
  if (!OptionIsExpanded(key)) {
    return KeywordMeaning(key, KeywordOptionValue(key, record.value).value_or(std::string()));
  }
  ExpansionStop stop = ExpansionStop::kNeverSettles;
  const std::optional<std::string> expanded = ExpandVariables(record.value, variables, &stop);
  if (!expanded) return StoppedExpansion(stop, record.field, record.value, key, name + " ");
  const std::string carried = FoldBackslashes(*expanded, variables.Encoding());
  if (key == OptionKey::kRemotePort) return "remoteport=" + carried + " on each add";
  if (key == OptionKey::kDescription && carried.empty()) {
    return "description -> \"\": no description clause";
  }
  return name + "=" + Quoted(carried) + " on each add";
}

// A field after the tenth with the advanced firewall: ignored when empty,
// else an option (or a refusal).
std::string OptionLine(const StringList& settings, std::size_t field,
                       const std::vector<OptionRecord>& records, const VariableIndex& variables) {
  std::string line = "  " + std::to_string(field) + " " + std::string("option").append(6, ' ') +
                     Quoted(settings[field]) + "  ";
  for (const OptionRecord& record : records) {
    if (record.field == field) return line + OptionMeaning(settings, record, variables) + "\n";
  }
  return line + "(empty: ignored)\n";
}

void DescribeFields(const StringList& settings, const VariableIndex& variables, std::string& out) {
  out += "Settings (" + std::to_string(settings.size()) + " fields read):\n";
  if (settings.size() < kRequiredFieldCount) {
    for (std::size_t field = 0; field < settings.size(); ++field) {
      out += "  " + std::to_string(field) + " " + std::string(FieldName(field)) + " " +
             Quoted(settings[field]) + "\n";
    }
    return;
  }
  const std::vector<OptionRecord> records = ReadAdvancedOptions(settings);
  const bool icmp =
      FindOption(records, OptionKey::kIcmp) != nullptr && !IsProgramException(settings);
  for (std::size_t field = 0; field < kRequiredFieldCount; ++field) {
    if (icmp && (field == kPort || field == kProtocol)) {
      out += "  " + std::to_string(field) + " " + PaddedName(field) + Quoted(settings[field]) +
             "  (not used: icmp gives the protocol)\n";
      continue;
    }
    out += FieldLine(settings, field, variables);
  }
  if (settings.size() > kInterface) {
    out += FieldLine(settings, kInterface, variables);
  } else {
    out += "  " + std::to_string(kInterface) + " " + PaddedName(kInterface) +
           "(not given)  netsh firewall\n";
  }
  for (std::size_t extra = kKnownFieldCount; extra < settings.size(); ++extra) {
    if (UsesAdvancedFirewall(settings)) {
      out += OptionLine(settings, extra, records, variables);
    } else {
      const std::optional<Refusal> refusal = OptionWithoutInterfaceProblem(settings, extra);
      out += "  " + std::to_string(extra) + " (extra)      " + Quoted(settings[extra]) +
             (refusal ? "  refused: " + RefusalText(*refusal) + "\n" : "  not read\n");
    }
  }
}

// Accepted, but probably not what was meant: the texts that the call's report
// gives as warning lines.
void AppendWarnings(const std::vector<SettingsWarning>& warnings, std::string& out) {
  if (warnings.empty()) return;
  out += "Warnings:\n";
  for (const SettingsWarning& warning : warnings) out += "  " + WarningText(warning) + "\n";
}

// netsh's commands, in order, and whose exit codes count.
void DescribeCommands(const FirewallCommands& composed, std::string& out) {
  const std::size_t count = composed.commands.size();
  out += count == 1 ? "Command:\n" : "Commands, run in this order:\n";
  for (std::size_t i = 0; i < count; ++i) {
    out += composed.commands[i].command_line + "\n";
  }
  std::size_t adds = 0;
  for (const FirewallCommand& command : composed.commands) adds += command.exit_code_counts;
  out += "Exit codes: ";
  if (adds == 0) {
    out += "not read: deleting what is not there is no failure";
  } else if (adds == count) {
    out += "read: a non-zero exit code gives status 4";
  } else {
    out += "an add's is read (non-zero gives status 4 and runs nothing further); a delete's is not";
  }
  out += "\n";
}

// Interface 2's calls for a group, and what each does.
void DescribeApiGroup(const StringList& settings, const CheckedFields& fields, std::string& out) {
  const FirewallApiGroup group = FirewallApiGroupOf(settings, fields, kAllActiveProfiles);
  if (SwitchesGroup(settings)) {
    const bool enable = settings[kAction] == action_code::kEnableGroup;
    out += std::string("api: ") + (enable ? "enable " : "disable ") + group.words + "\n";
    out +=
        "Rules: every rule of the group, as the firewall stores its name, whose profiles meet "
        "these (EnableRuleGroup, then IsRuleGroupEnabled to see it took); status 5 when the "
        "group has none there\n";
    return;
  }
  if (settings[kAction] == action_code::kExists) {
    out += "api: count " + group.words + "\n";
    out += "Rules: counted and named, nothing changed; status 0 for one at least, 5 for none\n";
    return;
  }
  out += "api: delete " + group.words + "\n";
  out +=
      "Rules: every rule of the group (its name in any letter case), each set aside, then "
      "removed; none is status 0 with a warning\n";
}

// Interface 2: the same rules' changes through the firewall's API, in the
// words the call's report gives them.
void DescribeApiChanges(const StringList& settings, const CheckedFields& fields, std::string& out) {
  out += "Through the firewall's API, in-process (no netsh, no process), each rule's words:\n";
  if (IsGroupCall(settings)) {
    DescribeApiGroup(settings, fields, out);
  } else {
    const std::vector<FirewallApiChange> changes =
        FirewallApiChanges(settings, fields, kAllActiveProfiles);
    for (const FirewallApiChange& change : changes) {
      out += "api: " + change.delete_words + "\n";
      if (change.rule) out += "api: " + change.add_words + "\n";
    }
    if (settings[kAction] == action_code::kExists) {
      out +=
          "Rules: those a delete matches, counted and named, nothing changed; status 0 for "
          "one at least, 5 for none\n";
    } else {
      out += IsAdd(settings) ? "Old rules: those a delete matches are set aside, and removed once "
                               "every add succeeded\n"
                             : "Old rules: each one a delete matches is set aside, then removed\n";
    }
  }
  out +=
      "Steps: each is reported; a failed one gives status 4 and loses no rule (a failed add "
      "is undone); an API that cannot be reached gives status 2, nothing changed\n";
  if (fields.Option(OptionKey::kFallback) == fallback_word::kNetsh) {
    out +=
        "Fallback: when the API cannot be reached or cannot list the rules, before any change, "
        "these netsh commands run instead:\n";
  }
}

// The reasons a call of these settings may end for, as its report's last
// line and Corvane::Why give them (a refusal's is "refused", shown above).
void DescribeReasons(const StringList& settings, std::string& out) {
  using enum CallReason;
  std::vector<CallReason> reasons = {kDone};
  const bool api = UsesFirewallApi(settings);
  if (NeedsActiveProfiles(settings)) {
    reasons.insert(reasons.end(), {kProfilesUnreadable, kNoActiveProfile});
  }
  if (!api) {
    reasons.insert(reasons.end(), {kNotStarted, kNetshFailed});
  } else if (IsAdd(settings)) {
    reasons.insert(reasons.end(),
                   {kApiUnreachable, kCannotList, kAddUndone, kNotUndone, kDuplicateLeft});
  } else {
    reasons.insert(reasons.end(), {kApiUnreachable, kCannotList, kNotRemoved});
  }
  if (api || NeedsActiveProfiles(settings)) {
    reasons.insert(reasons.end(), {kServiceStopped, kAccessDenied});
  }
  reasons.push_back(kInternal);
  out += "Reasons it may end for:";
  for (std::size_t i = 0; i < reasons.size(); ++i) {
    out += (i == 0 ? " " : ", ") + std::string(ReasonWord(reasons[i]));
  }
  out += "\n";
}

}  // namespace

int Preview(const std::string& settings_text, const std::string& variables_text,
            TextEncoding encoding, std::string& out) {
  // A UTF-8 call reads neither text unless both are UTF-8: the same refusal.
  for (const auto& [what, text] :
       {std::pair{"variables", &variables_text}, std::pair{"settings", &settings_text}}) {
    const std::optional<Refusal> problem = Utf8Problem(encoding, what, text->c_str());
    if (problem) {
      out += "Refused, nothing would run: " + RefusalText(*problem) + "\n";
      return 1;
    }
  }
  const StringList settings = ReadCommaText(settings_text.c_str(), encoding);
  const StringList variables = ReadCommaText(variables_text.c_str(), encoding);
  const VariableIndex index(variables, encoding);

  const std::size_t pairs = variables.size() / 2;
  out += "Variables: " + std::to_string(pairs) + (pairs == 1 ? " pair" : " pairs");
  if (variables.size() % 2 != 0) out += ", and the unpaired name " + Quoted(variables.back());
  out += "\n";
  DescribeFields(settings, index, out);

  CheckedFields fields;
  const FirewallCommands composed =
      ComposeFirewallCommands(settings, index, kAllActiveProfiles, &fields);
  if (composed.Refused()) {
    out += "Refused, nothing would run: " + RefusalText(*composed.refusal) + "\n";
    return 1;
  }
  if (UsesFirewallApi(settings)) {
    DescribeApiChanges(settings, fields, out);
    if (fields.Option(OptionKey::kFallback) == fallback_word::kNetsh) {
      DescribeCommands(composed, out);
    }
  } else {
    DescribeCommands(composed, out);
  }
  if (NeedsActiveProfiles(settings)) {
    out += "Profiles: shown as " + std::string(kAllActiveProfiles) +
           "; the call reads the profiles active when it runs (status 4 when they cannot be"
           " read, and then nothing runs)\n";
  }
  DescribeReasons(settings, out);
  AppendWarnings(FindSettingsWarnings(settings, fields, index), out);
  return 0;
}

}  // namespace corvane::host
