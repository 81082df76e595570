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

#include "engine_calls.h"
#include "memory_firewall.h"
#include "test_support.h"

namespace corvane {
namespace {

using test::MemoryFirewall;

// The system's words for an HRESULT as the report gives them; the words
// themselves are the system's (Wine's differ from Windows'), what is
// checked is where they stand.
std::string ResultWords(std::uint32_t code) {
  const std::string text = SystemErrorText(code, ErrorKind::kResult);
  return text.empty() ? "unknown error" : text;
}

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

const std::string kServer = "C:\\Acme\\server.exe";
constexpr const char* kAddServer = "0,\"Acme Server\",0,C:\\Acme\\server.exe,,,1,,3,2";
constexpr const char* kDeleteServer = "1,\"Acme Server\",0,C:\\Acme\\server.exe,,,,,,2";
constexpr const char* kAddDns = "0,DNS,1,,53,2,0,,3,2";

// The new rule kAddServer makes.
FirewallRule NewServerRule() {
  return {.name = "Acme Server", .application_name = kServer, .remote_addresses = "LocalSubnet"};
}

FirewallRule OldServerRule(std::string name = "Acme Server") {
  return {.name = std::move(name),
          .description = "from the last version",
          .application_name = kServer,
          .remote_addresses = "*"};
}

// Rules of the same name that the server's call must leave alone, and
// others.
std::vector<FirewallRule> Neighbours() {
  return {
      {.name = "Acme Server", .application_name = "C:\\Other\\server.exe"},
      {.name = "Acme Server", .application_name = kServer, .direction = 2},
      {.name = "DNS", .protocol = 6, .local_ports = "5353"},
      {.name = "DNS", .protocol = 17, .local_ports = "53", .direction = 2},
      {.name = "Other", .protocol = 6, .local_ports = "53"},
  };
}

std::vector<FirewallRule> Joined(std::vector<FirewallRule> first,
                                 const std::vector<FirewallRule>& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

// Whether `held` holds every rule of `wanted`, as many times; a rule that a
// failed undo left under a name of the call's own ("Corvane ...") is still
// that rule.
::testing::AssertionResult HoldsEvery(const std::vector<FirewallRule>& held,
                                      const std::vector<FirewallRule>& wanted) {
  std::vector<bool> used(held.size(), false);
  const auto take = [&](const FirewallRule& rule, bool by_unique_name) {
    for (std::size_t i = 0; i < held.size(); ++i) {
      FirewallRule renamed = held[i];
      if (by_unique_name && renamed.name.rfind("Corvane ", 0) == 0) renamed.name = rule.name;
      if (used[i] || renamed != rule) continue;
      used[i] = true;
      return true;
    }
    return false;
  };
  for (const FirewallRule& rule : wanted) {
    if (take(rule, false) || take(rule, true)) continue;
    return ::testing::AssertionFailure()
           << "lost: " << rule.name << " " << rule.application_name << " dir " << rule.direction;
  }
  return ::testing::AssertionSuccess();
}

class FirewallApiCall : public test::EngineCallTest {
 protected:
  FirewallApiCall() : EngineCallTest(TextEncoding::kAnsi) {}

  // Calls with the firewall holding `rules`; returns the status.
  std::uint32_t CallWith(const std::vector<FirewallRule>& rules, const char* settings) {
    firewall_ = MemoryFirewall(rules);
    return CallAgain(settings);
  }
  std::uint32_t CallAgain(const char* settings) {
    recorder_.SetFirewall(firewall_);
    Call("", settings);
    EXPECT_TRUE(recorder_.Starts().empty()) << "Interface 2 starts no process";
    return status_;
  }
  // The firewall's calls that removed or renamed a rule by the real name:
  // none may, as that would take same-named rules of other programs.
  bool TouchedByRealName(const std::string& name) const {
    for (const std::string& call : firewall_.Calls()) {
      if (call == "Remove " + name || call.rfind("RenameNamed " + name + " ", 0) == 0) return true;
    }
    return false;
  }
  std::string ReportText() const {
    std::string text;
    for (const std::string& line : recorder_.Report()) text += line + "\n";
    return text;
  }
  bool Reports(const std::string& piece) const {
    return ReportText().find(piece) != std::string::npos;
  }

  MemoryFirewall firewall_;
};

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
      {.name = "dns", .protocol = 6, .local_ports = "53"},
      {.name = "DNS", .protocol = 17, .local_ports = "53"},
  };
  EXPECT_EQ(CallWith(Joined(old, Neighbours()), kAddDns), 0u) << ReportText();
  EXPECT_EQ(
      firewall_.Rules(),
      Joined(Neighbours(),
             {{.name = "DNS", .protocol = 6, .local_ports = "53", .remote_addresses = "*"},
              {.name = "DNS", .protocol = 17, .local_ports = "53", .remote_addresses = "*"}}));
  EXPECT_FALSE(TouchedByRealName("DNS"));
}

// The report of a replace, line by line, in its order.
TEST_F(FirewallApiCall, ReportsEveryStep) {
  EXPECT_EQ(
      CallWith({OldServerRule()}, "0,\"Acme Server\",0,C:\\Acme\\server.exe,,,1,,3,2,group=Acme"),
      0u);
  const std::string aside = "\"Corvane replacing 2026-12-23T07:05:09.042Z 1\"";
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
  // What the store holds after, beside other rules; null: exactly what it
  // held before.
  const std::vector<FirewallRule>* kept = nullptr;
};

// Every step failing in its turn: status 4; a failure before the adds all
// succeeded leaves the store as it was (unless the undo fails too, and then
// every rule is still there); a failure after them loses no rule that was
// not replaced.
TEST_F(FirewallApiCall, LosesNothingWhereverAStepFails) {
  const FirewallRule kDns = {.name = "DNS", .protocol = 6, .local_ports = "53"};
  const std::vector<FirewallRule> before =
      Joined({OldServerRule(), OldServerRule("acme server"), kDns}, Neighbours());
  const std::vector<FirewallRule> second_old_kept =
      Joined({kDns, OldServerRule("acme server")}, Neighbours());
  const std::vector<FirewallRule> first_old_kept = Joined({kDns, OldServerRule()}, Neighbours());
  const std::vector<FirewallRule> replaced_but_one =
      Joined({kDns, OldServerRule("acme server"), NewServerRule()}, Neighbours());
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
       &before},
      {"taking out the added rule",
       kAddDns,
       {{"Add", 2}, {"Remove", 1}},
       "api: not undone: the added rule name=\"DNS\" dir=in protocol=TCP localport=53",
       "not-undone",
       &before},
      {"naming an old rule back",
       kAddServer,
       {{"Add", 1}, {"RenameNamed", 1}},
       "api: not undone: the old rule name=\"Acme Server\" dir=in "
       "program=\"C:\\Acme\\server.exe\" is named \"Corvane replacing",
       "not-undone",
       &before},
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
  for (const FailureRow& row : rows) {
    for (const auto& result : kResults) {
      SCOPED_TRACE(std::string(row.what) + " with " + ResultWords(result.result));
      firewall_ = MemoryFirewall(before);
      for (const auto& [step, nth] : row.failing) firewall_.FailStep(step, nth, result.result);
      EXPECT_EQ(CallAgain(row.settings), 4u) << ReportText();
      EXPECT_TRUE(Reports(row.report)) << ReportText();
      EXPECT_EQ(Reports(" (the firewall's rules change only for an administrator: run the setup "
                        "elevated)"),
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
      if (row.kept == nullptr) {
        EXPECT_EQ(firewall_.Rules(), before);
      } else {
        EXPECT_TRUE(HoldsEvery(firewall_.Rules(), *row.kept));
        EXPECT_LE(firewall_.Rules().size(), row.kept->size() + 1);
      }
      EXPECT_FALSE(TouchedByRealName("Acme Server"));
      EXPECT_FALSE(TouchedByRealName("DNS"));
    }
  }
}

// Running out of memory right after a change (status 3): the sequence
// undoes what it did as it would after a failed step, so no rule is lost
// and none stays under a name of the call's own.
TEST_F(FirewallApiCall, LosesNothingWhenMemoryRunsOutAfterAChange) {
  const FirewallRule kDns = {.name = "DNS", .protocol = 6, .local_ports = "53"};
  const std::vector<FirewallRule> before =
      Joined({OldServerRule(), OldServerRule("acme server"), kDns}, Neighbours());
  const std::vector<FirewallRule> replaced = Joined({kDns, NewServerRule()}, Neighbours());
  const std::vector<FirewallRule> one_deleted =
      Joined({OldServerRule("acme server"), kDns}, Neighbours());
  struct Row {
    const char* what;
    const char* settings;
    const char* step;
    int nth;
    const std::vector<FirewallRule>* kept;  // null: the store as before
    std::size_t more = 0;                   // rules held beside `kept`
  };
  const Row rows[] = {
      {"after the first set-aside", kAddServer, "RenameStored", 1, nullptr},
      {"after the second set-aside", kAddServer, "RenameStored", 2, nullptr},
      {"after the first of two adds", kAddDns, "Add", 1, nullptr},
      // Every add took place: the new rules stay beside the old ones.
      {"after the add", kAddServer, "Add", 1, &before, 1},
      {"after the second of two adds", kAddDns, "Add", 2, &before, 2},
      // One old rule removed: the other stays beside the new one.
      {"after removing an old rule", kAddServer, "Remove", 1, &replaced, 1},
      {"after setting a rule to delete aside", kDeleteServer, "RenameStored", 1, nullptr},
      {"after removing a rule to delete", kDeleteServer, "Remove", 1, &one_deleted},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    firewall_ = MemoryFirewall(before);
    firewall_.ThrowAfterStep(row.step, row.nth);
    EXPECT_EQ(CallAgain(row.settings), 3u) << ReportText();
    const std::vector<FirewallRule> after = firewall_.Rules();
    for (const FirewallRule& rule : after) EXPECT_NE(rule.name.rfind("Corvane ", 0), 0u);
    if (row.kept == nullptr) {
      EXPECT_EQ(after, before);
    } else {
      EXPECT_TRUE(HoldsEvery(after, *row.kept));
      EXPECT_EQ(after.size(), row.kept->size() + row.more);
    }
    EXPECT_FALSE(TouchedByRealName("Acme Server"));
    EXPECT_FALSE(TouchedByRealName("DNS"));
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
