// The firewall's rule store as the platform opens it (OpenFirewallRules),
// against the tests' own firewall, registered in the throwaway prefix for
// this program's run, with a few hundred rules of other programs in its
// store; and against Wine's own firewall object, which cannot enumerate.
#include "platform/firewall_rules.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fake_netfw/fake_netfw_registration.h"
#include "fake_netfw/fake_netfw_state.h"
#include "fake_netfw/test_firewall.h"

namespace {

using corvane::CallApartment;
using corvane::FirewallOpening;
using corvane::FirewallRule;
using corvane::FirewallStep;
using corvane::RuleDirection;
using corvane::RuleNameFilter;
using corvane::RuleProtocol;
using corvane::RuleVerdict;
using corvane::StoredRule;
using corvane::TextEncoding;
using corvane::test::FakeFirewallRegistration;
using corvane::test::FakeRule;
using corvane::test::OtherProgramsRules;
using corvane::test::TestFirewall;

constexpr TextEncoding kEncodings[] = {TextEncoding::kAnsi, TextEncoding::kUtf8};
constexpr std::size_t kOtherRules = 300;

const char* EncodingName(TextEncoding encoding) {
  return encoding == TextEncoding::kAnsi ? "ANSI" : "UTF-8";
}

std::string StepText(const FirewallStep& step) {
  if (step.Succeeded()) return "done";
  char code[16] = {};
  wsprintfA(code, "0x%08lX", static_cast<unsigned long>(step.failure.code));
  return std::string(step.failure.call) + " " + code;
}

int CurrentApartment() {
  APTTYPE type = APTTYPE_CURRENT;
  APTTYPEQUALIFIER qualifier = APTTYPEQUALIFIER_NONE;
  return SUCCEEDED(CoGetApartmentType(&type, &qualifier)) ? static_cast<int>(type) : -1;
}

// What matching reads of a stored rule, as the call's encoding has it.
StoredRule ReadOf(const FakeRule& rule) {
  const bool ports = rule.protocol == 6 || rule.protocol == 17;
  const bool icmp = rule.protocol == 1 || rule.protocol == 58;
  return {rule.name,
          static_cast<RuleDirection>(rule.direction),
          rule.application_name,
          static_cast<RuleProtocol>(rule.protocol),
          ports ? rule.local_ports : "",
          icmp ? rule.icmp_types_and_codes : "",
          rule.grouping,
          static_cast<std::int32_t>(rule.profiles),
          true};
}

// What the read gives of a rule whose properties were not wanted.
StoredRule NameOf(const FakeRule& rule) {
  StoredRule stored;
  stored.name = rule.name;
  return stored;
}

bool EveryName(std::string_view /*name*/) { return true; }

// The call's apartment, the tests' thread having none: it ends with the
// test's scope, after the store opened in it.
class OpenedRules {
 public:
  explicit OpenedRules(TextEncoding encoding)
      : opening_(corvane::OpenFirewallRules(encoding, apartment_)) {}
  corvane::FirewallRules* operator->() const { return opening_.rules.get(); }
  const FirewallOpening& Opening() const { return opening_; }
  void Close() { opening_.rules.reset(); }

 private:
  CallApartment apartment_;
  FirewallOpening opening_;
};

// The rule a new rule object becomes when the adapter puts `rule`.
FakeRule Named(const std::string& name, const std::string& program) {
  FakeRule rule;
  rule.name = name;
  rule.application_name = program;
  rule.enabled = true;
  return rule;
}

class FirewallRulesTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { registration_ = new FakeFirewallRegistration; }
  static void TearDownTestSuite() {
    delete registration_;
    registration_ = nullptr;
  }

  void SetUp() override {
    ASSERT_TRUE(registration_->Registered());
    ASSERT_TRUE(fake_.Loaded());
    others_ = OtherProgramsRules(kOtherRules);
    firewall_.Seed(others_);
  }
  FakeNetFwState State() const { return fake_.State(); }

  static FakeFirewallRegistration* registration_;
  const corvane::test::FakeServerModule fake_;
  TestFirewall firewall_{"firewall-rules"};
  std::vector<FakeRule> others_;
};

FakeFirewallRegistration* FirewallRulesTest::registration_ = nullptr;

