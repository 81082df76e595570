#pragma once

#include <string>
#include <vector>

#include "fake_netfw/fake_netfw_store.h"

namespace corvane::testfw {

// The rules as a table for a person to read: a header, then one row a rule
// in the store's order, columns aligned; the API's numbers as words
// ("in", "allow", "TCP", "domain,private").
std::string RuleTable(const std::vector<test::FakeRule>& rules);

// One rule's cells in the table's columns, for its tests.
std::vector<std::string> RuleCells(const test::FakeRule& rule);

}  // namespace corvane::testfw
