#include "run_time_execute.h"

#include <cstring>
#include <string>

#include "comma_text.h"
#include "expand_variables.h"
#include "firewall_command.h"
#include "variables_text.h"

namespace corvane {
namespace {

void ReportProgress(ProgressProc progress, std::int32_t value) {
  if (progress != nullptr) progress(value, kProgressCaption);
}

CallStatus ConfigureFirewall(const StringList& variables, const char* rule_parameters,
                             ProcessStarter start) {
  const StringList rule = ReadCommaText(rule_parameters);
  const FirewallCommand command = ComposeFirewallCommand(rule, VariableIndex(variables));
  if (command.Refused()) return CallStatus::kSettingsRefused;
  return start(command.command_line) ? CallStatus::kDone : CallStatus::kShellNotStarted;
}

std::uint32_t CopyOut(char* result_buffer) {
  std::memcpy(result_buffer, VariablesText.c_str(), VariablesText.size() + 1);
  return 0;
}

}  // namespace

std::string_view CallStatusMeaning(std::uint32_t status) {
  switch (static_cast<CallStatus>(status)) {
    case CallStatus::kDone: return "done";
    case CallStatus::kSettingsRefused: return "settings refused, nothing run";
    case CallStatus::kShellNotStarted: return "network shell could not be started";
    case CallStatus::kInternalFailure: return "internal failure";
  }
  return "unknown status";
}

std::uint32_t RunTimeExecuteWith(ProcessStarter start, const char* variables,
                                 const char* rule_parameters, ProgressProc progress,
                                 std::uint32_t* status, char* result_buffer) noexcept {
  if (result_buffer != nullptr) return CopyOut(result_buffer);

  ReportProgress(progress, 0);
  CallStatus outcome = CallStatus::kInternalFailure;
  std::string handed_back;
  bool written = false;
  try {
    // Written back first, so that whatever happens to the rule the engine
    // gets its variables back.
    const StringList list = ReadCommaText(variables);
    handed_back = WriteCommaText(list);
    written = true;
    outcome = ConfigureFirewall(list, rule_parameters, start);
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
  VariablesText.swap(handed_back);
  return static_cast<std::uint32_t>(VariablesText.size());
}

}  // namespace corvane