// Every rule's name, in the store's order; the other properties only of the
// rules whose name is wanted, each asked once with its name in the call's
// encoding. A rule not wanted costs one call (get_Name) and its share of a
// batch of the enumeration.
TEST_F(FirewallRulesTest, ReadRulesGivesEveryNameAndTheWantedRulesProperties) {
  struct Row {
    const char* what;
    std::vector<std::string> wanted;
    bool every = false;
  };
  // "Other Program 3" names two rules (3 and 4), TCP and UDP; 10 is ICMP.
  const Row rows[] = {
      {"every name", {}, true},
      {"none", {}},
      {"two names, three rules", {"Other Program 3", "Other Program 10"}},
      // The caller's filter compares names as it will: the adapter gives the
      // stored name as it is.
      {"only another case of a name", {"OTHER PROGRAM 3"}},
  };
  for (const TextEncoding encoding : kEncodings) {
    for (const Row& row : rows) {
      SCOPED_TRACE(std::string(EncodingName(encoding)) + ": " + row.what);
      OpenedRules opened(encoding);
      ASSERT_NE(opened.Opening().rules, nullptr) << StepText({opened.Opening().failure, 0});
      fake_.Reset();
      const auto in_row = [&](std::string_view name) {
        return row.every ||
               std::find(row.wanted.begin(), row.wanted.end(), name) != row.wanted.end();
      };
      std::vector<std::string> asked;
      const auto wanted = [&](std::string_view name) {
        asked.emplace_back(name);
        return in_row(name);
      };
      std::vector<StoredRule> rules;
      ASSERT_EQ(StepText(opened->ReadRules(rules, wanted)), "done");
      ASSERT_EQ(rules.size(), others_.size());
      ASSERT_EQ(asked.size(), others_.size());
      long wanted_rules = 0;
      for (std::size_t at = 0; at < rules.size(); ++at) {
        SCOPED_TRACE(at);
        EXPECT_EQ(asked[at], others_[at].name);
        const bool is_wanted = in_row(others_[at].name);
        wanted_rules += is_wanted ? 1 : 0;
        EXPECT_EQ(rules[at], is_wanted ? ReadOf(others_[at]) : NameOf(others_[at]));
      }
      EXPECT_EQ(fake_.Calls("get_Name"), static_cast<long>(others_.size()));
      EXPECT_EQ(fake_.Calls("get_Direction"), wanted_rules);
      EXPECT_EQ(fake_.Calls("get_Protocol"), wanted_rules);
      EXPECT_EQ(fake_.Calls("get_Grouping"), wanted_rules);
      EXPECT_EQ(fake_.Calls("get_Profiles"), wanted_rules);
      // 300 rules: four batches of 64 and the last one, shorter.
      EXPECT_EQ(fake_.Calls("Next"), 5);
      EXPECT_EQ(fake_.Calls(),
                1 + 5 + static_cast<long>(others_.size()) + fake_.Calls("get_Direction") +
                    fake_.Calls("get_ApplicationName") + fake_.Calls("get_Protocol") +
                    fake_.Calls("get_LocalPorts") + fake_.Calls("get_IcmpTypesAndCodes") +
                    fake_.Calls("get_Grouping") + fake_.Calls("get_Profiles"))
          << "_NewEnum, Next, get_Name and the wanted rules' properties, nothing else";
      // A rule read by its name alone cannot be renamed by its index.
      if (!rules.empty() && !rules[0].properties_read) {
        EXPECT_EQ(StepText(opened->RenameStored(0, "Acme")), "put_Name 0x80070057");
      }
      opened.Close();
      EXPECT_EQ(State().firewall_objects_alive, 0) << "every rule object released";
      EXPECT_EQ(State().objects_alive, 0) << "the policy released";
    }
  }
  EXPECT_EQ(firewall_.Rules(), others_);
}

// The enumeration is taken in batches: a last batch that is full, shorter or
// empty ends the read with every rule, none twice.
TEST_F(FirewallRulesTest, ReadRulesTakesEveryBatch) {
  struct Row {
    std::size_t rules;
    long nexts;
  };
  const Row rows[] = {{0, 1}, {1, 1}, {63, 1}, {64, 2}, {65, 2}, {128, 3}, {129, 3}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.rules);
    const std::vector<FakeRule> seeded = OtherProgramsRules(row.rules);
    firewall_.Seed(seeded);
    OpenedRules opened(TextEncoding::kAnsi);
    ASSERT_NE(opened.Opening().rules, nullptr);
    fake_.Reset();
    std::vector<StoredRule> rules;
    ASSERT_EQ(StepText(opened->ReadRules(rules, EveryName)), "done");
    ASSERT_EQ(rules.size(), seeded.size());
    for (std::size_t at = 0; at < rules.size(); ++at) EXPECT_EQ(rules[at], ReadOf(seeded[at]));
    EXPECT_EQ(fake_.Calls("Next"), row.nexts);
    opened.Close();
    EXPECT_EQ(State().firewall_objects_alive, 0);
  }
}

