#include "commands/compose_firewall_commands.h"

#include <string>
#include <utility>

#include "commands/advfirewall_commands.h"
#include "commands/netsh_firewall_command.h"
#include "settings/checked_fields.h"
#include "settings/firewall_settings.h"
#include "text_encoding.h"

namespace corvane {
namespace {

FirewallCommands Refusal(std::string why) { return {{}, std::move(why)}; }

// Why the command is longer than Windows takes, or empty. The ANSI start
// takes bytes; a UTF-8 call's command starts as UTF-16, which Windows counts
// in units (a character outside the Basic Multilingual Plane takes two).
std::string LengthProblem(const std::string& command_line, TextEncoding encoding) {
  if (encoding == TextEncoding::kUtf8) {
    const std::size_t units = Utf16Length(command_line);
    if (units <= kMaxCommandLength) return {};
    return "the command would be " + std::to_string(units) +
           " UTF-16 units long; Windows takes at most " + std::to_string(kMaxCommandLength);
  }
  if (command_line.size() <= kMaxCommandLength) return {};
  return "the command would be " + std::to_string(command_line.size()) +
         " bytes long; Windows takes at most " + std::to_string(kMaxCommandLength);
}

}  // namespace

FirewallCommands ComposeFirewallCommands(const StringList& settings, const VariableIndex& variables,
                                         std::string_view active_profiles, CheckedFields* checked) {
  if (settings.size() < kRequiredFieldCount) {
    return Refusal("the settings hold " + std::to_string(settings.size()) + " fields; " +
                   std::to_string(kRequiredFieldCount) + " are needed");
  }
  CheckedFields fields = ExpandAndCheckFields(settings, variables);
  if (!fields.refusal.empty()) return Refusal(std::move(fields.refusal));

  FirewallCommands composed;
  if (UsesAdvancedFirewall(settings)) {
    composed.commands = AdvancedFirewallCommands(settings, fields, active_profiles);
  } else {
    composed.commands.push_back(NetshFirewallCommand(settings, fields));
  }
  for (const FirewallCommand& command : composed.commands) {
    std::string problem = LengthProblem(command.command_line, variables.Encoding());
    if (!problem.empty()) return Refusal(std::move(problem));
  }
  if (checked != nullptr) *checked = std::move(fields);
  return composed;
}

}  // namespace corvane
