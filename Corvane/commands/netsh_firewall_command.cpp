#include "commands/netsh_firewall_command.h"

#include <utility>

#include "settings/firewall_settings.h"
#include "settings/quoted.h"

namespace corvane {
namespace {

std::string ScopeClauseText(const StringList& settings, const std::string& addresses) {
  switch (ScopeOf(settings)) {
    case ScopeClause::kAll: return " scope = ALL";
    case ScopeClause::kSubnet: return " scope = SUBNET";
    case ScopeClause::kCustom: return " scope = CUSTOM addresses = " + Quoted(addresses);
    case ScopeClause::kCustomWithoutAddresses: break;
  }
  return {};
}

}  // namespace

FirewallCommand NetshFirewallCommand(const StringList& settings, const CheckedFields& fields) {
  std::string command = "netsh.exe firewall ";
  command += IsAdd(settings) ? "add " : "delete ";
  if (IsProgramException(settings)) {
    command += "allowedprogram program = " + Quoted(fields.value[kProgramPath]);
  } else {
    command += "portopening protocol = ";
    command += ProtocolKeyword(settings[kProtocol]);
    command += " port = " + fields.value[kPort];
  }
  if (IsAdd(settings)) {
    command += " name = " + Quoted(fields.value[kRuleName]);
    command += ScopeClauseText(settings, fields.value[kAddresses]);
  }
  command += " profile = ";
  command += ProfileKeyword(settings[kProfile]);
  return {std::move(command), IsAdd(settings)};
}

}  // namespace corvane