TEST_F(FirewallRulesTest, AddPutsEveryPropertyGiven) {
  struct Row {
    const char* what;
    FirewallRule rule;
    FakeRule stored;
  };
  FirewallRule full;
  full.name = "Acme Server";
  full.description = "Lets Acme in";
  full.application_name = "C:\\Acme\\server.exe";
  full.service_name = "AcmeService";
  full.protocol = RuleProtocol::kTcp;
  full.local_ports = "80,443";
  full.remote_ports = "*";
  full.local_addresses = "10.0.0.1";
  full.remote_addresses = "LocalSubnet";
  full.direction = RuleDirection::kIn;
  full.interface_types = "Lan";
  full.enabled = true;
  full.grouping = "Acme";
  full.profiles = 5;
  full.edge_traversal = true;
  full.edge_traversal_options = 2;
  full.action = RuleVerdict::kBlock;
  FakeRule full_stored;
  full_stored.name = "Acme Server";
  full_stored.description = "Lets Acme in";
  full_stored.application_name = "C:\\Acme\\server.exe";
  full_stored.service_name = "AcmeService";
  full_stored.protocol = 6;
  full_stored.local_ports = "80,443";
  full_stored.remote_ports = "*";
  full_stored.local_addresses = "10.0.0.1";
  full_stored.remote_addresses = "LocalSubnet";
  full_stored.direction = 1;
  full_stored.interface_types = "Lan";
  full_stored.enabled = true;
  full_stored.grouping = "Acme";
  full_stored.profiles = 5;
  full_stored.edge_traversal = true;
  full_stored.edge_traversal_options = 2;
  full_stored.action = 0;

  FirewallRule icmp;
  icmp.name = "Acme Ping";
  icmp.protocol = RuleProtocol::kIcmpV6;
  icmp.icmp_types_and_codes = "128:0";
  icmp.direction = RuleDirection::kOut;
  icmp.enabled = false;
  FakeRule icmp_stored;
  icmp_stored.name = "Acme Ping";
  icmp_stored.protocol = 58;
  icmp_stored.icmp_types_and_codes = "128:0";
  icmp_stored.direction = 2;

  FirewallRule plain;
  plain.name = "Acme Client";
  plain.application_name = "C:\\Acme\\client.exe";
  FakeRule plain_stored = Named("Acme Client", "C:\\Acme\\client.exe");

  const Row rows[] = {
      {"every property", full, full_stored},
      {"ICMPv6, outbound, disabled", icmp, icmp_stored},
      {"what a new object has, but enabled", plain, plain_stored},
  };
  for (const TextEncoding encoding : kEncodings) {
    for (const Row& row : rows) {
      SCOPED_TRACE(std::string(EncodingName(encoding)) + ": " + row.what);
      firewall_.Seed(others_);
      OpenedRules opened(encoding);
      ASSERT_NE(opened.Opening().rules, nullptr);
      EXPECT_EQ(StepText(opened->Add(row.rule)), "done");
      std::vector<FakeRule> expected = others_;
      expected.push_back(row.stored);
      EXPECT_EQ(firewall_.Rules(), expected) << corvane::test::Describe(firewall_.Rules().back());
    }
  }
}

// The API refuses ports on a rule of any protocol and ICMP types on a rule
// of another protocol: the adapter puts Protocol first, and a rule that
// asks for them without it fails at that property, adding nothing.
TEST_F(FirewallRulesTest, PortsAndIcmpTypesNeedTheirProtocol) {
  struct Row {
    std::optional<RuleProtocol> protocol;
    const char* local_ports;
    const char* icmp;
    std::string outcome;
  };
  const Row rows[] = {
      {RuleProtocol::kUdp, "53", "", "done"},
      {std::nullopt, "53", "", "put_LocalPorts 0x80070057"},
      {RuleProtocol::kIcmpV4, "53", "", "put_LocalPorts 0x80070057"},
      {RuleProtocol::kIcmpV4, "", "8:*", "done"},
      {RuleProtocol::kTcp, "", "8:*", "put_IcmpTypesAndCodes 0x80070057"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.outcome);
    firewall_.Seed(others_);
    OpenedRules opened(TextEncoding::kAnsi);
    ASSERT_NE(opened.Opening().rules, nullptr);
    FirewallRule rule;
    rule.name = "Acme Ports";
    rule.protocol = row.protocol;
    rule.local_ports = row.local_ports;
    rule.icmp_types_and_codes = row.icmp;
    EXPECT_EQ(StepText(opened->Add(rule)), row.outcome);
    EXPECT_EQ(firewall_.Rules().size(), others_.size() + (row.outcome == "done" ? 1 : 0));
  }
}

