#include "settings/firewall_settings.h"

#include "settings/group_call.h"
#include "settings/profile_list.h"
#include "settings/setting_codes.h"
#include "settings/setting_table.h"

namespace corvane {

std::string_view FieldName(std::size_t field) {
  return field < Fields().size() ? Fields()[field].name : std::string_view("?");
}

bool IsAdd(const StringList& settings) { return settings[kAction] == action_code::kAdd; }

bool IsProgramException(const StringList& settings) {
  return settings[kRuleKind] == rule_kind_code::kProgram;
}

bool UsesAdvancedFirewall(const StringList& settings) {
  return settings.size() > kInterface && InterfaceRowOf(settings[kInterface]) != nullptr;
}

bool UsesFirewallApi(const StringList& settings) {
  const InterfaceRow* row =
      settings.size() > kInterface ? InterfaceRowOf(settings[kInterface]) : nullptr;
  return row != nullptr && row->through_api;
}

std::string_view ProtocolKeyword(std::string_view code) {
  return CodeMeaning(*CodeTableOf(kProtocol, false), code);
}

std::string_view ProfileKeyword(std::string_view code) {
  return CodeMeaning(*CodeTableOf(kProfile, false), code);
}

std::string_view ScopeKeyword(std::string_view code) {
  return CodeMeaning(*CodeTableOf(kScope, false), code);
}

std::string AdvancedProfileValue(std::string_view profile) {
  const CodeTable& table = *CodeTableOf(kProfile, true);
  if (IsDocumentedCode(table, profile)) return std::string(CodeMeaning(table, profile));
  return ProfileWordList(profile).value_or(std::string(table.otherwise));
}

std::string ActiveProfileList(std::uint32_t profile_types) {
  std::string list;
  for (std::size_t place = 0; place < kProfileWords.size(); ++place) {
    if ((profile_types & ProfileBit(place)) == 0) continue;
    if (!list.empty()) list += ',';
    list += kProfileWords[place];
  }
  return list;
}

ScopeClause ScopeOf(const StringList& settings) {
  if (settings[kScope] == scope_code::kAll) return ScopeClause::kAll;
  if (settings[kScope] == scope_code::kSubnet) return ScopeClause::kSubnet;
  return settings[kAddresses].empty() ? ScopeClause::kCustomWithoutAddresses : ScopeClause::kCustom;
}

bool FieldIsUsed(const StringList& settings, std::size_t field) {
  const bool advanced = UsesAdvancedFirewall(settings);
  // A call for a group names no rule: its Profile only says where a group
  // is switched.
  if (IsGroupCall(settings)) {
    return field == kAction || field == kRuleKind || field == kInterface ||
           (field == kProfile && SwitchesGroup(settings));
  }
  switch (field) {
    case kAction:
    case kRuleKind: return true;
    // The advanced firewall names every command, deletes included, and its
    // deletes match on name and program or port, not on profile.
    case kRuleName: return advanced || IsAdd(settings);
    case kProfile: return !advanced || IsAdd(settings);
    case kScope: return IsAdd(settings);
    case kProgramPath: return IsProgramException(settings);
    // An advanced program rule may also name a protocol, and with it ports.
    case kPort: return !IsProgramException(settings) || (advanced && !settings[kPort].empty());
    case kProtocol:
      return !IsProgramException(settings) ||
             (advanced && (!settings[kProtocol].empty() || !settings[kPort].empty()));
    case kAddresses: return IsAdd(settings) && ScopeOf(settings) == ScopeClause::kCustom;
    case kInterface: return settings.size() > kInterface;
    default: return false;
  }
}

bool FieldIsExpanded(std::size_t field) {
  return field < Fields().size() && Fields()[field].expanded;
}

bool NeedsActiveProfiles(const StringList& settings) {
  return UsesAdvancedFirewall(settings) && (IsAdd(settings) || SwitchesGroup(settings)) &&
         settings[kProfile] == profile_code::kCurrent;
}

}  // namespace corvane
