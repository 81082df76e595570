#include "commands/netsh_firewall_command.h"

#include <utility>

#include "settings/firewall_settings.h"

namespace corvane {
namespace {

// The clauses are appended to the one command text, which is sized once:
// no temporary text and no regrowth per clause.
void AppendQuoted(std::string& command, std::string_view clause, std::string_view value) {
  command += clause;
  command += '"';
  command += value;
  command += '"';
}

void AppendScopeClause(std::string& command, const StringList& settings,
                       const std::string& addresses) {
  const ScopeClause scope = ScopeOf(settings);
  if (scope == ScopeClause::kCustomWithoutAddresses) return;
  command += " scope = ";
  command += ScopeKeyword(settings[kScope]);
  if (scope == ScopeClause::kCustom) AppendQuoted(command, " addresses = ", addresses);
}

// Room for the longest fixed words of a command beside its values.
constexpr std::size_t kFixedWordsRoom = 128;

}  // namespace

FirewallCommand NetshFirewallCommand(const StringList& settings, const CheckedFields& fields) {
  std::string command;
  command.reserve(kFixedWordsRoom + fields.value[kProgramPath].size() + fields.value[kPort].size() +
                  fields.value[kRuleName].size() + fields.value[kAddresses].size());
  command += "netsh.exe firewall ";
  command += IsAdd(settings) ? "add " : "delete ";
  if (IsProgramException(settings)) {
    AppendQuoted(command, "allowedprogram program = ", fields.value[kProgramPath]);
  } else {
    command += "portopening protocol = ";
    command += ProtocolKeyword(settings[kProtocol]);
    command += " port = ";
    command += fields.value[kPort];
  }
  if (IsAdd(settings)) {
    AppendQuoted(command, " name = ", fields.value[kRuleName]);
    AppendScopeClause(command, settings, fields.value[kAddresses]);
  }
  command += " profile = ";
  command += ProfileKeyword(settings[kProfile]);
  return {std::move(command), IsAdd(settings)};
}

}  // namespace corvane