// Texts cross in the call's encoding: an ANSI call reads a name its code
// page (1252 in the prefix) cannot hold as nothing, never as a look-alike
// (best fit would make U+0100 "A"); a UTF-8 call reads every character.
TEST_F(FirewallRulesTest, NamesCrossInTheCallsEncoding) {
  ASSERT_EQ(GetACP(), 1252u);
  struct Row {
    std::string stored;  // UTF-8
    std::optional<std::string> ansi;
  };
  const Row rows[] = {
      {"Acme Caf\xC3\xA9", std::string("Acme Caf\xE9")},
      {"Acme \xC4\x80", std::nullopt},
      {"Acme \xCE\x95\xCE\xBB\xCE\xBB\xCE\xAC\xCE\xB4\xCE\xB1", std::nullopt},
      {"Acme \xF0\x9F\x94\xA5", std::nullopt},
      {"Acme \xE2\x82\xAC", std::string("Acme \x80")},
  };
  std::vector<FakeRule> seeded;
  for (const Row& row : rows) seeded.push_back(Named(row.stored, "C:\\Acme\\server.exe"));
  firewall_.Seed(seeded);
  for (const TextEncoding encoding : kEncodings) {
    SCOPED_TRACE(EncodingName(encoding));
    OpenedRules opened(encoding);
    ASSERT_NE(opened.Opening().rules, nullptr);
    std::vector<StoredRule> read;
    ASSERT_TRUE(opened->ReadRules(read, EveryName).Succeeded());
    ASSERT_EQ(read.size(), std::size(rows));
    for (std::size_t at = 0; at < read.size(); ++at) {
      SCOPED_TRACE(rows[at].stored);
      EXPECT_EQ(read[at].name,
                encoding == TextEncoding::kAnsi ? rows[at].ansi : std::optional(rows[at].stored));
    }
  }
  // And both ways: what a call adds is stored as its characters.
  firewall_.Seed({});
  OpenedRules ansi(TextEncoding::kAnsi);
  OpenedRules utf8(TextEncoding::kUtf8);
  ASSERT_NE(ansi.Opening().rules, nullptr);
  ASSERT_NE(utf8.Opening().rules, nullptr);
  FirewallRule rule;
  rule.name = "Acme Caf\xE9 \x80";
  rule.application_name = "C:\\Caf\xE9\\server.exe";
  EXPECT_TRUE(ansi->Add(rule).Succeeded());
  rule.name = "Acme \xE4\xB8\xAD\xE6\x96\x87 \xF0\x9F\x94\xA5";
  rule.application_name = "C:\\\xCE\x95\\server.exe";
  EXPECT_TRUE(utf8->Add(rule).Succeeded());
  const std::vector<FakeRule> stored = firewall_.Rules();
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(stored[0].name, "Acme Caf\xC3\xA9 \xE2\x82\xAC");
  EXPECT_EQ(stored[0].application_name, "C:\\Caf\xC3\xA9\\server.exe");
  EXPECT_EQ(stored[1].name, "Acme \xE4\xB8\xAD\xE6\x96\x87 \xF0\x9F\x94\xA5");
  EXPECT_EQ(stored[1].application_name, "C:\\\xCE\x95\\server.exe");
  // A UTF-8 text that is not UTF-8 is not put at all.
  rule.name = "Acme \xC3";
  EXPECT_EQ(StepText(utf8->Add(rule)), "put_Name 0x80070459");
  EXPECT_EQ(firewall_.Rules().size(), 2u);
}

