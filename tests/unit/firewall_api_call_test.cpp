// Interface 2's executing call against the firewall's rules in memory: what
// it replaces, adds and deletes, what it leaves alone, and that after any
// failure the store holds every rule it held before. No process starts.
#include <gtest/gtest.h>

// A row names only the properties it sets; the others keep a new rule's.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "firewall_api_fixture.h"

namespace corvane {
namespace {

using test::kAddDns;
using test::kAddServer;
using test::kDeleteServer;
using test::MemoryFirewall;
using test::Neighbours;
using test::NewServerRule;
using test::OldServerRule;
using test::ResultWords;

using FirewallApiCall = test::FirewallApiCallTest;

using test::AsideName;
using test::Joined;
using test::NewDnsRule;
using test::Renamed;
using test::SameRules;

// HRESULTs a step may fail with: E_FAIL, and what the firewall's API gives
// while its service is stopped (EPT_S_NOT_REGISTERED,
// RPC_S_SERVER_UNAVAILABLE).
constexpr std::uint32_t kUnspecifiedFailure = 0x80004005;
constexpr std::uint32_t kServiceNotRegistered = 0x800706D9;
constexpr std::uint32_t kServiceUnavailable = 0x800706BA;

// An HRESULT as the report writes it: 0x800706D9.
std::string Hex(std::uint32_t code) {
  char text[16];
  std::snprintf(text, sizeof(text), "0x%08X", static_cast<unsigned>(code));
  return text;
}

TEST_F(FirewallApiCall, ReplacesEveryOldMatchAndLeavesTheOthersAlone) {
  for (const std::size_t old_count : {0u, 1u, 2u}) {
    SCOPED_TRACE(std::to_string(old_count) + " old matches");
    std::vector<FirewallRule> before = Neighbours();
    for (std::size_t i = 0; i < old_count; ++i) {
      // The second in another letter case: Windows' names ignore case.
      before.push_back(OldServerRule(i == 0 ? "Acme Server" : "ACME SERVER"));
    }
    EXPECT_EQ(CallWith(before, kAddServer), 0u) << ReportText();
    EXPECT_EQ(firewall_.Rules(), Joined(Neighbours(), {NewServerRule()}));
    EXPECT_FALSE(TouchedByRealName("Acme Server"));
    EXPECT_TRUE(
        Reports("Corvane: api: delete rule name=\"Acme Server\" dir=in "
                "program=\"C:\\Acme\\server.exe\": " +
                std::to_string(old_count) + (old_count == 1 ? " rule\n" : " rules\n")));
    EXPECT_EQ(recorder_.Report().back(), "Corvane: reason: done");
  }
}

TEST_F(FirewallApiCall, ReplacesAPortRuleOfEachProtocolOnly) {
  const std::vector<FirewallRule> old = {
      {.name = "dns", .protocol = RuleProtocol::kTcp, .local_ports = "53"},
      {.name = "DNS", .protocol = RuleProtocol::kUdp, .local_ports = "53"},
  };
  EXPECT_EQ(CallWith(Joined(old, Neighbours()), kAddDns), 0u) << ReportText();
  EXPECT_EQ(firewall_.Rules(), Joined(Neighbours(), {{.name = "DNS",
                                                      .protocol = RuleProtocol::kTcp,
                                                      .local_ports = "53",
                                                      .remote_addresses = "*"},
                                                     {.name = "DNS",
                                                      .protocol = RuleProtocol::kUdp,
                                                      .local_ports = "53",
                                                      .remote_addresses = "*"}}));
  EXPECT_FALSE(TouchedByRealName("DNS"));
}

// The report of a replace, line by line, in its order.
TEST_F(FirewallApiCall, ReportsEveryStep) {
  EXPECT_EQ(
      CallWith({OldServerRule()}, "0,\"Acme Server\",0,C:\\Acme\\server.exe,,,1,,3,2,group=Acme"),
      0u);
  const std::string aside =
      "\"Corvane replacing 2026-12-23T07:05:09.042Z 4242-5eed0001 1: Acme Server\"";
  const std::vector<std::string> expected = {
      "Corvane: call api at 2026-12-23T07:05:09.042Z",
      "Corvane: api: read the firewall's rules: 1 rule after 0 ms",
      "Corvane: api: delete rule name=\"Acme Server\" dir=in program=\"C:\\Acme\\server.exe\": 1 "
      "rule",
      "Corvane: api: set aside the old rule name=\"Acme Server\" dir=in "
      "program=\"C:\\Acme\\server.exe\" as " +
          aside + ": done after 0 ms",
      "Corvane: api: add rule name=\"Acme Server\" dir=in action=allow "
      "program=\"C:\\Acme\\server.exe\" enable=yes profile=any remoteip=localsubnet "
      "group=\"Acme\": done after 0 ms",
      "Corvane: api: remove the old rule name=\"Acme Server\" dir=in "
      "program=\"C:\\Acme\\server.exe\": done after 0 ms",
      "Corvane: status 0: done",
      "Corvane: reason: done",
  };
  EXPECT_EQ(recorder_.Report(), expected);
  ASSERT_EQ(firewall_.Rules().size(), 1u);
  EXPECT_EQ(firewall_.Rules()[0].grouping, "Acme");
}

struct FailureRow {
  const char* what;
  const char* settings;
  std::vector<std::pair<const char*, int>> failing;  // step, nth call
  const char* report;                                // a piece of the report
  const char* reason;  // the reason word, for a failure no HRESULT explains
  // What the store holds after, in its order and under these names; null:
  // exactly what it held before.
  const std::vector<FirewallRule>* after = nullptr;
};

// Every step failing in its turn: status 4; a failure before the adds all
// succeeded leaves the store as it was (unless the undo fails too, and then
// every rule is still there, the one the undo could not finish under the
// name that says so); a failure after them loses no rule that was not
// replaced. Whether Remove takes every rule of a name or one alone, the
// store ends the same.
TEST_F(FirewallApiCall, LosesNothingWhereverAStepFails) {
  const FirewallRule kDns = {.name = "DNS", .protocol = RuleProtocol::kTcp, .local_ports = "53"};
  const std::vector<FirewallRule> before =
      Joined({OldServerRule(), OldServerRule("acme server"), kDns}, Neighbours());
  const std::vector<FirewallRule> new_dns_kept = Joined(before, {NewDnsRule(RuleProtocol::kTcp)});
  const std::vector<FirewallRule> new_dns_aside =
      Joined(before, {Renamed(NewDnsRule(RuleProtocol::kTcp), AsideName("replacing", 2, "DNS"))});
  const std::vector<FirewallRule> second_old_aside = Joined(
      {OldServerRule(),
       Renamed(OldServerRule("acme server"), AsideName("replacing", 2, "acme server")), kDns},
      Neighbours());
  const std::vector<FirewallRule> second_old_kept =
      Joined({OldServerRule("acme server"), kDns}, Neighbours());
  const std::vector<FirewallRule> first_old_kept = Joined({OldServerRule(), kDns}, Neighbours());
  const std::vector<FirewallRule> replaced_but_one = Joined(second_old_kept, {NewServerRule()});
  const char* const kNothingChanged =
      "api: nothing was changed: the firewall holds the rules it held before the call";
  const FailureRow rows[] = {
      {"reading",
       kAddServer,
       {{"ReadRules", 1}},
       "api: nothing was changed: the firewall's rules",
       "cannot-list"},
      {"the first set-aside", kAddServer, {{"RenameStored", 1}}, kNothingChanged, "add-undone"},
      {"the second set-aside", kAddServer, {{"RenameStored", 2}}, kNothingChanged, "add-undone"},
      {"the add", kAddServer, {{"Add", 1}}, kNothingChanged, "add-undone"},
      {"the second protocol's add", kAddDns, {{"Add", 2}}, kNothingChanged, "add-undone"},
      {"reading again for the undo",
       kAddDns,
       {{"Add", 2}, {"ReadRules", 2}},
       "api: not undone: the added rule name=\"DNS\" dir=in protocol=TCP localport=53",
       "not-undone",
       &new_dns_kept},
      {"setting the added rule aside",
       kAddDns,
       {{"Add", 2}, {"RenameStored", 2}},
       "api: not undone: the added rule name=\"DNS\" dir=in protocol=TCP localport=53",
       "not-undone",
       &new_dns_kept},
      {"taking out the added rule",
       kAddDns,
       {{"Add", 2}, {"Remove", 1}},
       "api: not undone: the added rule name=\"DNS\" dir=in protocol=TCP localport=53 is "
       "named \"Corvane replacing",
       "not-undone",
       &new_dns_aside},
      {"naming an old rule back",
       kAddServer,
       {{"Add", 1}, {"RenameNamed", 1}},
       "api: not undone: the old rule name=\"Acme Server\" dir=in "
       "program=\"C:\\Acme\\server.exe\" is named \"Corvane replacing",
       "not-undone",
       &second_old_aside},
      {"removing an old rule",
       kAddServer,
       {{"Remove", 2}},
       "api: nothing was lost, but a duplicate remains beside the new rule: the old rule "
       "name=\"Acme Server\" dir=in program=\"C:\\Acme\\server.exe\"",
       "duplicate-left",
       &replaced_but_one},
      {"removing a rule to delete",
       kDeleteServer,
       {{"Remove", 1}},
       "api: remains: the rule name=\"Acme Server\" dir=in program=\"C:\\Acme\\server.exe\"",
       "not-removed",
       &first_old_kept},
      {"setting a rule to delete aside",
       kDeleteServer,
       {{"RenameStored", 2}},
       "api: remains: the rule name=\"Acme Server\" dir=in program=\"C:\\Acme\\server.exe\"",
       "not-removed",
       &second_old_kept},
  };
  // The same failures with an HRESULT that says nothing more, with access
  // denied, and with the firewall service stopped: the reason follows the
  // HRESULT where it tells what to do, and the status line says so.
  const struct {
    std::uint32_t result;
    const char* reason;  // null: the row's own
  } kResults[] = {{kUnspecifiedFailure, nullptr},
                  {test::kAccessDenied, "access-denied"},
                  {kServiceNotRegistered, "service-stopped"},
                  {kServiceUnavailable, "service-stopped"}};
  for (const bool only_one : {false, true}) {
    for (const FailureRow& row : rows) {
      for (const auto& result : kResults) {
        SCOPED_TRACE(std::string(row.what) + (only_one ? ", Remove taking one rule" : "") +
                     " with " + ResultWords(result.result));
        firewall_ = MemoryFirewall(before);
        firewall_.RemoveOnlyOne(only_one);
        for (const auto& [step, nth] : row.failing) firewall_.FailStep(step, nth, result.result);
        EXPECT_EQ(CallAgain(row.settings), 4u) << ReportText();
        EXPECT_TRUE(Reports(row.report)) << ReportText();
        EXPECT_EQ(Reports(" (the firewall's rules change only for an administrator: run the "
                          "setup elevated)"),
                  result.result == test::kAccessDenied)
            << ReportText();
        const std::string reason = result.reason != nullptr ? result.reason : row.reason;
        EXPECT_EQ(recorder_.Report().back(), "Corvane: reason: " + reason);
        const bool nothing_changed =
            std::string(row.reason) == "add-undone" || std::string(row.reason) == "cannot-list";
        const std::string status_line = recorder_.Report()[recorder_.Report().size() - 2];
        if (reason == "service-stopped") {
          EXPECT_EQ(status_line,
                    "Corvane: status 4: the firewall change failed: the firewall service, "
                    "Windows Defender Firewall (mpssvc), is not running" +
                        std::string(nothing_changed ? "; nothing was changed" : "") +
                        "; start the service (as an administrator: sc start mpssvc), then run "
                        "the setup again");
        } else {
          EXPECT_EQ(status_line, "Corvane: status 4: the firewall change failed");
        }
        EXPECT_TRUE(SameRules(firewall_.Rules(), row.after == nullptr ? before : *row.after));
        EXPECT_FALSE(TouchedByRealName("Acme Server"));
        EXPECT_FALSE(TouchedByRealName("DNS"));
      }
    }
  }
}

// Running out of memory right after a change (status 3), in the sequence
// or in its undo after a failed step: what was done is undone as after a
// failed step, so no rule is lost, no old rule is taken out as if it were
// the call's own, and none stays under a name of the call's own.
TEST_F(FirewallApiCall, LosesNothingWhenMemoryRunsOutAfterAChange) {
  const FirewallRule kDns = {.name = "DNS", .protocol = RuleProtocol::kTcp, .local_ports = "53"};
  const std::vector<FirewallRule> before =
      Joined({OldServerRule(), OldServerRule("acme server"), kDns}, Neighbours());
  const std::vector<FirewallRule> replaced = Joined({kDns}, Neighbours());
  const std::vector<FirewallRule> one_deleted =
      Joined({OldServerRule("acme server"), kDns}, Neighbours());
  // Two old matches of one rule, the same filters in two letter cases.
  const std::vector<FirewallRule> two_dns =
      Joined({{.name = "DNS", .protocol = RuleProtocol::kTcp, .local_ports = "53"},
              {.name = "dns", .protocol = RuleProtocol::kTcp, .local_ports = "53"}},
             Neighbours());
  struct Row {
    const char* what;
    const std::vector<FirewallRule>* seeded;
    const char* settings;
    const char* failing;  // a step whose first call fails first; null: none
    const char* step;
    int nth;
    std::vector<FirewallRule> after;  // empty: the store as seeded
  };
  const Row rows[] = {
      {"after the first set-aside", &before, kAddServer, nullptr, "RenameStored", 1, {}},
      {"after the second set-aside", &before, kAddServer, nullptr, "RenameStored", 2, {}},
      {"after the first of two adds", &before, kAddDns, nullptr, "Add", 1, {}},
      // Every add took place: the new rules stay beside the old ones.
      {"after the add", &before, kAddServer, nullptr, "Add", 1, Joined(before, {NewServerRule()})},
      {"after the second of two adds", &before, kAddDns, nullptr, "Add", 2,
       Joined(before, {NewDnsRule(RuleProtocol::kTcp), NewDnsRule(RuleProtocol::kUdp)})},
      // One old rule removed: the other stays beside the new one.
      {"after removing an old rule", &before, kAddServer, nullptr, "Remove", 1,
       Joined({OldServerRule("acme server"), kDns}, Joined(Neighbours(), {NewServerRule()}))},
      {"after setting a rule to delete aside",
       &before,
       kDeleteServer,
       nullptr,
       "RenameStored",
       1,
       {}},
      {"after removing a rule to delete", &before, kDeleteServer, nullptr, "Remove", 1,
       one_deleted},
      // The undo of a failed second add, interrupted at each of its steps.
      {"after the undo's read", &two_dns, kAddDns, "Add", "ReadRules", 2, {}},
      {"after the undo set the added rule aside", &two_dns, kAddDns, "Add", "RenameStored", 3, {}},
      {"after the undo took the added rule out", &two_dns, kAddDns, "Add", "Remove", 1, {}},
      {"after the first old rule has its name back",
       &two_dns,
       kAddDns,
       "Add",
       "RenameNamed",
       1,
       {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    firewall_ = MemoryFirewall(*row.seeded);
    // The second add fails.
    if (row.failing != nullptr) firewall_.FailStep(row.failing, 2);
    firewall_.ThrowAfterStep(row.step, row.nth);
    EXPECT_EQ(CallAgain(row.settings), 3u) << ReportText();
    EXPECT_TRUE(SameRules(firewall_.Rules(), row.after.empty() ? *row.seeded : row.after));
    EXPECT_FALSE(TouchedByRealName("Acme Server"));
    EXPECT_FALSE(TouchedByRealName("DNS"));
    EXPECT_FALSE(TouchedByRealName("dns"));
  }
}

TEST_F(FirewallApiCall, DeletesEveryMatchAndNothingElse) {
  EXPECT_EQ(CallWith(Neighbours(), kDeleteServer), 0u);
  EXPECT_EQ(firewall_.Rules(), Neighbours());
  EXPECT_TRUE(Reports("program=\"C:\\Acme\\server.exe\": 0 rules\n")) << ReportText();

  EXPECT_EQ(CallWith(Joined({OldServerRule(), OldServerRule("ACME SERVER")}, Neighbours()),
                     kDeleteServer),
            0u);
  EXPECT_EQ(firewall_.Rules(), Neighbours());
  EXPECT_FALSE(TouchedByRealName("Acme Server"));
  EXPECT_TRUE(Reports("program=\"C:\\Acme\\server.exe\": 2 rules\n")) << ReportText();
  EXPECT_TRUE(
      Reports("api: remove the rule name=\"Acme Server\" dir=in "
              "program=\"C:\\Acme\\server.exe\": done after 0 ms"))
      << ReportText();
}

struct PolicyRow {
  std::optional<std::int32_t> state;
  const char* settings;
  const char* warning;  // null: none
};

TEST_F(FirewallApiCall, WarnsWhenTheAddedRuleTakesNoEffect) {
  const PolicyRow rows[] = {
      {0, kAddServer, nullptr},
      {std::nullopt, kAddServer, nullptr},
      {1, kAddServer, "group policy overrides local rules there"},
      {1, "0,Tool,0,C:\\t.exe,,,0,,3,2,dir=out", "group policy overrides local rules there"},
      {2, kAddServer, "they block inbound connections regardless of rules"},
      {2, "0,Tool,0,C:\\t.exe,,,0,,3,2,dir=out", nullptr},
  };
  for (const PolicyRow& row : rows) {
    SCOPED_TRACE(std::string(row.settings) + " state " +
                 (row.state ? std::to_string(*row.state) : "unreadable"));
    firewall_ = MemoryFirewall();
    firewall_.SetPolicyState(row.state);
    EXPECT_EQ(CallAgain(row.settings), 0u);
    const std::string kWarning =
        "Corvane: warning: the rule was added but takes no effect on the active profiles: ";
    EXPECT_EQ(Reports(kWarning), row.warning != nullptr) << ReportText();
    if (row.warning != nullptr) {
      EXPECT_TRUE(Reports(kWarning + row.warning)) << ReportText();
    }
  }
  // A failed add warns of nothing, and a delete never asks.
  firewall_ = MemoryFirewall();
  firewall_.SetPolicyState(1);
  firewall_.FailStep("Add", 1);
  EXPECT_EQ(CallAgain(kAddServer), 4u);
  EXPECT_FALSE(Reports("warning:")) << ReportText();
  EXPECT_EQ(CallAgain(kDeleteServer), 0u);
  const std::vector<std::string> calls = firewall_.Calls();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "LocalPolicyModifyState"), 0);
}

TEST_F(FirewallApiCall, EndsWithStatusTwoWhenTheApiCannotBeReached) {
  const std::string kStatus =
      "Corvane: status 2: the firewall's API could not be reached, nothing changed";
  const std::string kStopped =
      ": the firewall service, Windows Defender Firewall (mpssvc), is not running; start the "
      "service (as an administrator: sc start mpssvc), then run the setup again";
  const struct {
    const char* step;
    std::uint32_t result;
    std::string status_line;
    const char* reason;
  } rows[] = {
      {"CoCreateInstance NetFwPolicy2", 0x80040154, kStatus, "api-unreachable"},
      {"CoInitializeEx", kUnspecifiedFailure, kStatus, "api-unreachable"},
      {"CoCreateInstance NetFwPolicy2", kServiceNotRegistered, kStatus + kStopped,
       "service-stopped"},
      {"get_Rules", kServiceNotRegistered, kStatus + kStopped, "service-stopped"},
      {"get_Rules", kServiceUnavailable, kStatus + kStopped, "service-stopped"},
      {"get_Rules", test::kAccessDenied, kStatus, "access-denied"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.step) + " " + ResultWords(row.result));
    recorder_.FailOpening({row.step, row.result, ErrorKind::kResult});
    Call("", kAddServer);
    EXPECT_EQ(status_, 2u);
    EXPECT_TRUE(recorder_.Starts().empty());
    EXPECT_EQ(
        recorder_.Report(),
        (std::vector<std::string>{
            "Corvane: call api at 2026-12-23T07:05:09.042Z",
            "Corvane: api: open the firewall's rules: " + std::string(row.step) +
                " failed: " + Hex(row.result) + " " + ResultWords(row.result) +
                (row.result == test::kAccessDenied ? " (the firewall's rules change only for an "
                                                     "administrator: run the setup elevated)"
                                                   : ""),
            row.status_line, std::string("Corvane: reason: ") + row.reason}));
  }
}

// Wine's firewall object answers _NewEnum with E_NOTIMPL: nothing changes,
// and the report says why.
TEST_F(FirewallApiCall, EndsWithStatusFourWhereTheRulesCannotBeListed) {
  firewall_ = MemoryFirewall(Neighbours());
  firewall_.FailStep("ReadRules", 1, kNotImplementedResult);
  EXPECT_EQ(CallAgain(kAddServer), 4u);
  EXPECT_EQ(firewall_.Rules(), Neighbours());
  EXPECT_EQ(firewall_.Calls(), std::vector<std::string>{"ReadRules"});
  EXPECT_TRUE(
      Reports("Corvane: api: nothing was changed: the firewall's rules cannot be read, so "
              "the rules to replace or delete cannot be found (this firewall cannot list "
              "its rules, as Wine's cannot)\n"))
      << ReportText();
  EXPECT_EQ(recorder_.Report().back(), "Corvane: reason: cannot-list");
}

TEST_F(FirewallApiCall, TakesTheActiveProfilesForProfileZero) {
  recorder_.SetActiveProfiles(kDomainProfile | kPublicProfile);
  EXPECT_EQ(CallWith({}, "0,Web,1,,80,0,0,,0,2"), 0u);
  ASSERT_EQ(firewall_.Rules().size(), 1u);
  EXPECT_EQ(firewall_.Rules()[0].profiles, 5);
  EXPECT_TRUE(Reports("Corvane: profiles: 0x5 domain,public\n")) << ReportText();
  EXPECT_TRUE(Reports("profile=domain,public remoteip=any: done")) << ReportText();

  // Unreadable: status 4 as with Interface 1, and the firewall is not opened.
  recorder_.SetActiveProfiles(std::nullopt);
  recorder_.Clear();
  EXPECT_EQ(CallAgain("0,Web,1,,80,0,0,,0,2"), 4u);
  EXPECT_EQ(std::count(recorder_.Log().begin(), recorder_.Log().end(), "open firewall"), 0);
  EXPECT_EQ(recorder_.Report().back(), "Corvane: reason: service-stopped");
}

TEST_F(FirewallApiCall, RefusesAsInterfaceOneDoesAndOpensNothing) {
  for (const char* settings : {"0,all,1,,80,0,0,,3,2", "0,Web,1,,\"80, 443\",0,0,,3,2",
                               "0,Web,1,,80,0,0,,3,2,owner=x", "0,Web,1,,80,,0,,3,2"}) {
    SCOPED_TRACE(settings);
    recorder_.Clear();
    EXPECT_EQ(CallWith({}, settings), 1u);
    EXPECT_EQ(std::count(recorder_.Log().begin(), recorder_.Log().end(), "open firewall"), 0);
  }
  // Interface 1 never opens the firewall's API.
  recorder_.Clear();
  Call("", "0,Web,1,,80,0,0,,3,1");
  EXPECT_EQ(status_, 0u);
  EXPECT_EQ(std::count(recorder_.Log().begin(), recorder_.Log().end(), "open firewall"), 0);
  EXPECT_EQ(recorder_.Starts().size(), 2u);
}

}  // namespace
}  // namespace corvane
