#include "expanded_fields.h"

#include <optional>

#include "backslash_folding.h"
#include "field_checks.h"

namespace corvane {

ExpandedFields ExpandUsedFields(const StringList& rule, const VariableIndex& variables) {
  // The clause texts hold no backslash and the port only digits, so folding
  // each value folds the whole command.
  ExpandedFields fields;
  const bool advanced = UsesAdvancedFirewall(rule);
  for (std::size_t field = 0; field < kRuleFieldCount; ++field) {
    if (!FieldIsExpanded(field) || !FieldIsUsed(rule, field)) continue;
    ExpansionStop stop = ExpansionStop::kNeverSettles;
    const std::optional<std::string> value = ExpandVariables(rule[field], variables, &stop);
    if (!value) {
      fields.refusal =
          std::string(RuleFieldName(field)) + " does not settle" +
          (stop == ExpansionStop::kTooMuchWork
               ? " within " + std::to_string(kMaxExpansionWork) + " bytes of work"
               : " to a text of at most " + std::to_string(kMaxExpandedLength) + " bytes") +
          " (a variable that refers to itself?)";
      return fields;
    }
    fields.value[field] = field == kProgramPath ? FoldProgramPath(*value) : FoldBackslashes(*value);
    fields.refusal = ExpandedFieldProblem(field, fields.value[field], advanced);
    if (!fields.refusal.empty()) return fields;
  }
  return fields;
}

}  // namespace corvane