// Names are no keys: RenameStored renames the very rule read at the index,
// RenameNamed the one rule of a unique name, and Remove takes every rule of
// the name, whatever its program.
TEST_F(FirewallRulesTest, RenamesReachOneRuleAndRemoveEveryRuleOfTheName) {
  std::vector<FakeRule> seeded = others_;
  seeded.insert(seeded.begin() + 10, Named("Acme Server", "C:\\Acme\\old.exe"));
  seeded.insert(seeded.begin() + 20, Named("ACME SERVER", "C:\\Acme\\server.exe"));
  seeded.push_back(Named("Acme Server", "C:\\Other\\server.exe"));
  firewall_.Seed(seeded);
  for (const TextEncoding encoding : kEncodings) {
    SCOPED_TRACE(EncodingName(encoding));
    firewall_.Seed(seeded);
    OpenedRules opened(encoding);
    ASSERT_NE(opened.Opening().rules, nullptr);
    std::vector<StoredRule> read;
    ASSERT_TRUE(opened->ReadRules(read, EveryName).Succeeded());
    ASSERT_EQ(read.size(), seeded.size());
    ASSERT_EQ(read[20].application_name, "C:\\Acme\\server.exe");

    EXPECT_EQ(StepText(opened->RenameStored(20, "Corvane replacing 1")), "done");
    std::vector<FakeRule> expected = seeded;
    expected[20].name = "Corvane replacing 1";
    EXPECT_EQ(firewall_.Rules(), expected);

    EXPECT_EQ(StepText(opened->RenameNamed("corvane REPLACING 1", "ACME SERVER")), "done");
    EXPECT_EQ(firewall_.Rules(), seeded);
    EXPECT_EQ(StepText(opened->RenameNamed("Corvane replacing 2", "Acme Server")),
              "Item 0x80070002");
    EXPECT_EQ(StepText(opened->RenameStored(read.size(), "Acme")), "put_Name 0x80070057");

    EXPECT_EQ(StepText(opened->Remove("acme server")), "done");
    EXPECT_EQ(firewall_.Rules(), others_);
    EXPECT_EQ(StepText(opened->Remove("No Such Rule")), "done");
    EXPECT_EQ(firewall_.Rules(), others_);
  }
}

// Each failing step is named with its HRESULT, and what failed changed
// nothing in the store.
TEST_F(FirewallRulesTest, FailuresCarryTheirStep) {
  struct Row {
    const char* fail;
    const char* operation;
    std::string outcome;
  };
  const Row rows[] = {
      {"NetFwRule:1:0x80040154", "add", "CoCreateInstance NetFwRule 0x80040154"},
      {"put_Name:1:0x80070005", "add", "put_Name 0x80070005"},
      {"put_Protocol:1:0x8007000E", "add", "put_Protocol 0x8007000E"},
      {"INetFwRule2:1:0x80004002", "add", "QueryInterface INetFwRule2 0x80004002"},
      {"put_Enabled:1:0x80070005", "add", "put_Enabled 0x80070005"},
      {"Add:1:0x800706D9", "add", "Add 0x800706D9"},
      {"_NewEnum:1:0x80070005", "read", "_NewEnum 0x80070005"},
      // A failing read step fails the read: never the end of the rules, nor
      // a property that the rule has not.
      {"Next:1:0x80004005", "read", "IEnumVARIANT::Next 0x80004005"},
      {"Next:3:0x800706BA", "read", "IEnumVARIANT::Next 0x800706BA"},
      {"Next:5:0x80004005", "read", "IEnumVARIANT::Next 0x80004005"},
      {"get_Name:1:0x80070005", "read", "get_Name 0x80070005"},
      {"get_Name:301:0x8007000E", "read", "get_Name 0x8007000E"},
      {"get_Direction:7:0x80004005", "read", "get_Direction 0x80004005"},
      {"get_ApplicationName:2:0x80004005", "read", "get_ApplicationName 0x80004005"},
      {"get_Protocol:300:0x80004005", "read", "get_Protocol 0x80004005"},
      {"get_LocalPorts:1:0x8007000E", "read", "get_LocalPorts 0x8007000E"},
      {"get_LocalPorts:75:0x80004005", "read", "get_LocalPorts 0x80004005"},
      {"get_IcmpTypesAndCodes:1:0x80004005", "read", "get_IcmpTypesAndCodes 0x80004005"},
      {"put_Name:1:0x80070005", "rename", "put_Name 0x80070005"},
      {"Item:1:0x80070005", "rename named", "Item 0x80070005"},
      {"put_Name:1:0x80070020", "rename named", "put_Name 0x80070020"},
      {"Remove:1:0x80070005", "remove", "Remove 0x80070005"},
  };
  std::vector<FakeRule> seeded = others_;
  seeded.push_back(Named("Corvane replacing 1", "C:\\Acme\\server.exe"));
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.fail) + " " + row.operation);
    firewall_.Seed(seeded);
    OpenedRules opened(TextEncoding::kUtf8);
    ASSERT_NE(opened.Opening().rules, nullptr);
    std::vector<StoredRule> read;
    ASSERT_TRUE(opened->ReadRules(read, EveryName).Succeeded());
    firewall_.FailOn(std::string(row.fail));
    const std::string operation = row.operation;
    FirewallStep step;
    if (operation == "add") {
      FirewallRule rule;
      rule.name = "Acme Server";
      rule.protocol = RuleProtocol::kTcp;
      rule.edge_traversal_options = 3;
      step = opened->Add(rule);
    } else if (operation == "read") {
      step = opened->ReadRules(read, EveryName);
      EXPECT_TRUE(read.empty());
    } else if (operation == "rename") {
      step = opened->RenameStored(read.size() - 1, "Acme Server");
    } else if (operation == "rename named") {
      step = opened->RenameNamed("Corvane replacing 1", "Acme Server");
    } else {
      step = opened->Remove("Corvane replacing 1");
    }
    firewall_.FailOn(std::nullopt);
    EXPECT_EQ(StepText(step), row.outcome);
    EXPECT_EQ(firewall_.Rules(), seeded);
  }
}

