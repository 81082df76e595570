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
    const std::optional<std::string> value = ExpandVariables(rule[field], variables);
    if (!value) {
      fields.refusal = std::string(RuleFieldName(field)) +
                       " does not settle to a text of at most 32767 bytes"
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
