#include "firewall_command.h"

#include <array>
#include <optional>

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

}  // namespace

FirewallCommand ComposeFirewallCommand(const StringList& rule, const VariableIndex& variables) {
  if (rule.size() < kRuleFieldCount) {
    return {{},
            "the settings hold " + std::to_string(rule.size()) + " fields; " +
                std::to_string(kRuleFieldCount) + " are needed"};
  }
  // Each used field expanded and folded, as the command will hold it. The
  // clause texts hold no backslash and the port only digits, so folding each
  // value folds the whole command.
  std::array<std::string, kRuleFieldCount> expanded;
  for (std::size_t field = 0; field < kRuleFieldCount; ++field) {
    if (!FieldIsExpanded(field) || !FieldIsUsed(rule, field)) continue;
    std::optional<std::string> value = ExpandVariables(rule[field], variables);
    if (!value) {
      return {{},
              std::string(RuleFieldName(field)) +
                  " does not settle to a text of at most 32767 bytes"
                  " (a variable that refers to itself?)"};
    }
    expanded[field] = field == kProgramPath ? FoldProgramPath(*value) : FoldBackslashes(*value);
    std::string problem = ExpandedFieldProblem(field, expanded[field]);
    if (!problem.empty()) return {{}, std::move(problem)};
  }

  std::string command = "netsh.exe firewall ";
  command += IsAdd(rule) ? "add " : "delete ";
  if (IsProgramException(rule)) {
    command += "allowedprogram program = " + Quoted(expanded[kProgramPath]);
  } else {
    command += "portopening protocol = ";
    command += ProtocolKeyword(rule[kProtocol]);
    command += " port = " + expanded[kPort];
  }
  if (IsAdd(rule)) {
    command += " name = " + Quoted(expanded[kRuleName]);
    command += ScopeClauseText(rule, expanded[kAddresses]);
  }
  command += " profile = ";
  command += ProfileKeyword(rule[kProfile]);

  if (command.size() > kMaxCommandLength) {
    return {{},
            "the command would be " + std::to_string(command.size()) +
                " bytes long; Windows takes at most " + std::to_string(kMaxCommandLength)};
  }
  return {std::move(command), {}};
}

}  // namespace corvane
