#include "settings/checked_fields.h"

#include <optional>
#include <vector>

#include "settings/ascii_case.h"
#include "settings/backslash_folding.h"
#include "settings/code_checks.h"
#include "settings/field_checks.h"
#include "settings/option_keywords.h"

namespace corvane {
namespace {

// The value expanded, or why not, worded for `label`.
std::optional<std::string> Expand(const std::string& text, Expander& expander,
                                  const std::string& label, std::string& refusal) {
  ExpansionStop stop = ExpansionStop::kNeverSettles;
  std::optional<std::string> value = expander.Expand(text, &stop);
  if (!value) {
    switch (stop) {
      case ExpansionStop::kLoop:
        refusal =
            label + " does not settle: a variable refers to itself, directly or through others";
        break;
      case ExpansionStop::kNeverSettles:
        refusal = label + " does not settle within one pass per variable";
        break;
      case ExpansionStop::kTooLong:
        refusal = label + " expands to more than " + std::to_string(kMaxExpandedLength) + " bytes";
        break;
      case ExpansionStop::kTooMuchWork:
        refusal = label + " takes more than " + std::to_string(kMaxExpansionWork) +
                  " bytes of work to expand, with the fields before it";
        break;
    }
  }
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
      fields.outbound = EqualsIgnoringAsciiCase(record.value, "out");
      continue;
    }
    if (key != OptionKey::kIcmp && !IsAdd(settings)) continue;
    if (!OptionIsExpanded(key)) {
      fields.option[index] = KeywordOptionValue(key, record.value).value_or(std::string());
      continue;
    }
    const std::string label = OptionLabel(key, record.field);
    // Remote ports belong to a protocol: a program rule names one in Protocol.
    if (key == OptionKey::kRemotePort && IsProgramException(settings) &&
        settings[kProtocol].empty()) {
      fields.refusal = label +
                       " needs a Protocol; a program rule has remote ports only with Protocol "
                       "0 TCP, 1 UDP or 2 TCP and UDP";
      return;
    }
    const std::optional<std::string> value = Expand(record.value, expander, label, fields.refusal);
    if (!value) return;
    fields.option[index] = FoldBackslashes(*value, encoding);
    const std::string problem = ExpandedOptionProblem(key, fields.option[index], encoding);
    if (!problem.empty()) {
      fields.refusal = label + " " + problem;
      return;
    }
  }
}

}  // namespace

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
      if (!fields.refusal.empty()) return fields;
    }
    if (!FieldIsExpanded(field) || !FieldIsUsed(settings, field)) continue;
    const std::optional<std::string> value =
        Expand(settings[field], expander, std::string(FieldName(field)), fields.refusal);
    if (!value) return fields;
    fields.value[field] = field == kProgramPath ? FoldProgramPath(*value, encoding)
                                                : FoldBackslashes(*value, encoding);
    fields.refusal = ExpandedFieldProblem(field, fields.value[field], advanced, encoding);
    if (!fields.refusal.empty()) return fields;
    if (advanced && field == kPort && EqualsIgnoringAsciiCase(fields.value[field], "any")) {
      fields.value[field] = "any";
    }
  }
  if (!advanced) {
    for (std::size_t field = kInterface; field < settings.size(); ++field) {
      fields.refusal = OptionWithoutInterfaceProblem(settings, field);
      if (!fields.refusal.empty()) break;
    }
    return fields;
  }

  fields.refusal = FirstOptionProblem(records);
  if (fields.refusal.empty()) TakeOptions(settings, records, expander, encoding, fields);
  return fields;
}

}  // namespace corvane