TEST_F(FirewallRulesTest, OpeningFailsAtItsStep) {
  struct Row {
    const char* fail;
    std::string outcome;
  };
  const Row rows[] = {
      {"NetFwPolicy2:1:0x80040154", "CoCreateInstance NetFwPolicy2 0x80040154"},
      {"get_Rules:1:0x80070005", "get_Rules 0x80070005"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.fail);
    firewall_.Seed(others_);
    firewall_.FailOn(std::string(row.fail));
    {
      const OpenedRules opened(TextEncoding::kAnsi);
      firewall_.FailOn(std::nullopt);
      const FirewallOpening& opening = opened.Opening();
      EXPECT_EQ(opening.rules, nullptr);
      ASSERT_NE(opening.failure.call, nullptr);
      EXPECT_EQ(StepText({opening.failure, 0}), row.outcome);
      EXPECT_EQ(opening.failure.kind, corvane::ErrorKind::kResult);
      EXPECT_EQ(State().objects_alive, 0);
    }
    EXPECT_EQ(CurrentApartment(), -1) << "the apartment it made is ended";
  }
}

// EnableRuleGroup and IsRuleGroupEnabled reach the group's rules on the
// profiles given, in either encoding, and a failure carries its step.
TEST_F(FirewallRulesTest, GroupsAreSwitchedOnTheProfilesGiven) {
  FakeRule domain = Named("Sharing (SMB-In)", "");
  domain.enabled = false;
  domain.grouping = "@FirewallAPI.dll,-28502";
  domain.profiles = 1;
  FakeRule others = domain;
  others.profiles = 6;
  for (const TextEncoding encoding : kEncodings) {
    SCOPED_TRACE(EncodingName(encoding));
    std::vector<FakeRule> seeded = others_;
    seeded.push_back(domain);
    seeded.push_back(others);
    firewall_.Seed(seeded);
    OpenedRules opened(encoding);
    ASSERT_NE(opened.Opening().rules, nullptr);
    bool enabled = true;
    ASSERT_EQ(StepText(opened->IsRuleGroupEnabled(2, domain.grouping, enabled)), "done");
    EXPECT_FALSE(enabled);
    ASSERT_EQ(StepText(opened->EnableRuleGroup(2, domain.grouping, true)), "done");
    std::vector<FakeRule> expected = seeded;
    expected.back().enabled = true;
    EXPECT_EQ(firewall_.Rules(), expected);
    ASSERT_EQ(StepText(opened->IsRuleGroupEnabled(6, domain.grouping, enabled)), "done");
    EXPECT_TRUE(enabled);
    ASSERT_EQ(StepText(opened->IsRuleGroupEnabled(7, domain.grouping, enabled)), "done");
    EXPECT_FALSE(enabled);
    ASSERT_EQ(StepText(opened->EnableRuleGroup(4, domain.grouping, false)), "done");
    EXPECT_EQ(firewall_.Rules(), seeded);

    firewall_.FailOn(std::string("EnableRuleGroup:1:0x80070005"));
    EXPECT_EQ(StepText(opened->EnableRuleGroup(7, domain.grouping, true)),
              "EnableRuleGroup 0x80070005");
    firewall_.FailOn(std::string("IsRuleGroupEnabled:1:0x800706D9"));
    EXPECT_EQ(StepText(opened->IsRuleGroupEnabled(7, domain.grouping, enabled)),
              "IsRuleGroupEnabled 0x800706D9");
    firewall_.FailOn(std::nullopt);
    EXPECT_EQ(firewall_.Rules(), seeded);
    // A group the firewall does not know: its S_FALSE.
    EXPECT_EQ(StepText(opened->EnableRuleGroup(7, "@FirewallAPI.dll,-1", true)),
              "EnableRuleGroup 0x00000001");
    EXPECT_EQ(StepText(opened->IsRuleGroupEnabled(7, "@FirewallAPI.dll,-1", enabled)),
              "IsRuleGroupEnabled 0x00000001");
    EXPECT_EQ(firewall_.Rules(), seeded);
  }
}

