// Interface 2's own calls against the firewall's rules in memory: whether a
// rule exists, a group's rules removed or counted, Windows' own groups
// switched on and off, and the fall back to netsh when the rules cannot be
// listed. What a call does not name stays as it was.
#include <gtest/gtest.h>

// A row names only the properties it sets; the others keep a new rule's.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

#include <string>
#include <vector>

#include "engine_calls.h"
#include "memory_firewall.h"
#include "refusal_case.h"
#include "test_support.h"

namespace corvane {
namespace {

using test::MemoryFirewall;

constexpr std::uint32_t kNotImplemented = 0x80004001;
const std::string kServer = "C:\\Acme\\server.exe";
const std::string kSharing = "@FirewallAPI.dll,-28502";

// The group Acme's two rules, another product's rule of the same name, and
// two rules of Windows' File and Printer Sharing: one for Domain, one for
// Private and Public.
std::vector<FirewallRule> Store() {
  return {
      {.name = "Acme Server", .application_name = kServer, .grouping = "Acme"},
      {.name = "Acme Agent",
       .protocol = RuleProtocol::kTcp,
       .local_ports = "7000",
       .direction = RuleDirection::kOut,
       .grouping = "ACME"},
      {.name = "Acme Server", .application_name = "C:\\Other\\server.exe", .grouping = "Other"},
      {.name = "File and Printer Sharing (SMB-In)",
       .protocol = RuleProtocol::kTcp,
       .local_ports = "445",
       .enabled = false,
       .grouping = kSharing,
       .profiles = 1},
      {.name = "File and Printer Sharing (SMB-In)",
       .protocol = RuleProtocol::kTcp,
       .local_ports = "445",
       .enabled = false,
       .grouping = kSharing,
       .profiles = 6},
  };
}

std::vector<FirewallRule> Without(std::vector<FirewallRule> rules,
                                  const std::vector<std::size_t>& gone) {
  for (auto index = gone.rbegin(); index != gone.rend(); ++index) {
    rules.erase(rules.begin() + static_cast<std::ptrdiff_t>(*index));
  }
  return rules;
}

class FirewallApiGroups : public test::EngineCallTest {
 protected:
  FirewallApiGroups() : EngineCallTest(TextEncoding::kAnsi) {}

  std::uint32_t CallWith(const std::vector<FirewallRule>& rules, const char* settings) {
    firewall_ = MemoryFirewall(rules);
    recorder_.SetFirewall(firewall_);
    Call("", settings);
    return status_;
  }
  std::string ReportText() const {
    std::string text;
    for (const std::string& line : recorder_.Report()) text += line + "\n";
    return text;
  }
  bool Reports(const std::string& piece) const {
    return ReportText().find(piece) != std::string::npos;
  }
  // The status line, which the reason's line follows.
  std::string StatusLine() const {
    const std::vector<std::string>& lines = recorder_.Report();
    return lines.size() < 2 ? std::string() : lines[lines.size() - 2];
  }
  // Whether any call of the firewall's changed something.
  bool Changed() const {
    for (const std::string& call : firewall_.Calls()) {
      if (call != "ReadRules" && call.rfind("IsRuleGroupEnabled", 0) != 0) return true;
    }
    return false;
  }

