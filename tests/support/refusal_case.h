#pragma once

// One row of a table of refused settings, and the check every such table
// makes.

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "settings/firewall_settings.h"
#include "settings/refusal.h"
#include "test_support.h"

namespace corvane::test {

// The refusal's kind and the field it names (an option's own field); its
// words are the wording table's, tested once there.
struct RefusalCase {
  const char* settings;
  const char* variables;
  RefusalKind kind;
  std::size_t field;
};

// The settings (with the variables) are refused for that reason and give no
// command at all.
inline void ExpectRefused(const RefusalCase& row) {
  SCOPED_TRACE(row.settings);
  const ComposedCommands composed = ComposeFromTexts(row.settings, row.variables);
  ASSERT_TRUE(composed.Refused());
  EXPECT_EQ(composed.record->kind, row.kind) << composed.refusal;
  EXPECT_EQ(composed.record->field, row.field) << composed.refusal;
  EXPECT_TRUE(composed.commands.empty());
}

}  // namespace corvane::test
