// Interface 2 when a setup ends in the middle of its sequence: whatever step
// it got to, the same call made again leaves exactly what one call leaves;
// what a call that may still run set aside, and every rule that only looks
// set aside, stays; and two calls of one clock step and one process choose
// names of their own.
#include <gtest/gtest.h>

// A row names only the properties it sets; the others keep a new rule's.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "firewall_api_fixture.h"

namespace corvane {
namespace {

using test::AsideName;
using test::Joined;
using test::kAddDns;
using test::kAddServer;
using test::kDeleteDns;
using test::kDeleteServer;
using test::kServer;
using test::MemoryFirewall;
using test::Neighbours;
using test::NewServerRule;
using test::OldServerRule;
using test::Renamed;
using test::SameRules;

using FirewallApiLeftovers = test::FirewallApiCallTest;

// The process of a setup that ended, and of the one after it.
constexpr std::uint32_t kEndedProcess = 100;
constexpr std::uint32_t kNextProcess = 200;

// A set-aside name of another call, "Corvane replacing <time> 100-... 1: ...".
std::string OtherCallsName(const std::string& kind, std::uint32_t process,
                           const std::string& original) {
  return "Corvane " + kind + " 2026-12-22T10:00:00.000Z " + std::to_string(process) +
         "-0badcafe 1: " + original;
}

// Each step a call made, as the store counts it: the step and its count.
std::vector<std::pair<std::string, int>> Steps(const std::vector<std::string>& calls) {
  std::vector<std::pair<std::string, int>> steps;
  std::map<std::string, int> counts;
  for (const std::string& call : calls) {
    const std::string step = call.substr(0, call.find(' '));
    if (step == "LocalPolicyModifyState") continue;
    steps.emplace_back(step, ++counts[step]);
  }
  return steps;
}

class FirewallApiEndedSetups : public test::FirewallApiCallTest {
 protected:
  // Runs the call from `seeded` once for each of its steps, the setup (of
  // `process`) ending right after that step: its sequence stops there,
  // nothing undone. Hands each store so left to `then`, with the step.
  void EndAfterEachStep(const std::vector<FirewallRule>& seeded, const char* settings,
                        const char* failing, std::uint32_t process,
                        const std::function<void(const std::vector<FirewallRule>&)>& then) {
    const auto fresh = [&] {
      firewall_ = MemoryFirewall(seeded);
      firewall_.RemoveOnlyOne(only_one_);
      if (failing != nullptr) firewall_.FailStep(failing, 1);
    };
    fresh();
    recorder_.SetProcess(process, process);
    CallAgain(settings);
    const std::vector<std::pair<std::string, int>> steps = Steps(firewall_.Calls());
    ASSERT_FALSE(steps.empty());
    for (const auto& [step, nth] : steps) {
      SCOPED_TRACE("process " + std::to_string(process) + " ended after " + step + " " +
                   std::to_string(nth));
      fresh();
      firewall_.EndAfterStep(step, nth);
      recorder_.SetProcess(process, process);
      CallAgain(settings);
      then(firewall_.Rules());
    }
  }
  // The call again in the next setup, from `left`: status 0.
  std::vector<FirewallRule> CallInTheNextSetup(const std::vector<FirewallRule>& left,
                                               const char* settings) {
    firewall_ = MemoryFirewall(left);
    firewall_.RemoveOnlyOne(only_one_);
    recorder_.SetProcess(kNextProcess, 2);
    EXPECT_EQ(CallAgain(settings), 0u) << ReportText();
    return firewall_.Rules();
  }

