#include "preview.h"

#include <optional>

#include "comma_text.h"
#include "expand_variables.h"
#include "firewall_command.h"
#include "firewall_settings.h"

namespace corvane::host {
namespace {

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

std::string ScopeMeaning(const StringList& rule) {
  switch (ScopeOf(rule)) {
    case ScopeClause::kAll: return "scope ALL";
    case ScopeClause::kSubnet: return "scope SUBNET";
    case ScopeClause::kCustom: return "scope CUSTOM, addresses from Addresses";
    case ScopeClause::kNone: break;
  }
  return "custom scope, but Addresses is empty: no scope clause";
}

// What a code field means, for the fields that carry a code.
std::string CodeMeaning(const StringList& rule, std::size_t field) {
  const std::string& code = rule[field];
  switch (field) {
    case kAction: return code == "0" ? "add" : "delete (only \"0\" adds)";
    case kRuleKind: return code == "0" ? "program exception" : "port exception (\"0\" is program)";
    case kProtocol: return "protocol " + std::string(ProtocolKeyword(code));
    case kScope: return ScopeMeaning(rule);
    case kProfile: return "profile " + std::string(ProfileKeyword(code));
    default: return {};
  }
}

std::string FieldLine(const StringList& rule, std::size_t field, const VariableIndex& variables) {
  std::string name(RuleFieldName(field));
  name.resize(12, ' ');
  std::string line = "  " + std::to_string(field) + " " + name + Quoted(rule[field]);
  if (!FieldIsUsed(rule, field)) return line + "  (not used by this command)\n";
  if (FieldIsExpanded(field)) {
    const std::optional<std::string> expanded = ExpandVariables(rule[field], variables);
    return line + "  -> " + (expanded ? Quoted(*expanded) : "does not settle") + "\n";
  }
  return line + "  " + CodeMeaning(rule, field) + "\n";
}

}  // namespace

int Preview(const std::string& settings, const std::string& variables_text, std::string& out) {
  const StringList rule = ReadCommaText(settings.c_str());
  const StringList variables = ReadCommaText(variables_text.c_str());
  const VariableIndex index(variables);

  const std::size_t pairs = variables.size() / 2;
  out += "Variables: " + std::to_string(pairs) + (pairs == 1 ? " pair" : " pairs");
  if (variables.size() % 2 != 0) out += ", and the unpaired name " + Quoted(variables.back());
  out += "\n";
  out += "Settings (" + std::to_string(rule.size()) + " fields read):\n";
  if (rule.size() >= kRuleFieldCount) {
    for (std::size_t field = 0; field < kRuleFieldCount; ++field) {
      out += FieldLine(rule, field, index);
    }
    for (std::size_t extra = kRuleFieldCount; extra < rule.size(); ++extra) {
      out += "  " + std::to_string(extra) + " (extra)      " + Quoted(rule[extra]) + "  not read\n";
    }
  } else {
    for (std::size_t field = 0; field < rule.size(); ++field) {
      out += "  " + std::to_string(field) + " " + std::string(RuleFieldName(field)) + " " +
             Quoted(rule[field]) + "\n";
    }
  }

  const FirewallCommand command = ComposeFirewallCommand(rule, index);
  if (command.Refused()) {
    out += "Refused, nothing would run: " + command.refusal + "\n";
    return 1;
  }
  out += "Command:\n" + command.command_line + "\n";
  return 0;
}

}  // namespace corvane::host