TEST_F(FirewallRulesTest, LocalPolicyModifyStateIsWhatTheFirewallAnswers) {
  struct Row {
    std::optional<std::string> answer;
    std::optional<std::int32_t> state;
  };
  const Row rows[] = {
      {std::nullopt, 0},
      {"1", 1},
      {"2", 2},
      {"hresult:0x80004001", std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.answer.value_or("unset"));
    firewall_.ModifyState(row.answer);
    OpenedRules opened(TextEncoding::kAnsi);
    ASSERT_NE(opened.Opening().rules, nullptr);
    EXPECT_EQ(opened->LocalPolicyModifyState(), row.state);
  }
}

// The store is used in whatever apartment the caller has, or in one of its
// own that ends with it; the caller's apartment is as it was afterwards.
TEST_F(FirewallRulesTest, TheCallersApartmentStaysAsItWas) {
  struct Row {
    std::optional<DWORD> caller;  // nothing: no apartment
    int used_in;
    int after;
  };
  const Row rows[] = {
      {std::nullopt, APTTYPE_MAINSTA, -1},
      {COINIT_APARTMENTTHREADED, APTTYPE_MAINSTA, APTTYPE_MAINSTA},
      {COINIT_MULTITHREADED, APTTYPE_MTA, APTTYPE_MTA},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.used_in);
    if (row.caller) {
      ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, *row.caller)));
    }
    {
      OpenedRules opened(TextEncoding::kAnsi);
      ASSERT_NE(opened.Opening().rules, nullptr);
      std::vector<StoredRule> read;
      EXPECT_TRUE(opened->ReadRules(read, EveryName).Succeeded());
      EXPECT_EQ(State().apartment_at_rules, row.used_in);
      EXPECT_EQ(CurrentApartment(), row.used_in);
    }
    EXPECT_EQ(CurrentApartment(), row.after);
    if (row.caller) CoUninitialize();
    EXPECT_EQ(State().firewall_objects_alive, 0);
    EXPECT_EQ(State().objects_alive, 0);
  }
}

// Wine's own firewall object, not the tests': it keeps nothing and cannot
// enumerate, and has no INetFwRule2.
TEST(WinesFirewallRules, CannotBeReadAndKeepNothing) {
  OpenedRules opened(TextEncoding::kAnsi);
  ASSERT_NE(opened.Opening().rules, nullptr) << StepText({opened.Opening().failure, 0});
  std::vector<StoredRule> read;
  EXPECT_EQ(StepText(opened->ReadRules(read, EveryName)), "_NewEnum 0x80004001");
  EXPECT_TRUE(read.empty());
  FirewallRule rule;
  rule.name = "Acme Server";
  rule.protocol = RuleProtocol::kTcp;
  rule.local_ports = "80";
  EXPECT_EQ(StepText(opened->Add(rule)), "done");
  rule.edge_traversal_options = 2;
  EXPECT_EQ(StepText(opened->Add(rule)), "QueryInterface INetFwRule2 0x80004002");
  EXPECT_EQ(StepText(opened->RenameNamed("Acme Server", "Acme")), "Item 0x80004001");
  EXPECT_EQ(opened->LocalPolicyModifyState(), std::nullopt);
}

}  // namespace
