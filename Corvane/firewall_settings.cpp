#include "firewall_settings.h"

#include <array>

namespace corvane {

std::string_view RuleFieldName(std::size_t field) {
  static constexpr std::array<std::string_view, kKnownFieldCount> kNames = {
      "Action",   "RuleName", "RuleKind",  "ProgramPath", "Port",
      "Protocol", "Scope",    "Addresses", "Profile",     "Interface"};
  return field < kNames.size() ? kNames[field] : std::string_view("?");
}

bool IsAdd(const StringList& rule) { return rule[kAction] == "0"; }

bool IsProgramException(const StringList& rule) { return rule[kRuleKind] == "0"; }

bool UsesAdvancedFirewall(const StringList& rule) {
  return rule.size() > kInterface && rule[kInterface] == "1";
}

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

std::string_view AdvancedProfileKeyword(std::string_view code) {
  if (code == "0") return {};
  if (code == "1") return "domain";
  if (code == "2") return "private";
  return "any";
}

ScopeClause ScopeOf(const StringList& rule) {
  if (rule[kScope] == "0") return ScopeClause::kAll;
  if (rule[kScope] == "1") return ScopeClause::kSubnet;
  return rule[kAddresses].empty() ? ScopeClause::kNone : ScopeClause::kCustom;
}

bool FieldIsUsed(const StringList& rule, std::size_t field) {
  const bool advanced = UsesAdvancedFirewall(rule);
  switch (field) {
    case kAction:
    case kRuleKind: return true;
    // The advanced firewall names every rule, deletes included, and its
    // deletes match on name and program or port, not on profile.
    case kRuleName: return advanced || IsAdd(rule);
    case kProfile: return !advanced || IsAdd(rule);
    case kScope: return IsAdd(rule);
    case kProgramPath: return IsProgramException(rule);
    case kPort:
    case kProtocol: return !IsProgramException(rule);
    case kAddresses: return IsAdd(rule) && ScopeOf(rule) == ScopeClause::kCustom;
    case kInterface: return rule.size() > kInterface;
    default: return false;
  }
}

bool FieldIsExpanded(std::size_t field) {
  return field == kRuleName || field == kProgramPath || field == kPort || field == kAddresses;
}

bool NeedsActiveProfiles(const StringList& rule) {
  return UsesAdvancedFirewall(rule) && IsAdd(rule) && rule[kProfile] == "0";
}

}  // namespace corvane
