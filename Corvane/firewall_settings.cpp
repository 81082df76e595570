#include "firewall_settings.h"

#include <array>

namespace corvane {

std::string_view RuleFieldName(std::size_t field) {
  static constexpr std::array<std::string_view, kRuleFieldCount> kNames = {
      "Action",   "RuleName", "RuleKind",  "ProgramPath", "Port",
      "Protocol", "Scope",    "Addresses", "Profile"};
  return field < kNames.size() ? kNames[field] : std::string_view("?");
}

bool IsAdd(const StringList& rule) { return rule[kAction] == "0"; }

bool IsProgramException(const StringList& rule) { return rule[kRuleKind] == "0"; }

std::string_view ProtocolKeyword(std::string_view code) {
  if (code == "0") return "TCP";
  if (code == "1") return "UDP";
  return "ALL";
}

std::string_view ProfileKeyword(std::string_view code) {
  if (code == "0") return "CURRENT";
  if (code == "1") return "DOMAIN";
  if (code == "2") return "STANDARD";
  return "ALL";
}

ScopeClause ScopeOf(const StringList& rule) {
  if (rule[kScope] == "0") return ScopeClause::kAll;
  if (rule[kScope] == "1") return ScopeClause::kSubnet;
  return rule[kAddresses].empty() ? ScopeClause::kNone : ScopeClause::kCustom;
}

bool FieldIsUsed(const StringList& rule, std::size_t field) {
  switch (field) {
    case kAction:
    case kRuleKind:
    case kProfile: return true;
    case kRuleName:
    case kScope: return IsAdd(rule);
    case kProgramPath: return IsProgramException(rule);
    case kPort:
    case kProtocol: return !IsProgramException(rule);
    case kAddresses: return IsAdd(rule) && ScopeOf(rule) == ScopeClause::kCustom;
    default: return false;
  }
}

bool FieldIsExpanded(std::size_t field) {
  return field == kRuleName || field == kProgramPath || field == kPort || field == kAddresses;
}

}  // namespace corvane
