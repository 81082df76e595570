#include "commands/compose_firewall_commands.h"

#include <string>
#include <utility>

#include "commands/advfirewall_commands.h"
#include "commands/netsh_firewall_command.h"
#include "lists/text_encoding.h"
#include "settings/checked_fields.h"
#include "settings/firewall_settings.h"
#include "settings/group_call.h"

namespace corvane {
namespace {

FirewallCommands Refused(Refusal why) { return {{}, std::move(why)}; }

// Why the command is longer than Windows takes, or nothing. The ANSI start
// takes bytes; a UTF-8 call's command starts as UTF-16, which Windows counts
// in units (a character outside the Basic Multilingual Plane takes two).
std::optional<Refusal> LengthProblem(const std::string& command_line, TextEncoding encoding) {
  Refusal refusal;
  if (encoding == TextEncoding::kUtf8) {
    const std::size_t units = Utf16Length(command_line);
    if (units <= kMaxCommandLength) return std::nullopt;
    refusal.kind = RefusalKind::kCommandTooLongUtf16;
    refusal.part = std::to_string(units);
    refusal.note = std::to_string(kMaxCommandLength);
    return refusal;
  }
  if (command_line.size() <= kMaxCommandLength) return std::nullopt;
  refusal.kind = RefusalKind::kCommandTooLong;
  refusal.part = std::to_string(command_line.size());
  refusal.note = std::to_string(kMaxCommandLength);
  return refusal;
}

}  // namespace

FirewallCommands ComposeFirewallCommands(const StringList& settings, const VariableIndex& variables,
                                         std::string_view active_profiles, CheckedFields* checked) {
  if (settings.size() < kRequiredFieldCount) {
    Refusal refusal;
    refusal.kind = RefusalKind::kTooFewFields;
    refusal.part = std::to_string(settings.size());
    return Refused(std::move(refusal));
  }
  CheckedFields fields = ExpandAndCheckFields(settings, variables);
  if (fields.refusal) return Refused(std::move(*fields.refusal));

  FirewallCommands composed;
  if (IsGroupCall(settings)) {
    // Only the firewall's API knows groups: no command of netsh's.
  } else if (UsesAdvancedFirewall(settings)) {
    composed.commands = AdvancedFirewallCommands(settings, fields, active_profiles);
  } else {
    composed.commands.push_back(NetshFirewallCommand(settings, fields));
  }
  for (const FirewallCommand& command : composed.commands) {
    std::optional<Refusal> problem = LengthProblem(command.command_line, variables.Encoding());
    if (problem) return Refused(std::move(*problem));
  }
  if (checked != nullptr) *checked = std::move(fields);
  return composed;
}

}  // namespace corvane
