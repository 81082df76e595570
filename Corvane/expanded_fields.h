#pragma once

#include <array>
#include <string>

#include "expand_variables.h"
#include "firewall_settings.h"
#include "string_list.h"

namespace corvane {

// The expanded fields of one rule as the commands will hold them: expanded,
// then folded (a program path keeping a network path's two leading
// backslashes), then checked. Fields that the commands do not carry, and
// code fields, stay empty.
struct ExpandedFields {
  std::array<std::string, kKnownFieldCount> value;
  std::string refusal;  // the first field's problem, in field order; empty when all pass
};

// Needs at least kRuleFieldCount entries.
ExpandedFields ExpandUsedFields(const StringList& rule, const VariableIndex& variables);

}  // namespace corvane
