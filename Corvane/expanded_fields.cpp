#include "expanded_fields.h"

#include <optional>

#include "ascii_case.h"
#include "backslash_folding.h"
#include "field_checks.h"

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
void ExpandOptions(const StringList& rule, const RuleOptions& options,
                   const VariableIndex& variables, ExpandedFields& fields) {
  for (std::size_t field = kKnownFieldCount; field < rule.size(); ++field) {
    for (std::size_t index = 0; index < kOptionKeyCount; ++index) {
      const std::optional<GivenOption>& given = options.given[index];
      if (!given || given->field != field) continue;
      const auto key = static_cast<OptionKey>(index);
      const std::string label = OptionLabel(key, field);
      if (key == OptionKey::kRemotePort && IsProgramException(rule)) {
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

ExpandedFields ExpandUsedFields(const StringList& rule, const VariableIndex& variables) {
  // The clause texts hold no backslash and the port only digits, so folding
  // each value folds the whole command.
  ExpandedFields fields;
  const bool advanced = UsesAdvancedFirewall(rule);
  for (std::size_t field = 0; field < kRuleFieldCount; ++field) {
    if (!FieldIsExpanded(field) || !FieldIsUsed(rule, field)) continue;
    const std::optional<std::string> value =
        Expand(rule[field], variables, std::string(RuleFieldName(field)), fields.refusal);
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
  RuleOptions options;
  fields.refusal = ReadRuleOptions(rule, options);
  if (!fields.refusal.empty()) return fields;
  fields.outbound = options.outbound;
  if (IsAdd(rule)) ExpandOptions(rule, options, variables, fields);
  return fields;
}

}  // namespace corvane
