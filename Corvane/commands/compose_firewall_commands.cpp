#include "commands/compose_firewall_commands.h"

#include <string>
#include <utility>

#include "commands/advfirewall_commands.h"
#include "commands/netsh_firewall_command.h"
#include "settings/checked_fields.h"
#include "settings/firewall_settings.h"

namespace corvane {
namespace {

FirewallCommands Refusal(std::string why) { return {{}, std::move(why)}; }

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
    if (command.command_line.size() > kMaxCommandLength) {
      return Refusal("the command would be " + std::to_string(command.command_line.size()) +
                     " bytes long; Windows takes at most " + std::to_string(kMaxCommandLength));
    }
  }
  if (checked != nullptr) *checked = std::move(fields);
  return composed;
}

}  // namespace corvane