  bool only_one_ = false;
};

// For every step of every add and delete (and of an add's undo after a
// failed add or of its duplicate's naming back), the setup ends right after
// it. The same call again, in the next setup, leaves exactly what one call
// leaves; and so it does when that setup, too, ends after any of its steps
// and a third makes the call. Whether Remove takes every rule of a name or
// one, it is the same.
TEST_F(FirewallApiEndedSetups, StrandNothingWhereverTheyEnd) {
  const FirewallRule kDns = {.name = "DNS", .protocol = RuleProtocol::kTcp, .local_ports = "53"};
  const std::vector<FirewallRule> servers =
      Joined({OldServerRule(), OldServerRule("acme server"), kDns}, Neighbours());
  const std::vector<FirewallRule> two_dns =
      Joined({kDns,
              Renamed(kDns, "dns"),
              {.name = "DNS", .protocol = RuleProtocol::kUdp, .local_ports = "53"}},
             Neighbours());
  struct Row {
    const char* settings;
    const std::vector<FirewallRule>* seeded;
    const char* failing;  // a step whose first call fails in the ended setup
  };
  const Row rows[] = {
      {kAddServer, &servers, nullptr},    {kAddDns, &two_dns, nullptr},
      {kDeleteServer, &servers, nullptr}, {kDeleteDns, &two_dns, nullptr},
      {kAddServer, &servers, "Add"},      {kAddDns, &two_dns, "Add"},
      {kAddDns, &two_dns, "Remove"},
  };
  for (const bool only_one : {false, true}) {
    only_one_ = only_one;
    for (const Row& row : rows) {
      SCOPED_TRACE(std::string(row.settings) + (row.failing ? ", failing " : "") +
                   (row.failing ? row.failing : "") + (only_one ? ", Remove taking one rule" : ""));
      const std::vector<FirewallRule> one_call = CallInTheNextSetup(*row.seeded, row.settings);
      EndAfterEachStep(
          *row.seeded, row.settings, row.failing, kEndedProcess,
          [&](const std::vector<FirewallRule>& left) {
            EXPECT_TRUE(SameRules(CallInTheNextSetup(left, row.settings), one_call))
                << ReportText();
            EndAfterEachStep(
                left, row.settings, nullptr, kEndedProcess + 1,
                [&](const std::vector<FirewallRule>& left_again) {
                  EXPECT_TRUE(SameRules(CallInTheNextSetup(left_again, row.settings), one_call))
                      << ReportText();
                });
          });
    }
  }
}

// What the next setup takes as left by an ended call: a set-aside rule of
// another process that no longer runs, whose original name (in any case)
// and properties the call's rule picks out, of either kind. What it leaves:
// another program's, direction's, port's rule; one of a process that still
// runs (a second setup at this moment) or of this process; and a name that
// only looks set aside.
TEST_F(FirewallApiLeftovers, TakesOnlyAnEndedCallsLeftoversOfTheSameRule) {
  constexpr std::uint32_t kRunning = 300;
  const FirewallRule server = OldServerRule();
  FirewallRule other_program = server;
  other_program.application_name = "C:\\Other\\server.exe";
  FirewallRule outbound = server;
  outbound.direction = RuleDirection::kOut;
  FirewallRule upper = server;
  upper.application_name = "C:\\ACME\\SERVER.EXE";
  const std::string name = OtherCallsName("replacing", kEndedProcess, "Acme Server");
  struct Row {
    const char* what;
    FirewallRule seeded;
    bool taken;
  };
  const Row rows[] = {
      {"an ended add's", Renamed(server, name), true},
      {"an ended delete's",
       Renamed(server, OtherCallsName("removing", kEndedProcess, "Acme Server")), true},
      {"in other letter cases",
       Renamed(upper, OtherCallsName("replacing", kEndedProcess, "ACME server")), true},
      {"another program's", Renamed(other_program, name), false},
      {"another direction's", Renamed(outbound, name), false},
      {"another rule name's", Renamed(server, OtherCallsName("replacing", kEndedProcess, "Acme")),
       false},
      {"a running setup's", Renamed(server, OtherCallsName("replacing", kRunning, "Acme Server")),
       false},
      {"this process's other call's",
       Renamed(server, OtherCallsName("replacing", 4242, "Acme Server")), false},
      {"a name in another case", Renamed(server, "CORVANE REPLACING" + name.substr(17)), false},
      {"a name without the random part",
       Renamed(server, "Corvane replacing 2026-12-22T10:00:00.000Z 100 1: Acme Server"), false},
      {"a name without the original", Renamed(server, name.substr(0, name.size() - 11)), false},
  };
  for (const char* settings : {kAddServer, kDeleteServer}) {
    for (const Row& row : rows) {
      SCOPED_TRACE(std::string(row.what) + ", " + settings);
      recorder_.SetRunningProcesses({kRunning});
      const bool add = settings == kAddServer;
      EXPECT_EQ(CallWith(Joined({row.seeded}, Neighbours()), settings), 0u) << ReportText();
      std::vector<FirewallRule> after =
          row.taken ? Neighbours() : Joined({row.seeded}, Neighbours());
      if (add) after.push_back(NewServerRule());
      EXPECT_TRUE(SameRules(firewall_.Rules(), after)) << ReportText();
      EXPECT_TRUE(Reports(std::string("program=\"C:\\Acme\\server.exe\": ") +
                          (row.taken ? "1 rule\n" : "0 rules\n")))
          << ReportText();
    }
  }
}

// The DNS rules of an ended call: each protocol's leftover taken by its own
// protocol's rule, another port's left.
TEST_F(FirewallApiLeftovers, MatchesALeftoversProtocolAndPort) {
  const FirewallRule tcp = {.name = OtherCallsName("replacing", kEndedProcess, "dns"),
                            .protocol = RuleProtocol::kTcp,
                            .local_ports = "53"};
  FirewallRule udp = tcp;
  udp.protocol = RuleProtocol::kUdp;
  FirewallRule other_port = tcp;
  other_port.local_ports = "5353";
  EXPECT_EQ(CallWith(Joined({tcp, other_port, udp}, Neighbours()), kDeleteDns), 0u) << ReportText();
  EXPECT_TRUE(SameRules(firewall_.Rules(), Joined({other_port}, Neighbours())));
}

// Two setups in one clock step of one process (or two processes given one
// id) choose names of their own, so one's Remove never takes the other's
// rule; and a name is never one the store holds, in any letter case.
TEST_F(FirewallApiLeftovers, ChoosesNamesOfItsOwn) {
  recorder_.SetProcess(4242, 1);
  firewall_ = MemoryFirewall({OldServerRule()});
  firewall_.EndAfterStep("RenameStored", 1);
  CallAgain(kAddServer);
  const std::vector<FirewallRule> first = firewall_.Rules();
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0].name.rfind("Corvane replacing 2026-12-23T07:05:09.042Z 4242-00000001 1: ", 0),
            0u)
      << first[0].name;

  recorder_.SetProcess(4242, 2);
  EXPECT_EQ(CallWith(Joined(first, {OldServerRule()}), kAddServer), 0u) << ReportText();
  EXPECT_TRUE(SameRules(firewall_.Rules(), {first[0], NewServerRule()})) << ReportText();
  EXPECT_TRUE(
      Reports("as \"Corvane replacing 2026-12-23T07:05:09.042Z 4242-00000002 1: Acme "
              "Server\": done"))
      << ReportText();

  // The very name this call would choose first, in other letters' case.
  recorder_.SetProcess(4242, 0x5eed0001);
  std::string upper = AsideName("replacing", 1, "Acme Server");
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const FirewallRule taken = Renamed(OldServerRule(), upper);
  EXPECT_EQ(CallWith({taken, OldServerRule()}, kAddServer), 0u) << ReportText();
  EXPECT_TRUE(SameRules(firewall_.Rules(), {taken, NewServerRule()})) << ReportText();
  EXPECT_TRUE(Reports("as \"" + AsideName("replacing", 2, "Acme Server") + "\": done"))
      << ReportText();
}

}  // namespace
}  // namespace corvane
