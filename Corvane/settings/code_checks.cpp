#include "settings/code_checks.h"

#include "settings/advanced_options.h"
#include "settings/ascii_case.h"
#include "settings/code_words.h"
#include "settings/firewall_settings.h"
#include "settings/group_call.h"
#include "settings/profile_list.h"
#include "settings/setting_codes.h"
#include "settings/setting_table.h"

namespace corvane {
namespace {

// A refusal of a code field, with the field before it when the code looks
// like the second item of a list left unquoted.
Refusal CodeRefusal(RefusalKind kind, const StringList& settings, std::size_t field,
                    std::string part = {}) {
  Refusal refusal = FieldRefusal(kind, field, settings[field], std::move(part));
  refusal.shifted_from = ShiftedFrom(settings, field);
  return refusal;
}

std::optional<Refusal> ProtocolProblem(const StringList& settings) {
  const std::string& code = settings[kProtocol];
  if (code.empty()) {
    if (!IsProgramException(settings)) {
      return CodeRefusal(RefusalKind::kProtocolMissing, settings, kProtocol);
    }
    return CodeRefusal(RefusalKind::kProtocolMissingForPorts, settings, kProtocol, settings[kPort]);
  }
  if (IsDocumentedCode(*CodeTableOf(kProtocol, true), code)) return std::nullopt;
  return CodeRefusal(RefusalKind::kNotACode, settings, kProtocol);
}

std::optional<Refusal> ProfileProblem(const StringList& settings) {
  const std::string& profile = settings[kProfile];
  if (IsDocumentedCode(*CodeTableOf(kProfile, true), profile)) return std::nullopt;
  if (profile.empty()) return CodeRefusal(RefusalKind::kCodeEmpty, settings, kProfile);
  const std::optional<ProfileListFault> fault = ProfileWordListProblem(profile);
  if (!fault) return std::nullopt;
  return CodeRefusal(fault->kind, settings, kProfile, fault->part);
}

std::optional<Refusal> ScopeProblem(const StringList& settings) {
  if (!IsDocumentedCode(*CodeTableOf(kScope, true), settings[kScope])) {
    return CodeRefusal(RefusalKind::kNotACode, settings, kScope);
  }
  if (ScopeOf(settings) != ScopeClause::kCustomWithoutAddresses) return std::nullopt;
  return FieldRefusal(RefusalKind::kCustomScopeWithoutAddresses, kScope, settings[kScope]);
}

// Addresses go with a custom scope alone: beside another they would be lost.
std::optional<Refusal> AddressesProblem(const StringList& settings) {
  const ScopeClause scope = ScopeOf(settings);
  if (settings[kAddresses].empty() ||
      (scope != ScopeClause::kAll && scope != ScopeClause::kSubnet)) {
    return std::nullopt;
  }
  return FieldRefusal(RefusalKind::kAddressesWithoutCustomScope, kAddresses, settings[kAddresses],
                      settings[kScope]);
}

std::optional<Refusal> CodeProblem(const StringList& settings, std::size_t field) {
  const CodeTable& table = *CodeTableOf(field, true, UsesFirewallApi(settings));
  if (IsDocumentedCode(table, settings[field])) return std::nullopt;
  return CodeRefusal(settings[field].empty() ? RefusalKind::kCodeEmpty : RefusalKind::kNotACode,
                     settings, field);
}

// A call for a group names no rule of its own: what would name one is
// refused rather than ignored, and Profile is read where a group is switched.
std::optional<Refusal> GroupCallFieldProblem(const StringList& settings, std::size_t field) {
  switch (field) {
    case kRuleName:
      if (!settings[kRuleName].empty()) {
        return FieldRefusal(RefusalKind::kGroupCallWithName, kRuleName, settings[kRuleName],
                            settings[kAction]);
      }
      // A delete whose name was forgotten is no call for a group.
      if (FindOption(ReadAdvancedOptions(settings), OptionKey::kGroup) == nullptr) {
        return FieldRefusal(RefusalKind::kGroupMissing, kRuleName, settings[kRuleName]);
      }
      return std::nullopt;
    case kProgramPath:
    case kPort:
    case kProtocol:
      if (settings[field].empty()) return std::nullopt;
      return FieldRefusal(RefusalKind::kGroupCallWithField, field, settings[field]);
    case kProfile: return SwitchesGroup(settings) ? ProfileProblem(settings) : std::nullopt;
    default: return std::nullopt;
  }
}

}  // namespace

std::optional<Refusal> AdvancedFieldProblem(const StringList& settings, std::size_t field) {
  if (field != kAction && field != kRuleKind && IsGroupCall(settings)) {
    return GroupCallFieldProblem(settings, field);
  }
  switch (field) {
    case kAction:
    case kRuleKind: return CodeProblem(settings, field);
    case kProtocol:
      return FieldIsUsed(settings, kProtocol) ? ProtocolProblem(settings) : std::nullopt;
    case kScope: return IsAdd(settings) ? ScopeProblem(settings) : std::nullopt;
    case kAddresses: return IsAdd(settings) ? AddressesProblem(settings) : std::nullopt;
    case kProfile: return IsAdd(settings) ? ProfileProblem(settings) : std::nullopt;
    default: return std::nullopt;
  }
}

std::optional<Refusal> OptionWithoutInterfaceProblem(const StringList& settings,
                                                     std::size_t field) {
  if (field < kInterface || field >= settings.size()) return std::nullopt;
  const std::string& text = settings[field];
  const std::size_t equals = text.find('=');
  if (equals == std::string::npos) return std::nullopt;
  Refusal refusal = FieldRefusal(field == kInterface ? RefusalKind::kInterfaceWrittenAsOption
                                                     : RefusalKind::kOptionWithoutInterface,
                                 field, text);
  // An option that only the firewall's API sets needs that Interface alone.
  const std::string_view key = std::string_view(text).substr(0, equals);
  for (const OptionRow& option : Options()) {
    if (OptionNeedsFirewallApi(option.key) && EqualsIgnoringAsciiCase(key, option.name)) {
      refusal.note = option.name;
    }
  }
  return refusal;
}

}  // namespace corvane
