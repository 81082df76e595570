#pragma once

// One row of a table of refused settings, and the check every such table
// makes.

#include <gtest/gtest.h>

#include <string>

#include "test_support.h"

namespace corvane::test {

struct RefusalCase {
  const char* settings;
  const char* variables;
  const char* reason_holds;  // a part of the refusal's text
};

// The settings (with the variables) are refused for that reason and give no
// command at all.
inline void ExpectRefused(const RefusalCase& row) {
  SCOPED_TRACE(row.settings);
  const ComposedCommands composed = ComposeFromTexts(row.settings, row.variables);
  EXPECT_TRUE(composed.Refused());
  EXPECT_NE(composed.refusal.find(row.reason_holds), std::string::npos) << composed.refusal;
  EXPECT_TRUE(composed.commands.empty());
}

}  // namespace corvane::test
