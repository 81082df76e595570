#include "test_firewall.h"

#include <windows.h>

#include "test_support.h"

namespace corvane::test {

std::vector<FakeRule> OtherProgramsRules(std::size_t count) {
  std::vector<FakeRule> rules;
  for (std::size_t at = 0; at < count; ++at) {
    FakeRule rule;
    const std::string number = std::to_string(at);
    // Every fifth name is shared with the rule before it.
    rule.name = "Other Program " + std::to_string(at % 5 == 4 ? at - 1 : at);
    rule.description = "Seeded rule " + number;
    rule.application_name = "C:\\Program Files\\Other " + number + "\\other.exe";
    rule.direction = at % 2 == 0 ? 1 : 2;
    rule.action = at % 7 == 0 ? 0 : 1;
    rule.enabled = at % 3 != 0;
    switch (at % 4) {
      case 0:
        rule.protocol = 6;
        rule.local_ports = std::to_string(1000 + at);
        break;
      case 1:
        rule.protocol = 17;
        rule.remote_ports = "53";
        break;
      case 2:
        rule.protocol = 1;
        rule.icmp_types_and_codes = "8:*";
        break;
      default: break;
    }
    rule.profiles = at % 6 == 0 ? 0x7FFFFFFF : static_cast<long>(at % 7 + 1);
    rule.grouping = at % 10 == 0 ? "Other Group" : "";
    rules.push_back(rule);
  }
  return rules;
}

TestFirewall::TestFirewall(const std::string& name)
    : path_(TestProgramDirectory() + "\\" + name + "-" + std::to_string(GetCurrentProcessId()) +
            "-firewall.txt"),
      store_(kFakeNetFwStoreVariable, path_) {
  Seed({});
}

TestFirewall::~TestFirewall() { DeleteFileA(path_.c_str()); }

void TestFirewall::Seed(const std::vector<FakeRule>& rules) {
  FakeStore store;
  for (const FakeRule& rule : rules) store.rules.push_back({store.next_id++, rule});
  WriteFakeStore(path_, store);
}

std::vector<StoredFakeRule> TestFirewall::Stored() const {
  FakeStore store;
  if (!ReadFakeStore(path_, store)) return {};
  return store.rules;
}

std::vector<FakeRule> TestFirewall::Rules() const {
  std::vector<FakeRule> rules;
  for (const StoredFakeRule& stored : Stored()) rules.push_back(stored.rule);
  return rules;
}

}  // namespace corvane::test