  MemoryFirewall firewall_;
};

struct ExistsRow {
  const char* settings;
  std::uint32_t status;
  std::vector<std::string> matches;  // the report's match lines' words
};

// What a delete would remove, and nothing else, counted; nothing changes.
TEST_F(FirewallApiGroups, ExistsCountsWhatADeleteWouldRemove) {
  const ExistsRow rows[] = {
      {"2,\"acme server\",0,C:\\Acme\\server.exe,,,,,,2",
       0,
       {"name=\"Acme Server\" dir=in program=\"C:\\Acme\\server.exe\""}},
      {"2,\"Acme Server\",0,C:\\Acme\\server.exe,,,,,,2,dir=out", 5, {}},
      {"2,\"Acme Agent\",1,,7000,0,,,,2,dir=out", 0, {"name=\"Acme Agent\" dir=out"}},
      {"2,\"Acme Agent\",1,,7000,2,,,,2,dir=out", 0, {"name=\"Acme Agent\" dir=out"}},
      {"2,\"Acme Agent\",1,,7001,0,,,,2,dir=out", 5, {}},
      {"2,,0,,,,,,,2,group=acme",
       0,
       {"name=\"Acme Server\" dir=in program=\"C:\\Acme\\server.exe\"",
        "name=\"Acme Agent\" dir=out"}},
      {"2,,1,,,,,,,2,\"group=@FirewallAPI.dll,-28502\"",
       0,
       {"name=\"File and Printer Sharing (SMB-In)\" dir=in"}},
      {"2,,0,,,,,,,2,group=Nobody", 5, {}},
  };
  for (const ExistsRow& row : rows) {
    SCOPED_TRACE(row.settings);
    EXPECT_EQ(CallWith(Store(), row.settings), row.status) << ReportText();
    EXPECT_EQ(firewall_.Rules(), Store());
    EXPECT_FALSE(Changed());
    for (const std::string& words : row.matches) {
      EXPECT_TRUE(Reports("Corvane: api: match: " + words + "\n")) << words << "\n" << ReportText();
    }
    EXPECT_EQ(StatusLine(),
              row.status == 0 ? "Corvane: status 0: done" : "Corvane: status 5: no such rule");
    EXPECT_EQ(recorder_.Report().back(),
              row.status == 0 ? "Corvane: reason: done" : "Corvane: reason: no-such-rule");
  }
}

TEST_F(FirewallApiGroups, ExistsCountsWindowsOwnGroupAsStored) {
  EXPECT_EQ(CallWith(Store(), "2,,1,,,,,,,2,\"group=@FirewallAPI.dll,-28502\""), 0u);
  EXPECT_TRUE(Reports("Corvane: api: group=\"@FirewallAPI.dll,-28502\": 2 rules\n"))
      << ReportText();
  // Another text for the same resource is another group.
  EXPECT_EQ(CallWith(Store(),
                     "2,,1,,,,,,,2,\"group=@%SystemRoot%\\system32\\firewallapi.dll,"
                     "-28502\""),
            5u);
}

TEST_F(FirewallApiGroups, RemovesEveryRuleOfTheGroupAndNoOther) {
  EXPECT_EQ(CallWith(Store(), "1,,0,,,,,,,2,group=acme"), 0u) << ReportText();
  EXPECT_EQ(firewall_.Rules(), Without(Store(), {0, 1}));
  for (const std::string& call : firewall_.Calls()) {
    EXPECT_NE(call, "Remove Acme Server") << "a rule removed by its real name";
  }
  EXPECT_TRUE(Reports("Corvane: api: delete group=\"acme\": 2 rules\n")) << ReportText();
  EXPECT_TRUE(Reports("Corvane: api: remove the rule name=\"Acme Agent\" dir=out: done"));
  EXPECT_TRUE(Reports("Corvane: api: removed 2 rules\n"));
  EXPECT_EQ(StatusLine(), "Corvane: status 0: done");
}

TEST_F(FirewallApiGroups, AGroupRemovalThatFailsNamesTheRuleBack) {
  firewall_ = MemoryFirewall(Store());
  firewall_.FailStep("Remove", 2);
  recorder_.SetFirewall(firewall_);
  Call("", "1,,0,,,,,,,2,group=Acme");
  EXPECT_EQ(status_, 4u);
  EXPECT_EQ(firewall_.Rules(), Without(Store(), {0}));
  EXPECT_TRUE(Reports("Corvane: api: removed 1 rule\n")) << ReportText();
  EXPECT_TRUE(Reports("remains: the rule name=\"Acme Agent\" dir=out")) << ReportText();
}

// An uninstall must not fail for a rule that is gone already.
TEST_F(FirewallApiGroups, ADeleteThatMatchesNothingWarnsAndSucceeds) {
  for (const char* settings :
       {"1,,0,,,,,,,2,group=Nobody", "1,\"Acme Server\",0,C:\\Acme\\gone.exe,,,,,,2"}) {
    SCOPED_TRACE(settings);
    EXPECT_EQ(CallWith(Store(), settings), 0u);
    EXPECT_EQ(firewall_.Rules(), Store());
    EXPECT_TRUE(Reports("Corvane: api: removed 0 rules\n")) << ReportText();
    EXPECT_TRUE(Reports("Corvane: warning: no rule matched, so none was removed")) << ReportText();
  }
}

TEST_F(FirewallApiGroups, ADeleteSaysHowManyItRemoved) {
  EXPECT_EQ(CallWith(Store(), "1,\"Acme Server\",0,C:\\Acme\\server.exe,,,,,,2"), 0u);
  EXPECT_TRUE(Reports("Corvane: api: removed 1 rule\n")) << ReportText();
  EXPECT_FALSE(Reports("warning"));
}

struct SwitchRow {
  const char* settings;
  std::uint32_t status;
  std::vector<bool> enabled;  // the two sharing rules' Enabled after
};

// EnableRuleGroup on the profiles asked for, never on another's rules.
TEST_F(FirewallApiGroups, SwitchesWindowsOwnGroupOnTheProfilesAskedFor) {
  const SwitchRow rows[] = {
      {"3,,0,,,,,,3,2,\"group=@FirewallAPI.dll,-28502\"", 0, {true, true}},
      {"3,,0,,,,,,2,2,\"group=@FirewallAPI.dll,-28502\"", 0, {false, true}},
      {"3,,0,,,,,,1,2,\"group=@firewallapi.dll,-28502\"", 0, {true, false}},
      {"3,,1,,,,,,public,2,\"group=@FirewallAPI.dll,-28502\"", 0, {false, true}},
      {"4,,0,,,,,,3,2,\"group=@FirewallAPI.dll,-28502\"", 0, {false, false}},
      {"3,,0,,,,,,3,2,\"group=@FirewallAPI.dll,-28752\"", 5, {false, false}},
      {"3,,0,,,,,,3,2,group=Acme", 0, {false, false}},
  };
  for (const SwitchRow& row : rows) {
    SCOPED_TRACE(row.settings);
    EXPECT_EQ(CallWith(Store(), row.settings), row.status) << ReportText();
    const std::vector<FirewallRule> after = firewall_.Rules();
    ASSERT_EQ(after.size(), Store().size());
    EXPECT_EQ(after[3].enabled, row.enabled[0]);
    EXPECT_EQ(after[4].enabled, row.enabled[1]);
    // Another group's rules keep their state (Acme's were enabled before).
    EXPECT_EQ(Without(after, {3, 4}), Without(Store(), {3, 4}));
  }
}

TEST_F(FirewallApiGroups, DisablesWhatWasEnabled) {
  std::vector<FirewallRule> enabled = Store();
  enabled[3].enabled = true;
  enabled[4].enabled = true;
  EXPECT_EQ(CallWith(enabled, "4,,0,,,,,,2,2,\"group=@FirewallAPI.dll,-28502\""), 0u);
  EXPECT_TRUE(firewall_.Rules()[3].enabled);
  EXPECT_FALSE(firewall_.Rules()[4].enabled);
  EXPECT_TRUE(
      Reports("Corvane: api: disable group=\"@FirewallAPI.dll,-28502\" "
              "profile=private: 1 rule (2 rules in the group)\n"))
      << ReportText();
}

TEST_F(FirewallApiGroups, ANoSuchGroupChangesNothing) {
  EXPECT_EQ(CallWith(Store(), "3,,0,,,,,,3,2,group=Nobody"), 5u);
  EXPECT_FALSE(Changed());
  EXPECT_EQ(StatusLine(), "Corvane: status 5: no such rule");
  // The group has a rule, but not on the profile asked for.
  const std::vector<FirewallRule> domain_only = Without(Store(), {4});
  EXPECT_EQ(CallWith(domain_only, "4,,0,,,,,,2,2,\"group=@FirewallAPI.dll,-28502\""), 5u);
  EXPECT_FALSE(Changed());
  EXPECT_TRUE(Reports("profile=private: 0 rules (1 rule in the group)")) << ReportText();
}

// Each failing step: status 4, and the report names it.
TEST_F(FirewallApiGroups, ASwitchThatFailsSaysWhere) {
  for (const char* step : {"ReadRules", "EnableRuleGroup", "IsRuleGroupEnabled"}) {
    SCOPED_TRACE(step);
    firewall_ = MemoryFirewall(Store());
    firewall_.FailStep(step, 1);
    recorder_.SetFirewall(firewall_);
    Call("", "3,,0,,,,,,3,2,\"group=@FirewallAPI.dll,-28502\"");
    EXPECT_EQ(status_, 4u);
    EXPECT_TRUE(Reports(std::string(step) + " failed")) << ReportText();
    if (std::string(step) != "IsRuleGroupEnabled") {
      EXPECT_EQ(firewall_.Rules(), Store());
    }
  }
}

// The firewall's own S_FALSE, a group it does not know, though rules of
// that name were read: no such rule, nothing changed.
TEST_F(FirewallApiGroups, AGroupTheFirewallDoesNotKnowIsNoSuchRule) {
  for (const char* step : {"EnableRuleGroup", "IsRuleGroupEnabled"}) {
    SCOPED_TRACE(step);
    firewall_ = MemoryFirewall(Store());
    firewall_.FailStep(step, 1, kNoSuchGroupResult);
    recorder_.SetFirewall(firewall_);
    Call("", "3,,0,,,,,,3,2,\"group=@FirewallAPI.dll,-28502\"");
    EXPECT_EQ(status_, 5u);
    EXPECT_TRUE(Reports("the firewall knows no such group (S_FALSE)")) << ReportText();
  }
}

TEST_F(FirewallApiGroups, ActiveProfilesGiveTheSwitchItsProfiles) {
  recorder_.SetActiveProfiles(0x4);
  EXPECT_EQ(CallWith(Store(), "3,,0,,,,,,0,2,\"group=@FirewallAPI.dll,-28502\""), 0u);
  EXPECT_FALSE(firewall_.Rules()[3].enabled);
  EXPECT_TRUE(firewall_.Rules()[4].enabled);
}

// Before any change, and only with fallback=netsh: the Interface 1 commands.
TEST_F(FirewallApiGroups, FallsBackToNetshWhenTheRulesCannotBeListed) {
  const char* settings = "0,\"Acme Server\",0,C:\\Acme\\server.exe,,,1,,3,2,fallback=netsh";
  const std::vector<std::string> netsh = {
      "netsh.exe advfirewall firewall delete rule name=\"Acme Server\" dir=in "
      "program=\"C:\\Acme\\server.exe\"",
      "netsh.exe advfirewall firewall add rule name=\"Acme Server\" dir=in action=allow "
      "program=\"C:\\Acme\\server.exe\" enable=yes profile=any remoteip=localsubnet"};
  firewall_ = MemoryFirewall(Store());
  firewall_.FailStep("ReadRules", 1, kNotImplemented);
  recorder_.SetFirewall(firewall_);
  Call("", settings);
  EXPECT_EQ(status_, 0u) << ReportText();
  EXPECT_EQ(recorder_.Starts(), netsh);
  EXPECT_EQ(firewall_.Rules(), Store());
  EXPECT_TRUE(Reports("Corvane: api: the firewall cannot list its rules: falling back to netsh\n"))
      << ReportText();

  // The API out of reach: the same.
  recorder_.Clear();
  recorder_.FailOpening({"CoCreateInstance NetFwPolicy2", kNotImplemented, ErrorKind::kResult});
  Call("", settings);
  EXPECT_EQ(status_, 0u);
  EXPECT_EQ(recorder_.Starts(), netsh);

  // Without the option, nothing starts: status 4, as before.
  recorder_.Clear();
  firewall_ = MemoryFirewall(Store());
  firewall_.FailStep("ReadRules", 1, kNotImplemented);
  recorder_.SetFirewall(firewall_);
  Call("", "0,\"Acme Server\",0,C:\\Acme\\server.exe,,,1,,3,2");
  EXPECT_EQ(status_, 4u);
  EXPECT_TRUE(recorder_.Starts().empty());

  // A store that lists: the API road, no netsh.
  recorder_.Clear();
  EXPECT_EQ(CallWith(Store(), settings), 0u);
  EXPECT_TRUE(recorder_.Starts().empty());
  EXPECT_FALSE(Reports("falling back"));
}

TEST_F(FirewallApiGroups, ANetshFailureAfterTheFallBackIsNetshs) {
  firewall_ = MemoryFirewall(Store());
  firewall_.FailStep("ReadRules", 1, kNotImplemented);
  recorder_.SetFirewall(firewall_);
  recorder_.SetExits({{true, 0u}, {false, std::nullopt}});
  Call("", "0,Web,1,,80,0,0,,3,2,fallback=netsh");
  EXPECT_EQ(status_, 2u);
  EXPECT_EQ(StatusLine(), "Corvane: status 2: network shell could not be started");
}

// What the calls for a group and the new actions refuse, before anything is
// opened; netsh's settings keep theirs.
TEST(FirewallApiGroupSettings, RefuseWhatWouldActOnAnotherRule) {
  using test::RefusalCase;
  const RefusalCase cases[] = {
      // The new actions are the API's alone; Interface 1 refuses them as it
      // refuses any other code.
      {"2,Web,1,,80,0,,,,1", "", RefusalKind::kNotACode, kAction},
      {"3,,1,,,,,,3,1,group=Acme", "", RefusalKind::kNotACode, kAction},
      {"5,Web,1,,80,0,,,,2", "", RefusalKind::kNotACode, kAction},
      // A call for a group names no rule of its own.
      {"3,Web,1,,,,,,3,2,group=Acme", "", RefusalKind::kGroupCallWithName, kRuleName},
      {"1,,0,C:\\a.exe,,,,,,2,group=Acme", "", RefusalKind::kGroupCallWithField, kProgramPath},
      {"1,,1,,80,,,,,2,group=Acme", "", RefusalKind::kGroupCallWithField, kPort},
      {"2,,1,,,0,,,,2,group=Acme", "", RefusalKind::kGroupCallWithField, kProtocol},
      {"4,,1,,,,,,9,2,group=Acme", "", RefusalKind::kProfileListUnknownWord, kProfile},
      {"1,,1,,,,,,,2,group=Acme,dir=out", "", RefusalKind::kOptionNotForGroup, 11},
      {"3,,1,,,,,,3,2,group=Acme,enable=no", "", RefusalKind::kOptionNotForGroup, 11},
      // Its group: given, not blank, and never one of Windows' own to remove.
      {"1,,1,,,,,,,2", "", RefusalKind::kGroupMissing, kRuleName},
      {"1,,0,C:\\a.exe,,,,,,2", "", RefusalKind::kGroupMissing, kRuleName},
      {"3,,1,,,,,,3,2", "", RefusalKind::kGroupMissing, kRuleName},
      {"1,,1,,,,,,,2,group=", "", RefusalKind::kGroupCallNoGroup, 10},
      {"1,,1,,,,,,,2,\"group=   \"", "", RefusalKind::kGroupBlank, 10},
      {"3,,1,,,,,,3,2,group=$G$", "G,\" \"", RefusalKind::kGroupBlank, 10},
      {"1,,1,,,,,,,2,\"group=@FirewallAPI.dll,-28502\"", "", RefusalKind::kGroupIndirect, 10},
      {"1,,1,,,,,,,2,group=$G$", "G,\"@FirewallAPI.dll,-28752\"", RefusalKind::kGroupIndirect, 10},
      // A named delete keeps needing its name.
      {"1,$N$,1,,80,0,,,,2", "N,\"\"", RefusalKind::kNameEmpty, kRuleName},
      // fallback: the API's alone, and only where netsh makes the same rule.
      {"0,Web,1,,80,0,0,,3,1,fallback=netsh", "", RefusalKind::kFallbackNeedsApi, 10},
      {"1,Web,1,,80,0,0,,3,0,fallback=netsh", "", RefusalKind::kOptionWithoutInterface, 10},
      {"0,Web,1,,80,0,0,,3,2,fallback=api", "", RefusalKind::kOptionValueNotTaken, 10},
      {"1,Web,1,,80,0,0,,3,2,fallback=api", "", RefusalKind::kOptionValueNotTaken, 10},
      {"0,Web,1,,80,0,0,,3,2,group=Acme,fallback=netsh", "", RefusalKind::kFallbackWithGroup, 11},
      {"1,,1,,,,,,,2,group=Acme,fallback=netsh", "", RefusalKind::kFallbackWithGroup, 11},
      {"2,Web,1,,80,0,0,,3,2,fallback=netsh", "", RefusalKind::kFallbackNotForAction, 10},
  };
  for (const RefusalCase& row : cases) test::ExpectRefused(row);
}

// Accepted, and what a host sees of them: no netsh command but a fall
// back's, whose commands are Interface 1's byte for byte.
TEST(FirewallApiGroupSettings, ComposeNetshCommandsOnlyForWhatNetshCanDo) {
  for (const char* settings :
       {"1,,0,,,,,,,2,group=Acme", "2,,1,,,,,,,2,\"group=@FirewallAPI.dll,-28502\"",
        "3,,0,,,,,,\"private,public\",2,\"group=@FirewallAPI.dll,-28502\"",
        "4,,1,,,,,,0,2,group=Acme"}) {
    SCOPED_TRACE(settings);
    const test::ComposedCommands composed = test::ComposeFromTexts(settings);
    EXPECT_EQ(composed.refusal, "");
    EXPECT_TRUE(composed.commands.empty());
  }
  for (const char* add :
       {"0,\"Acme Server\",0,C:\\Acme\\server.exe,,,1,,3,",
        "1,\"Acme Server\",0,C:\\Acme\\server.exe,,,,,,", "0,DNS,1,,53,2,0,,0,"}) {
    SCOPED_TRACE(add);
    const std::string netsh = std::string(add) + "1,dir=out";
    const std::string api = std::string(add) + "2,dir=out,FALLBACK=NetSh";
    EXPECT_EQ(test::CommandLines(test::ComposeFromTexts(api)),
              test::CommandLines(test::ComposeFromTexts(netsh)));
    EXPECT_FALSE(test::CommandLines(test::ComposeFromTexts(netsh)).empty());
  }
}

}  // namespace
}  // namespace corvane
