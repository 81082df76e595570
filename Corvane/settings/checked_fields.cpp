#include "settings/checked_fields.h"

#include <optional>

#include "settings/ascii_case.h"
#include "settings/backslash_folding.h"
#include "settings/field_checks.h"

namespace corvane {
namespace {

// The value expanded, or why it does not settle, worded for `label`.
std::optional<std::string> Expand(const std::string& text, const VariableIndex& variables,
                                  const std::string& label, std::string& refusal) {
  ExpansionStop stop = ExpansionStop::kNeverSettles;
  std::optional<std::string> value = ExpandVariables(text, variables, &stop);
  if (!value) {
    refusal = label + " does not settle" +
              (stop == ExpansionStop::kTooMuchWork
                   ? " within " + std::to_string(kMaxExpansionWork) + " bytes of work"
                   : " to a text of at most " + std::to_string(kMaxExpandedLength) + " bytes") +
              " (a variable that refers to itself?)";
  }
  return value;
}

// The options that the adds carry, in field order.
void ExpandOptions(const StringList& settings, const AdvancedOptions& options,
                   const VariableIndex& variables, CheckedFields& fields) {
  for (std::size_t field = kKnownFieldCount; field < settings.size(); ++field) {
    for (std::size_t index = 0; index < kOptionKeyCount; ++index) {
      const std::optional<GivenOption>& given = options.given[index];
      if (!given || given->field != field) continue;
      const auto key = static_cast<OptionKey>(index);
      const std::string label = OptionLabel(key, field);
      if (key == OptionKey::kRemotePort && IsProgramException(settings)) {
        fields.refusal = label + " is for port exceptions; RuleKind makes this a program exception";
        return;
      }
      const std::optional<std::string> value =
          Expand(given->value, variables, label, fields.refusal);
      if (!value) return;
      fields.option[index] = FoldBackslashes(*value);
      const std::string problem = ExpandedOptionProblem(key, fields.option[index]);
      if (!problem.empty()) {
        fields.refusal = label + " " + problem;
        return;
      }
    }
  }
}

}  // namespace

CheckedFields ExpandAndCheckFields(const StringList& settings, const VariableIndex& variables) {
  // The clause texts hold no backslash and the port only digits, so folding
  // each value folds the whole command.
  CheckedFields fields;
  const bool advanced = UsesAdvancedFirewall(settings);
  for (std::size_t field = 0; field < kRequiredFieldCount; ++field) {
    if (!FieldIsExpanded(field) || !FieldIsUsed(settings, field)) continue;
    const std::optional<std::string> value =
        Expand(settings[field], variables, std::string(FieldName(field)), fields.refusal);
    if (!value) return fields;
    fields.value[field] = field == kProgramPath ? FoldProgramPath(*value) : FoldBackslashes(*value);
    fields.refusal = ExpandedFieldProblem(field, fields.value[field], advanced);
    if (!fields.refusal.empty()) return fields;
    if (advanced && field == kPort && EqualsIgnoringAsciiCase(fields.value[field], "any")) {
      fields.value[field] = "any";
    }
  }
  if (!advanced) return fields;

  // A delete carries dir alone, so only an add expands and checks the rest.
  AdvancedOptions options;
  fields.refusal = ReadAdvancedOptions(settings, options);
  if (!fields.refusal.empty()) return fields;
  fields.outbound = options.outbound;
  if (IsAdd(settings)) ExpandOptions(settings, options, variables, fields);
  return fields;
}

}  // namespace corvane
