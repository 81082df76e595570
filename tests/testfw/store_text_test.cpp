// The test firewall's store and TSV forms as the tool and the server read
// them: an empty or missing store is an empty firewall, a line not of the
// form is refused by its number, and every rule comes back as it was written.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "fake_netfw/fake_netfw_store.h"
#include "fake_netfw/test_firewall.h"
#include "test_support.h"

namespace {

using corvane::test::FakeRule;
using corvane::test::FakeStore;

constexpr char kHeader[] = "corvane-fake-netfw 1\n";

FakeRule AcmeRule() {
  FakeRule rule;
  rule.name = "Acme Server";
  rule.application_name = "C:\\Program Files\\Acme\\server.exe";
  rule.protocol = 6;
  rule.local_ports = "8443";
  rule.remote_addresses = "10.0.0.5,10.0.0.6";
  rule.enabled = true;
  rule.grouping = "Acme";
  rule.profiles = 1;
  return rule;
}

struct StoreTextCase {
  const char* what;
  std::string text;
  bool read;
  std::string error;  // when not read
  std::size_t rules;  // when read
};

TEST(TestFirewallStore, ReadsTheStoreFormOrNamesTheLineThatIsNot) {
  const std::string rule = "7\t" + corvane::test::FakeRuleTsv(AcmeRule());
  std::string no_id = corvane::test::FakeRuleTsv(AcmeRule());
  std::string word_protocol = rule;
  word_protocol.replace(word_protocol.find("\t6\t"), 3, "\tTCP\t");
  std::string yes_enabled = rule;
  yes_enabled.replace(yes_enabled.find("\t1\tAcme\t"), 3, "\tyes\t");
  const std::vector<StoreTextCase> cases = {
      {"an empty file: a new firewall", "", true, "", 0},
      {"the header alone", kHeader, false, "line 2: missing", 0},
      {"another header", "corvane-fake-netfw 2\n5\n\n", false,
       "line 1: not \"corvane-fake-netfw 1\"", 0},
      {"the next id not a number", std::string(kHeader) + "five\n\n", false,
       "line 2: the next rule's id \"five\" is no number", 0},
      {"no rules", std::string(kHeader) + "1\n\n", true, "", 0},
      {"one rule", std::string(kHeader) + "8\n\n" + rule + "\n", true, "", 1},
      {"Windows line ends", std::string(kHeader) + "8\r\n\r\n" + rule + "\r\n" + rule + "\r\n",
       true, "", 2},
      {"a rule without its id", std::string(kHeader) + "8\n\n" + no_id + "\n", false,
       "line 4: 18 fields, not 19", 0},
      {"a protocol in words", std::string(kHeader) + "8\n\n" + word_protocol + "\n", false,
       "line 4: protocol \"TCP\" is no number", 0},
      {"the second rule's flag", std::string(kHeader) + "8\n\n" + rule + "\n" + yes_enabled + "\n",
       false, "line 5: enabled \"yes\" is neither 0 nor 1", 0},
  };
  for (const StoreTextCase& each : cases) {
    SCOPED_TRACE(each.what);
    FakeStore store;
    store.next_id = 99;
    std::string error;
    ASSERT_EQ(corvane::test::ParseFakeStore(each.text, store, error), each.read) << error;
    if (each.read) {
      EXPECT_EQ(store.rules.size(), each.rules);
    } else {
      EXPECT_EQ(error.rfind(each.error, 0), 0u) << error;
      EXPECT_EQ(store.next_id, 99) << "a refused store leaves the one read before";
    }
  }
}

TEST(TestFirewallStore, AMissingOrEmptyFileIsAnEmptyFirewall) {
  const std::string path = corvane::test::TestProgramDirectory() + "\\store-text-" +
                           std::to_string(GetCurrentProcessId()) + ".txt";
  DeleteFileA(path.c_str());
  FakeStore store;
  store.rules.push_back({1, AcmeRule()});
  std::string error;
  ASSERT_TRUE(corvane::test::ReadFakeStore(path, store, error)) << error;
  EXPECT_TRUE(store.rules.empty());

  const HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  CloseHandle(file);
  store.rules.push_back({1, AcmeRule()});
  ASSERT_TRUE(corvane::test::ReadFakeStore(path, store, error)) << error;
  EXPECT_TRUE(store.rules.empty());
  EXPECT_EQ(store.next_id, 1);
  DeleteFileA(path.c_str());
}

TEST(TestFirewallStore, TsvLinesGiveBackEveryRuleAsItWas) {
  std::vector<FakeRule> rules = corvane::test::OtherProgramsRules(60);
  FakeRule awkward = AcmeRule();
  awkward.name = "Tab\there, line\nend, back\\slash \xCE\xB1\xCE\xB2";
  awkward.description = "\\t is no tab";
  awkward.edge_traversal = true;
  awkward.edge_traversal_options = 2;
  rules.push_back(awkward);
  rules.push_back(FakeRule{});  // every property as a new rule object has it
  std::string text = "# a comment, then a blank line\n\n";
  for (const FakeRule& rule : rules) text += corvane::test::FakeRuleTsv(rule) + "\n";
  std::vector<FakeRule> read;
  std::string error;
  ASSERT_TRUE(corvane::test::ParseFakeRulesTsv(text, read, error)) << error;
  EXPECT_EQ(read, rules);
}

TEST(TestFirewallStore, TsvLinesNotOfTheFormAreRefusedByTheirNumber) {
  const std::string good = corvane::test::FakeRuleTsv(AcmeRule());
  const struct {
    const char* what;
    std::string text;
    std::string error;
  } cases[] = {
      {"a name alone, after a comment and a blank line", "# rules\n\nAcme Server\n",
       "line 3: 1 fields, not 18"},
      {"a column too many", good + "\n" + good + "\t\n", "line 2: 19 fields, not 18"},
      {"a direction in words",
       good.substr(0, good.find("\t1\tAll")) + "\tin" + good.substr(good.find("\t1\tAll") + 2) +
           "\n",
       "line 1: direction \"in\" is no number"},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(each.what);
    std::vector<FakeRule> rules = {AcmeRule()};
    std::string error;
    EXPECT_FALSE(corvane::test::ParseFakeRulesTsv(each.text, rules, error));
    EXPECT_EQ(error, each.error);
    EXPECT_EQ(rules.size(), 1u) << "a refused file leaves the rules as they were";
  }
}

}  // namespace
