#include "settings/group_call.h"

#include "settings/firewall_settings.h"
#include "settings/setting_codes.h"

namespace corvane {

bool SwitchesGroup(const StringList& settings) {
  return UsesFirewallApi(settings) && (settings[kAction] == action_code::kEnableGroup ||
                                       settings[kAction] == action_code::kDisableGroup);
}

bool IsGroupCall(const StringList& settings) {
  if (SwitchesGroup(settings)) return true;
  return UsesFirewallApi(settings) && settings[kRuleName].empty() &&
         (settings[kAction] == action_code::kDelete || settings[kAction] == action_code::kExists);
}

std::optional<Refusal> GroupNameProblem(const StringList& settings, std::size_t field,
                                        const std::string& group) {
  std::optional<Refusal> refusal;
  if (group.find_first_not_of(" \t") == std::string::npos) {
    refusal = FieldRefusal(RefusalKind::kGroupCallNoGroup, field, group);
  } else if (group.front() == '@' && settings[kAction] == action_code::kDelete) {
    refusal = FieldRefusal(RefusalKind::kGroupIndirect, field, group);
  }
  if (refusal) refusal->option = OptionKey::kGroup;
  return refusal;
}

}  // namespace corvane
