#include "settings/checked_fields.h"

#include <optional>
#include <utility>
#include <vector>

#include "settings/address_forms.h"
#include "settings/ascii_case.h"
#include "settings/backslash_folding.h"
#include "settings/code_checks.h"
#include "settings/field_checks.h"
#include "settings/group_call.h"
#include "settings/option_keywords.h"
#include "settings/setting_table.h"

namespace corvane {
namespace {

// The value expanded, or why not, as a refusal of the field (and option).
std::optional<std::string> Expand(const std::string& text, Expander& expander, std::size_t field,
                                  std::optional<OptionKey> option,
                                  std::optional<Refusal>& refusal) {
  ExpansionStop stop = ExpansionStop::kNeverSettles;
  std::optional<std::string> value = expander.Expand(text, &stop);
  if (!value) refusal = ExpansionRefusal(stop, field, text, option);
  return value;
}

// The options as the commands write them, in field order; the records
// carry no problem. A delete writes dir and icmp alone, so only an add
// expands and checks the rest.
void TakeOptions(const StringList& settings, const std::vector<OptionRecord>& records,
                 Expander& expander, TextEncoding encoding, CheckedFields& fields) {
  for (const OptionRecord& record : records) {
    const OptionKey key = *record.key;
    const auto index = static_cast<std::size_t>(key);
    if (key == OptionKey::kDir) {
      fields.outbound = EqualsIgnoringAsciiCase(record.value, dir_word::kOut);
      continue;
    }
    // A delete carries what shapes deletes; a call for a group its group.
    if (!Option(key).shapes_deletes && !IsAdd(settings) &&
        !(key == OptionKey::kGroup && IsGroupCall(settings))) {
      continue;
    }
    if (!OptionIsExpanded(key)) {
      fields.option[index] = KeywordOptionValue(key, record.value).value_or(std::string());
      continue;
    }
    // Remote ports belong to a protocol: a program rule names one in Protocol.
    if (key == OptionKey::kRemotePort && IsProgramException(settings) &&
        settings[kProtocol].empty()) {
      fields.refusal =
          FieldRefusal(RefusalKind::kRemotePortWithoutProtocol, record.field, record.value);
      fields.refusal->option = key;
      return;
    }
    const std::optional<std::string> value =
        Expand(record.value, expander, record.field, key, fields.refusal);
    if (!value) return;
    fields.option[index] = FoldBackslashes(*value, encoding);
    fields.refusal = ExpandedOptionProblem(key, record.field, fields.option[index], encoding);
    if (fields.refusal) return;
    if (key == OptionKey::kLocalIp) {
      fields.option[index] = AddressListAsWritten(fields.option[index]);
    }
  }
}

}  // namespace

Refusal ExpansionRefusal(ExpansionStop stop, std::size_t field, std::string text,
                         std::optional<OptionKey> option) {
  RefusalKind kind = RefusalKind::kExpansionNeverSettles;
  switch (stop) {
    case ExpansionStop::kLoop: kind = RefusalKind::kExpansionLoops; break;
    case ExpansionStop::kNeverSettles: break;
    case ExpansionStop::kTooLong: kind = RefusalKind::kExpansionTooLong; break;
    case ExpansionStop::kTooMuchWork: kind = RefusalKind::kExpansionTooMuchWork; break;
  }
  Refusal refusal = FieldRefusal(kind, field, std::move(text));
  refusal.option = option;
  return refusal;
}

CheckedFields ExpandAndCheckFields(const StringList& settings, const VariableIndex& variables) {
  // The clause texts hold no backslash and the port only digits, so folding
  // each value folds the whole command.
  CheckedFields fields;
  // One bound on the work for every field of the call.
  Expander expander(variables);
  const TextEncoding encoding = variables.Encoding();
  const bool advanced = UsesAdvancedFirewall(settings);
  const std::vector<OptionRecord> records = ReadAdvancedOptions(settings);
  // An ICMP rule has no port: its record says why when Port is not empty.
  const bool icmp = FindOption(records, OptionKey::kIcmp) != nullptr;
  for (std::size_t field = 0; field < kRequiredFieldCount; ++field) {
    if (icmp && (field == kPort || field == kProtocol)) continue;
    if (advanced) {
      fields.refusal = AdvancedFieldProblem(settings, field);
      if (fields.refusal) return fields;
    }
    if (!FieldIsExpanded(field) || !FieldIsUsed(settings, field)) continue;
    const std::optional<std::string> value =
        Expand(settings[field], expander, field, std::nullopt, fields.refusal);
    if (!value) return fields;
    fields.value[field] = field == kProgramPath ? FoldProgramPath(*value, encoding)
                                                : FoldBackslashes(*value, encoding);
    fields.refusal = ExpandedFieldProblem(field, fields.value[field], advanced, encoding);
    if (fields.refusal) return fields;
    if (advanced && field == kPort && EqualsIgnoringAsciiCase(fields.value[field], "any")) {
      fields.value[field] = "any";
    }
    if (advanced && field == kAddresses) {
      fields.value[field] = AddressListAsWritten(fields.value[field]);
    }
  }
  if (!advanced) {
    for (std::size_t field = kInterface; field < settings.size(); ++field) {
      fields.refusal = OptionWithoutInterfaceProblem(settings, field);
      if (fields.refusal) break;
    }
    return fields;
  }

  fields.refusal = FirstOptionProblem(records);
  if (!fields.refusal) TakeOptions(settings, records, expander, encoding, fields);
  if (!fields.refusal && IsGroupCall(settings)) {
    const OptionRecord* group = FindOption(records, OptionKey::kGroup);
    fields.refusal =
        group == nullptr
            ? FieldRefusal(RefusalKind::kGroupMissing, kRuleName, settings[kRuleName])
            : GroupNameProblem(settings, group->field, fields.Option(OptionKey::kGroup));
  }
  return fields;
}

}  // namespace corvane
