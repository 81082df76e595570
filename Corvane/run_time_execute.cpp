#include "run_time_execute.h"

#include <cstring>
#include <optional>
#include <string>

#include "commands/compose_firewall_commands.h"
#include "firewall_api_call.h"
#include "firewall_api_groups.h"
#include "firewall_api_query.h"
#include "kept_report.h"
#include "lists/comma_text.h"
#include "report/call_report.h"
#include "settings/firewall_settings.h"
#include "settings/group_call.h"
#include "settings/setting_codes.h"
#include "settings/setting_table.h"
#include "settings/settings_warnings.h"
#include "uSharedDLL/expand_variables.h"

namespace corvane {
namespace {

// The caption of both progress reports.
constexpr const char kProgressCaption[] = "Configure Firewall";

// The variables list as handed back to the engine: written by each executing
// call, copied out by the copy-out calls after it. Empty after load. The
// engine makes its calls one at a time, so it needs no lock.
std::string& VariablesText() {
  static std::string text;
  return text;
}

void ReportProgress(ProgressProc progress, std::int32_t value) {
  if (progress != nullptr) progress(value, kProgressCaption);
}

}  // namespace

// The bytes themselves are not shown; the offset finds them.
std::optional<Refusal> Utf8Problem(TextEncoding encoding, const char* what, const char* text) {
  if (encoding != TextEncoding::kUtf8 || text == nullptr) return std::nullopt;
  const std::optional<Utf8Fault> fault = FindInvalidUtf8(text);
  if (!fault) return std::nullopt;
  Refusal refusal;
  refusal.kind = RefusalKind::kNotUtf8;
  refusal.value = what;
  refusal.part = std::to_string(fault->offset);
  refusal.utf8 = *fault;
  return refusal;
}

namespace {

bool CallsAdvancedFirewall(const StringList& settings) {
  return settings.size() >= kRequiredFieldCount && UsesAdvancedFirewall(settings);
}

// Diagnostics only: whatever happens here, the call goes on as it would.
void ReportWarnings(const StringList& settings, const CheckedFields& fields,
                    const VariableIndex& variables, CallReport& report) noexcept {
  try {
    for (const SettingsWarning& warning : FindSettingsWarnings(settings, fields, variables)) {
      report.Warning(warning);
    }
  } catch (...) {
    // Out of memory: the warnings are lost, not the call.
  }
}

// What the call through the firewall's API hands its host besides the
// status: whether it fell back to netsh, and how many rules an existence
// check found.
struct ApiCallResult {
  bool fell_back = false;
  std::size_t matched = 0;
};

// Whether the rules' failure to be read (or the API's to be reached) is one
// that fallback=netsh gives to netsh: before any change, always.
bool FallsBack(const CheckedFields& fields) {
  return fields.Option(OptionKey::kFallback) == fallback_word::kNetsh;
}

// Whether the store can be listed, for a call that may fall back: read once
// before anything is asked of it; the failed step is reported.
bool Lists(FirewallRules& rules, CallReport& report) {
  std::vector<StoredRule> stored;
  // The names alone: whether the enumeration goes through is all it asks.
  const FirewallStep step =
      rules.ReadRules(stored, [](std::string_view /*name*/) { return false; });
  if (!step.Succeeded()) report.ApiStep("read the firewall's rules", step);
  return step.Succeeded();
}

// Interface 2: the same rules through the firewall's API; no process starts.
CallStatus ConfigureThroughApi(const StringList& settings, const CheckedFields& fields,
                               std::string_view profiles, SystemCalls& system,
                               const UtcTime& called_at, CallReport& report,
                               ApiCallResult& result) {
  FirewallOpening opening = system.OpenFirewall();
  if (!opening.rules) {
    report.ApiOpening(opening.failure);
    if (FallsBack(fields)) {
      report.Api("the firewall's API cannot be reached: falling back to netsh");
      result.fell_back = true;
      return CallStatus::kDone;
    }
    report.EndsFor(CallReason::kApiUnreachable);
    return CallStatus::kShellNotStarted;
  }
  FirewallRules& rules = *opening.rules;
  if (FallsBack(fields) && !Lists(rules, report)) {
    report.Api("the firewall cannot list its rules: falling back to netsh");
    result.fell_back = true;
    return CallStatus::kDone;
  }
  if (IsGroupCall(settings)) {
    const FirewallApiGroup group = FirewallApiGroupOf(settings, fields, profiles);
    if (SwitchesGroup(settings)) {
      return SwitchGroupThroughApi(group, settings[kAction] == action_code::kEnableGroup, rules,
                                   report);
    }
    if (settings[kAction] == action_code::kExists) {
      return CountGroupThroughApi(group, rules, report, result.matched);
    }
    return RemoveGroupThroughApi(group, rules, system, called_at, report);
  }
  const std::vector<FirewallApiChange> changes = FirewallApiChanges(settings, fields, profiles);
  if (settings[kAction] == action_code::kExists) {
    return CountThroughApi(changes, rules, report, result.matched);
  }
  return ChangeThroughApi(changes, rules, system, called_at, report);
}

// Composes and checks every command before the first one starts, so a
// refusal always means that nothing ran. With Interface 2 the commands are
// composed and checked all the same: the API makes their rules.
CallStatus ConfigureFirewall(const StringList& variables, const StringList& settings,
                             SystemCalls& system, const UtcTime& called_at, CallReport& report,
                             ApiCallResult& api) {
  const VariableIndex index(variables, report.Encoding());
  CheckedFields fields;
  FirewallCommands composed = ComposeFirewallCommands(settings, index, kAllActiveProfiles, &fields);
  if (composed.Refused()) {
    report.Refused(*composed.refusal);
    return CallStatus::kSettingsRefused;
  }
  ReportWarnings(settings, fields, index, report);
  std::string profiles(kAllActiveProfiles);
  if (NeedsActiveProfiles(settings)) {
    // Checked above with the longest list any answer can give, so the
    // commands composed with the real one still fit.
    const ActiveProfilesReading active = system.ActiveProfiles();
    profiles = active.types ? ActiveProfileList(*active.types) : std::string();
    report.Profiles(active, profiles);
    if (profiles.empty()) {
      report.EndsFor(active.types ? CallReason::kNoActiveProfile : CallReason::kProfilesUnreadable);
      return CallStatus::kChangeFailed;
    }
    composed = ComposeFirewallCommands(settings, index, profiles);
    if (composed.Refused()) {
      report.Refused(*composed.refusal);
      return CallStatus::kSettingsRefused;
    }
  }
  if (UsesFirewallApi(settings)) {
    const CallStatus status =
        ConfigureThroughApi(settings, fields, profiles, system, called_at, report, api);
    if (!api.fell_back) return status;
  }
  for (const FirewallCommand& command : composed.commands) {
    const ProcessExit exit = system.Start(command.command_line);
    report.Command(command.command_line, exit);
    if (!exit.started) {
      report.EndsFor(CallReason::kNotStarted);
      return CallStatus::kShellNotStarted;
    }
    const bool succeeded = exit.exit_code.has_value() && *exit.exit_code == 0;
    if (command.exit_code_counts && !succeeded) {
      report.EndsFor(CallReason::kNetshFailed);
      return CallStatus::kChangeFailed;
    }
  }
  return CallStatus::kDone;
}

std::uint32_t CopyOut(char* result_buffer) {
  std::memcpy(result_buffer, VariablesText().c_str(), VariablesText().size() + 1);
  return 0;
}

// A text the call cannot read: refused before anything is read from it. The
// call line cannot know the interface of settings it has not read.
CallStatus RefuseUnreadable(const Refusal& problem, const UtcTime& called_at, CallReport& report) {
  report.Call(false, called_at);
  report.Refused(problem);
  return CallStatus::kSettingsRefused;
}

// The call line, then the call itself, for settings read as fields.
CallStatus ExecuteFields(const StringList& variables, const StringList& settings,
                         SystemCalls& system, const UtcTime& called_at, CallReport& report,
                         bool& through_api, std::size_t* matched) {
  through_api = settings.size() >= kRequiredFieldCount && UsesFirewallApi(settings);
  if (through_api) {
    report.CallThroughApi(called_at);
  } else {
    report.Call(CallsAdvancedFirewall(settings), called_at);
  }
  ApiCallResult api;
  const CallStatus status = ConfigureFirewall(variables, settings, system, called_at, report, api);
  // After a fall back, netsh ran the commands: its status 2 is netsh's.
  if (api.fell_back) through_api = false;
  if (matched != nullptr) *matched = api.matched;
  return status;
}

// The report's last line, then the report where it goes.
void EndReport(CallStatus outcome, bool through_api, SystemCalls& system, CallReport& report) {
  report.Status(outcome, through_api);
  system.Publish(report);
  KeepReport(report.Block());
}

}  // namespace

std::uint32_t RunTimeExecuteWith(SystemCalls& system, TextEncoding encoding, const char* variables,
                                 const char* settings, ProgressProc progress, std::uint32_t* status,
                                 char* result_buffer) noexcept {
  if (result_buffer != nullptr) return CopyOut(result_buffer);

  ReportProgress(progress, 0);
  CallReport report(encoding);
  const UtcTime called_at = system.CallTime();
  CallStatus outcome = CallStatus::kInternalFailure;
  std::string handed_back;
  bool written = false;
  bool through_api = false;
  try {
    outcome = [&] {
      std::optional<Refusal> problem = Utf8Problem(encoding, "variables", variables);
      if (problem) return RefuseUnreadable(*problem, called_at, report);
      // Written back first, so that whatever happens to the settings the
      // engine gets its variables back.
      const StringList list = ReadCommaText(variables, encoding);
      handed_back = WriteCommaText(list, encoding);
      written = true;
      problem = Utf8Problem(encoding, "settings", settings);
      if (problem) return RefuseUnreadable(*problem, called_at, report);
      const StringList settings_list = ReadCommaText(settings, encoding);
      return ExecuteFields(list, settings_list, system, called_at, report, through_api, nullptr);
    }();
  } catch (...) {
    outcome = CallStatus::kInternalFailure;
  }
  if (!written) {
    try {
      handed_back.assign(variables != nullptr ? variables : "");
    } catch (...) {
      // Out of memory even for a copy: nothing better is left to hand back.
    }
  }
  ReportProgress(progress, 100);
  if (status != nullptr) *status = static_cast<std::uint32_t>(outcome);
  VariablesText().swap(handed_back);
  EndReport(outcome, through_api, system, report);
  return static_cast<std::uint32_t>(VariablesText().size());
}

CallStatus RunTimeExecuteFields(SystemCalls& system, const HostWords& words, TextEncoding encoding,
                                const StringList& settings, ProgressProc progress,
                                std::size_t* matched) noexcept {
  ReportProgress(progress, 0);
  CallReport report(encoding, words);
  const UtcTime called_at = system.CallTime();
  CallStatus outcome = CallStatus::kInternalFailure;
  bool through_api = false;
  try {
    outcome = ExecuteFields({}, settings, system, called_at, report, through_api, matched);
  } catch (...) {
    outcome = CallStatus::kInternalFailure;
  }
  ReportProgress(progress, 100);
  EndReport(outcome, through_api, system, report);
  return outcome;
}

}  // namespace corvane
