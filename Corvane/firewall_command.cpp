#include "firewall_command.h"

#include <utility>

#include "active_profiles.h"
#include "advfirewall_commands.h"
#include "expanded_fields.h"
#include "firewall_settings.h"

namespace corvane {
namespace {

std::string Quoted(const std::string& value) { return '"' + value + '"'; }

std::string ScopeClauseText(const StringList& rule, const std::string& addresses) {
  switch (ScopeOf(rule)) {
    case ScopeClause::kAll: return " scope = ALL";
    case ScopeClause::kSubnet: return " scope = SUBNET";
    case ScopeClause::kCustom: return " scope = CUSTOM addresses = " + Quoted(addresses);
    case ScopeClause::kNone: break;
  }
  return {};
}

// The one command of netsh's old `firewall` context.
FirewallCommand NetshFirewallCommand(const StringList& rule, const ExpandedFields& fields) {
  std::string command = "netsh.exe firewall ";
  command += IsAdd(rule) ? "add " : "delete ";
  if (IsProgramException(rule)) {
    command += "allowedprogram program = " + Quoted(fields.value[kProgramPath]);
  } else {
    command += "portopening protocol = ";
    command += ProtocolKeyword(rule[kProtocol]);
    command += " port = " + fields.value[kPort];
  }
  if (IsAdd(rule)) {
    command += " name = " + Quoted(fields.value[kRuleName]);
    command += ScopeClauseText(rule, fields.value[kAddresses]);
  }
  command += " profile = ";
  command += ProfileKeyword(rule[kProfile]);
  return {std::move(command), IsAdd(rule)};
}

FirewallCommands Refusal(std::string why) { return {{}, std::move(why)}; }

}  // namespace

FirewallCommands ComposeFirewallCommands(const StringList& rule, const VariableIndex& variables,
                                         std::string_view active_profiles) {
  if (rule.size() < kRuleFieldCount) {
    return Refusal("the settings hold " + std::to_string(rule.size()) + " fields; " +
                   std::to_string(kRuleFieldCount) + " are needed");
  }
  ExpandedFields fields = ExpandUsedFields(rule, variables);
  if (!fields.refusal.empty()) return Refusal(std::move(fields.refusal));

  FirewallCommands composed;
  if (UsesAdvancedFirewall(rule)) {
    composed.commands = AdvancedFirewallCommands(rule, fields, active_profiles);
  } else {
    composed.commands.push_back(NetshFirewallCommand(rule, fields));
  }
  for (const FirewallCommand& command : composed.commands) {
    if (command.command_line.size() > kMaxCommandLength) {
      return Refusal("the command would be " + std::to_string(command.command_line.size()) +
                     " bytes long; Windows takes at most " + std::to_string(kMaxCommandLength));
    }
  }
  return composed;
}

std::string ActiveProfileList(std::uint32_t profile_types) {
  std::string list;
  for (const auto& [bit, name] : {std::pair<std::uint32_t, const char*>{kDomainProfile, "domain"},
                                  {kPrivateProfile, "private"},
                                  {kPublicProfile, "public"}}) {
    if ((profile_types & bit) == 0) continue;
    if (!list.empty()) list += ',';
    list += name;
  }
  return list;
}

}  // namespace corvane
