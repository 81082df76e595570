// corvane-testfw list's table: the API's numbers in words, a column for
// every property an installer sets.
#include "rule_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using corvane::test::FakeRule;

TEST(TestFirewallTable, NamesEachRulesPropertiesInWords) {
  FakeRule plain;  // as a new rule object has it
  plain.name = "Plain";
  FakeRule acme;
  acme.name = "Acme Server";
  acme.application_name = "C:\\Acme\\server.exe";
  acme.protocol = 6;
  acme.local_ports = "8443";
  acme.remote_ports = "443";
  acme.remote_addresses = "10.0.0.5,10.0.0.6";
  acme.local_addresses = "192.168.1.2";
  acme.profiles = 5;
  acme.grouping = "Acme";
  acme.enabled = true;
  FakeRule ping;
  ping.name = "Ping\tout";
  ping.direction = 2;
  ping.action = 0;
  ping.protocol = 1;
  ping.icmp_types_and_codes = "8:*";
  ping.profiles = 0;
  FakeRule odd;
  odd.name = "Odd";
  odd.direction = 3;
  odd.action = 2;
  odd.protocol = 47;
  odd.profiles = 2 | 8;
  const struct {
    FakeRule rule;
    std::vector<std::string> cells;
  } cases[] = {
      {plain, {"Plain", "in", "allow", "-", "any", "-", "remote:*", "all", "-", "no"}},
      {acme,
       {"Acme Server", "in", "allow", "C:\\Acme\\server.exe", "TCP", "local:8443 remote:443",
        "remote:10.0.0.5,10.0.0.6 local:192.168.1.2", "domain,public", "Acme", "yes"}},
      {ping,
       {"Ping?out", "out", "block", "-", "ICMPv4", "icmp:8:*", "remote:*", "none", "-", "no"}},
      {odd, {"Odd", "3", "2", "-", "47", "-", "remote:*", "private,8", "-", "no"}},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(each.rule.name);
    EXPECT_EQ(corvane::testfw::RuleCells(each.rule), each.cells);
  }
}

TEST(TestFirewallTable, LinesUpItsColumnsByCharacters) {
  FakeRule greek;
  greek.name = "\xCE\xB1\xCE\xB2";  // two characters, four bytes
  FakeRule latin;
  latin.name = "abc";
  const std::string table = corvane::testfw::RuleTable({greek, latin});
  EXPECT_EQ(table.substr(0, table.find('\n')).rfind("name  direction", 0), 0u) << table;
  EXPECT_NE(table.find("\n\xCE\xB1\xCE\xB2    in "), std::string::npos) << table;
  EXPECT_NE(table.find("\nabc   in "), std::string::npos) << table;
  EXPECT_EQ(corvane::testfw::RuleTable({}).find('\n') + 1, corvane::testfw::RuleTable({}).size())
      << "no rules: the header alone";
}

}  // namespace
