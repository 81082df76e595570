// Interface 2 through the real Corvane.dll, both exports, against the tests'
// own firewall registered in the throwaway prefix (its store seeded with a
// few hundred rules of other programs), and against Wine's own firewall
// object, which cannot enumerate. A recording netsh.exe stands in the
// system directory: with Interface 2 it is never started.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "export_call.h"
#include "export_under_test.h"
#include "fake_netfw/fake_netfw_registration.h"
#include "fake_netfw/fake_netfw_state.h"
#include "fake_netfw/test_firewall.h"
#include "lists/text_encoding.h"
#include "plugin_module_win32.h"
#include "recording_netsh.h"
#include "windows_stand_in.h"

namespace {

using corvane::TextEncoding;
using corvane::test::FakeFirewallRegistration;
using corvane::test::FakeRule;
using corvane::test::OtherProgramsRules;
using corvane::test::ScopedEnvironmentVariable;
using corvane::test::TestFirewall;

constexpr long kAll = 0x7FFFFFFF;

using corvane::test::ExportUnderTest;
using corvane::test::kAnsiExport;
using corvane::test::kUtf8Export;

std::int32_t __stdcall IgnoreProgress(std::int32_t, const char*) { return 0; }

std::string Lines(const std::vector<FakeRule>& rules) {
  std::string text;
  for (const FakeRule& rule : rules) text += corvane::test::Describe(rule) + "\n";
  return text;
}

// Compares two stores' rules, showing only where they part.
testing::AssertionResult SameRules(const std::vector<FakeRule>& actual,
                                   const std::vector<FakeRule>& expected) {
  std::size_t same = 0;
  while (same < actual.size() && same < expected.size() && actual[same] == expected[same]) ++same;
  if (same == actual.size() && same == expected.size()) return testing::AssertionSuccess();
  const auto from = [&](const std::vector<FakeRule>& rules) {
    return Lines({rules.begin() + static_cast<std::ptrdiff_t>(same), rules.end()});
  };
  return testing::AssertionFailure() << "the first " << same << " rules agree; then\n"
                                     << from(actual) << "where the test expects\n"
                                     << from(expected);
}

// The rules as they were, but every name: what a failed undo leaves.
std::vector<FakeRule> Unnamed(std::vector<FakeRule> rules) {
  for (FakeRule& rule : rules) rule.name.clear();
  return rules;
}

// A rule as a netsh add leaves it with these words, beyond the defaults a
// new rule object has: enabled, any remote address.
FakeRule Added(FakeRule rule) {
  rule.enabled = true;
  return rule;
}

// The report's lines, for finding one by its start.
bool HasLine(const std::string& report, const std::string& start) {
  return report.find("\r\n" + start) != std::string::npos || report.rfind(start, 0) == 0;
}

// The tests' firewall and the plug-in, one call at a time.
class ApiCallTest : public testing::Test {
 protected:
  explicit ApiCallTest(const ExportUnderTest& under_test) : export_(under_test) {}

  void SetUp() override {
    plugin_.emplace();
    ASSERT_NE(plugin_->Module(), nullptr);
    entry_ = reinterpret_cast<const void*>(GetProcAddress(plugin_->Module(), export_.name));
    ASSERT_NE(entry_, nullptr);
    netsh_.emplace("api-netsh");
    ASSERT_TRUE(netsh_->Installed());
    report_.emplace("api-report");
  }
  void TearDown() override {
    report_.reset();
    netsh_.reset();
    plugin_.reset();
  }

  std::uint32_t Call(const std::string& settings, const char* variables = "") {
    report_->Clear();
    netsh_->ClearLog();
    std::uint32_t status = 99;
    CallRunTimeExecute(entry_, 0, variables, settings.c_str(), &IgnoreProgress, &status, nullptr);
    EXPECT_EQ(netsh_->Log(), "") << "no process is started with Interface 2";
    return status;
  }
  std::string Report() const { return report_->Read(); }

  ExportUnderTest export_;
  std::optional<corvane::test::PluginModule> plugin_;
  const void* entry_ = nullptr;
  std::optional<corvane::test::RecordingNetsh> netsh_;
  std::optional<corvane::test::ScopedReportLog> report_;
};

class ApiCall : public ApiCallTest, public testing::WithParamInterface<ExportUnderTest> {
 protected:
  ApiCall() : ApiCallTest(GetParam()) {}

  static void SetUpTestSuite() { registration_ = new FakeFirewallRegistration; }
  static void TearDownTestSuite() {
    delete registration_;
    registration_ = nullptr;
  }
  void SetUp() override {
    ASSERT_TRUE(registration_->Registered());
    ApiCallTest::SetUp();
    firewall_.Seed(others_);
  }

  // The store after a call, which must hold the seeded rules first.
  std::vector<FakeRule> AddedAfterOthers() const {
    const std::vector<FakeRule> rules = firewall_.Rules();
    EXPECT_GE(rules.size(), others_.size());
    if (rules.size() < others_.size()) return {};
    EXPECT_TRUE(std::equal(others_.begin(), others_.end(), rules.begin()));
    return {rules.begin() + static_cast<std::ptrdiff_t>(others_.size()), rules.end()};
  }

  static FakeFirewallRegistration* registration_;
  const std::vector<FakeRule> others_ = OtherProgramsRules(300);
  TestFirewall firewall_{"api-call"};
  // Profile 0's active profiles: Domain and Public.
  ScopedEnvironmentVariable profiles_{kFakeNetFwAnswerVariable, std::string("mask:5")};
};

FakeFirewallRegistration* ApiCall::registration_ = nullptr;

// Every Interface 1 example of the settings' reference, with Interface 2:
// the stored rules have the properties that netsh's add would give them.
TEST_P(ApiCall, ExamplesGiveTheRulesTheirNetshAddsProperties) {
  struct Row {
    const char* variables;
    const char* settings;
    std::vector<FakeRule> added;
  };
  const FakeRule acme_server = Added({.name = "Acme Server",
                                      .application_name = "C:\\Acme\\server.exe",
                                      .remote_addresses = "LocalSubnet"});
  const FakeRule dns = Added(
      {.name = "DNS", .protocol = 6, .local_ports = "53", .remote_addresses = "*", .profiles = 5});
  FakeRule dns_udp = dns;
  dns_udp.protocol = 17;
  FakeRule sync = Added({.name = "Acme Sync",
                         .description = "Acme file sync",
                         .protocol = 6,
                         .local_ports = "5000-5010,6000",
                         .remote_addresses = "*"});
  FakeRule sync_udp = sync;
  sync_udp.protocol = 17;
  FakeRule p2p = Added({.name = "Acme P2P",
                        .description = "Acme peer link",
                        .protocol = 6,
                        .local_ports = "6881-6889",
                        .remote_addresses = "*",
                        .edge_traversal = true});
  FakeRule p2p_udp = p2p;
  p2p_udp.protocol = 17;
  const Row rows[] = {
      {"", "0,\"Acme Server\",0,C:\\Acme\\server.exe,,,1,,3,2", {acme_server}},
      {"INSTALLDIR,\"C:\\Program Files\\Acme\\\"",
       "0,\"Acme Server\",0,$INSTALLDIR$\\server.exe,,,1,,3,2",
       {Added({.name = "Acme Server",
               .application_name = "C:\\Program Files\\Acme\\server.exe",
               .remote_addresses = "LocalSubnet"})}},
      {"PORT,8443",
       "0,Web,1,,$PORT$,0,2,\"10.0.0.5,10.0.0.6\",2,2",
       {Added({.name = "Web",
               .protocol = 6,
               .local_ports = "8443",
               .remote_addresses = "10.0.0.5,10.0.0.6",
               .profiles = 2})}},
      {"", "0,DNS,1,,53,2,0,,0,2", {dns, dns_udp}},
      {"",
       "0,\"Acme Server\",0,C:\\Acme\\server.exe,8080,0,0,,3,2",
       {Added({.name = "Acme Server",
               .application_name = "C:\\Acme\\server.exe",
               .protocol = 6,
               .local_ports = "8080",
               .remote_addresses = "*"})}},
      {"",
       "0,Web,1,,8443,0,1,,\"public,Private\",2",
       {Added({.name = "Web",
               .protocol = 6,
               .local_ports = "8443",
               .remote_addresses = "LocalSubnet",
               .profiles = 6})}},
      {"",
       "0,\"Acme Sync\",1,,\"5000-5010,6000\",2,0,,3,2,\"description=Acme file sync\"",
       {sync, sync_udp}},
      {"",
       "0,\"Acme Update\",1,,any,0,0,,3,2,dir=out,remoteport=443",
       {Added({.name = "Acme Update",
               .protocol = 6,
               .local_ports = "*",
               .remote_ports = "443",
               .remote_addresses = "*",
               .direction = 2})}},
      {"",
       "0,\"Acme Agent\",0,C:\\Windows\\System32\\svchost.exe,,,1,,3,2,service=AcmeAgent",
       {Added({.name = "Acme Agent",
               .application_name = "C:\\Windows\\System32\\svchost.exe",
               .service_name = "AcmeAgent",
               .remote_addresses = "LocalSubnet"})}},
      {"",
       "0,\"Acme P2P\",1,,\"6881-6889\",2,0,,3,2,edge=yes,\"description=Acme peer link\"",
       {p2p, p2p_udp}},
      {"",
       "0,\"Acme Tool\",0,C:\\Acme\\tool.exe,,,0,,3,2,dir=out,action=block",
       {Added({.name = "Acme Tool",
               .application_name = "C:\\Acme\\tool.exe",
               .remote_addresses = "*",
               .direction = 2,
               .action = 0})}},
      {"",
       "0,\"Acme Ping\",1,,,,1,,3,2,\"icmp=v4:8,any\"",
       {Added({.name = "Acme Ping",
               .protocol = 1,
               .icmp_types_and_codes = "8:*",
               .remote_addresses = "LocalSubnet"})}},
      {"",
       "0,\"Acme Ping\",1,,,,0,,3,2,\"icmp=V6:128,0\"",
       {Added({.name = "Acme Ping",
               .protocol = 58,
               .icmp_types_and_codes = "128:0",
               .remote_addresses = "*"})}},
      {"",
       "0,\"Acme Remote\",1,,5900,0,1,,2,2,enable=no,interfacetype=lan,localip=192.168.1.10",
       {{.name = "Acme Remote",
         .protocol = 6,
         .local_ports = "5900",
         .local_addresses = "192.168.1.10",
         .remote_addresses = "LocalSubnet",
         .interface_types = "Lan",
         .enabled = false,
         .profiles = 2}}},
      {"",
       "0,\"Acme Server\",0,C:\\Acme\\server.exe,,,0,,3,2,edge=deferapp,interfacetype=wireless",
       {Added({.name = "Acme Server",
               .application_name = "C:\\Acme\\server.exe",
               .remote_addresses = "*",
               .interface_types = "Wireless",
               .edge_traversal_options = 2})}},
      {"",
       "0,\"Acme Server\",0,C:\\Acme\\server.exe,,,0,,3,2,edge=deferuser,interfacetype=ras",
       {Added({.name = "Acme Server",
               .application_name = "C:\\Acme\\server.exe",
               .remote_addresses = "*",
               .interface_types = "RemoteAccess",
               .edge_traversal_options = 3})}},
      {"GROUP,Acme",
       "0,Web,1,,80,0,0,,3,2,group=$GROUP$,interfacetype=any,edge=no",
       {Added({.name = "Web",
               .protocol = 6,
               .local_ports = "80",
               .remote_addresses = "*",
               .grouping = "Acme"})}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.settings);
    firewall_.Seed(others_);
    EXPECT_EQ(Call(row.settings, row.variables), 0u) << Report();
    EXPECT_TRUE(SameRules(AddedAfterOthers(), row.added));
  }
}

// The report names the interface, each change in netsh's words and its
// outcome.
TEST_P(ApiCall, ReportsEachChangeInTheCommandsWords) {
  EXPECT_EQ(Call("0,\"Acme Server\",0,C:\\Acme\\server.exe,,,1,,3,2,group=Acme"), 0u);
  const std::string report = Report();
  EXPECT_TRUE(HasLine(report, "Corvane: call api at ")) << report;
  EXPECT_TRUE(HasLine(report,
                      "Corvane: api: add rule name=\"Acme Server\" dir=in action=allow "
                      "program=\"C:\\Acme\\server.exe\" enable=yes profile=any "
                      "remoteip=localsubnet group=\"Acme\": done after "))
      << report;
  EXPECT_EQ(report.find("advfirewall"), std::string::npos) << report;
}

// A replace takes exactly the rules netsh's delete would: the name in any
// case, the direction, the program (in any case) or the protocol and port,
// and nothing the delete does not name. Same-named rules of another program,
// port, protocol or direction stay.
TEST_P(ApiCall, ReplacesExactlyTheRulesNetshsDeleteWould) {
  const FakeRule server = Added({.name = "Acme Server",
                                 .application_name = "C:\\Acme\\server.exe",
                                 .remote_addresses = "LocalSubnet"});
  FakeRule old_server = server;
  old_server.description = "from the last version";
  old_server.remote_addresses = "*";
  FakeRule old_server_upper = old_server;
  old_server_upper.name = "ACME SERVER";
  old_server_upper.application_name = "c:\\acme\\SERVER.EXE";
  FakeRule other_program = server;
  other_program.application_name = "C:\\Other\\server.exe";
  FakeRule outbound = server;
  outbound.direction = 2;
  FakeRule on_a_port = server;
  on_a_port.protocol = 6;
  on_a_port.local_ports = "8080";

  const FakeRule web =
      Added({.name = "Web", .protocol = 6, .local_ports = "8443", .remote_addresses = "*"});
  FakeRule old_web = web;
  old_web.enabled = false;
  FakeRule other_port = web;
  other_port.local_ports = "8080";
  FakeRule udp = web;
  udp.protocol = 17;
  // Ports the firewall gives back as 8443, whatever text made the rule.
  FakeRule old_web_padded = old_web;
  old_web_padded.local_ports = "08443-8443";

  struct Row {
    const char* what;
    const char* settings;
    std::vector<FakeRule> kept;      // seeded after the others, and left
    std::vector<FakeRule> replaced;  // seeded after those, and removed
    FakeRule added;
    std::string count_line;
  };
  const Row rows[] = {
      {"no old match",
       "0,\"Acme Server\",0,C:\\Acme\\server.exe,,,1,,3,2",
       {other_program, outbound},
       {},
       server,
       ": 0 rules"},
      {"one old match",
       "0,\"Acme Server\",0,C:\\Acme\\server.exe,,,1,,3,2",
       {other_program, outbound},
       {old_server},
       server,
       ": 1 rule"},
      // netsh's delete names no port here, so it takes the program's port
      // rule too.
      {"two old matches",
       "0,\"Acme Server\",0,C:\\Acme\\server.exe,,,1,,3,2",
       {other_program, outbound},
       {old_server_upper, on_a_port},
       server,
       ": 2 rules"},
      {"a port rule", "0,Web,1,,8443,0,0,,3,2", {other_port, udp}, {old_web}, web, ": 1 rule"},
      {"a port rule written otherwise",
       "0,Web,1,,08443,0,0,,3,2",
       {other_port, udp},
       {old_web_padded},
       web,
       ": 1 rule"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    std::vector<FakeRule> seeded = others_;
    seeded.insert(seeded.end(), row.kept.begin(), row.kept.end());
    seeded.insert(seeded.end(), row.replaced.begin(), row.replaced.end());
    firewall_.Seed(seeded);
    EXPECT_EQ(Call(row.settings), 0u) << Report();
    std::vector<FakeRule> expected = row.kept;
    expected.push_back(row.added);
    EXPECT_TRUE(SameRules(AddedAfterOthers(), expected));
    EXPECT_NE(Report().find(row.count_line), std::string::npos) << Report();
  }
}

TEST_P(ApiCall, DeletesRemoveEveryMatchAndNothingElse) {
  const FakeRule server = Added({.name = "Acme Server",
                                 .application_name = "C:\\Acme\\server.exe",
                                 .remote_addresses = "LocalSubnet"});
  FakeRule other_program = server;
  other_program.application_name = "C:\\Other\\server.exe";
  FakeRule twice = server;
  twice.name = "acme server";
  const FakeRule dns = Added({.name = "DNS", .protocol = 6, .local_ports = "53"});
  FakeRule dns_udp = dns;
  dns_udp.protocol = 17;
  FakeRule dns_other_port = dns;
  dns_other_port.local_ports = "5353";
  struct Row {
    const char* settings;
    std::vector<FakeRule> kept;
    std::vector<FakeRule> removed;
  };
  const Row rows[] = {
      {"1,\"Acme Server\",0,C:\\Acme\\server.exe,,,,,,2", {other_program}, {server, twice}},
      {"1,\"Acme Server\",0,C:\\Acme\\server.exe,,,,,,2", {other_program}, {}},
      {"1,DNS,1,,53,2,,,,2", {dns_other_port}, {dns, dns_udp}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.settings);
    std::vector<FakeRule> seeded = others_;
    seeded.insert(seeded.end(), row.removed.begin(), row.removed.end());
    seeded.insert(seeded.end(), row.kept.begin(), row.kept.end());
    firewall_.Seed(seeded);
    EXPECT_EQ(Call(row.settings), 0u) << Report();
    EXPECT_TRUE(SameRules(AddedAfterOthers(), row.kept));
  }
}

// Whatever step fails, the store holds every rule it held before the call:
// exactly as it was when the call's own steps could be undone, and every old
// rule (if under another name) when an undo failed too; a failed removal of
// an old rule after the adds leaves it beside the new one.
TEST_P(ApiCall, AFailureLosesNoRule) {
  const FakeRule server = Added({.name = "Acme Server",
                                 .application_name = "C:\\Acme\\server.exe",
                                 .remote_addresses = "LocalSubnet"});
  FakeRule old_one = server;
  old_one.description = "old one";
  FakeRule old_two = server;
  old_two.description = "old two";
  FakeRule other_program = server;
  other_program.application_name = "C:\\Other\\server.exe";
  const char* replace = "0,\"Acme Server\",0,C:\\Acme\\server.exe,,,1,,3,2";
  const char* both_protocols = "0,DNS,1,,53,2,0,,3,2";
  enum class After { kAsBefore, kOldKeptBesideNew, kEveryRuleUnderSomeName };
  struct Row {
    const char* settings;
    const char* fail;
    After after;
    const char* report;
  };
  const Row rows[] = {
      {replace, "_NewEnum:1:0x80070005", After::kAsBefore, "cannot be read"},
      // A failing read step is no end of the rules, nor a rule without ports.
      {replace, "Next:2:0x80004005", After::kAsBefore,
       "read the firewall's rules: IEnumVARIANT::Next failed: 0x80004005"},
      {"0,\"Other Program 0\",1,,1000,0,0,,3,2", "get_LocalPorts:1:0x8007000E", After::kAsBefore,
       "read the firewall's rules: get_LocalPorts failed: 0x8007000E"},
      {replace, "put_Name:1:0x80070005", After::kAsBefore, "nothing was changed"},
      {replace, "put_Name:2:0x80070005", After::kAsBefore, "nothing was changed"},
      {replace, "NetFwRule:1:0x80040154", After::kAsBefore, "nothing was changed"},
      {replace, "put_Name:3:0x80070005", After::kAsBefore, "nothing was changed"},
      {replace, "put_RemoteAddresses:1:0x80070057", After::kAsBefore, "nothing was changed"},
      {replace, "Add:1:0x800706D9", After::kAsBefore, "nothing was changed"},
      {both_protocols, "Add:2:0x800706D9", After::kAsBefore, "nothing was changed"},
      {both_protocols, "NetFwRule:2:0x80040154", After::kAsBefore, "nothing was changed"},
      {replace, "Remove:1:0x80070005", After::kOldKeptBesideNew, "a duplicate remains"},
      {replace, "Add:1:0x800706D9;put_Name:4:0x80070005", After::kEveryRuleUnderSomeName,
       "not undone"},
  };
  const std::vector<FakeRule> seeded = [&] {
    std::vector<FakeRule> rules = others_;
    rules.insert(rules.end(), {old_one, other_program, old_two});
    return rules;
  }();
  for (const bool only_one : {false, true}) {
    firewall_.RemoveOnlyOne(only_one);
    for (const Row& row : rows) {
      SCOPED_TRACE(std::string(row.settings) + " failing " + row.fail +
                   (only_one ? ", Remove taking one rule" : ""));
      firewall_.Seed(seeded);
      firewall_.FailOn(std::string(row.fail));
      EXPECT_EQ(Call(row.settings), 4u);
      firewall_.FailOn(std::nullopt);
      const std::string report = Report();
      EXPECT_NE(report.find(row.report), std::string::npos) << report;
      EXPECT_TRUE(HasLine(report, "Corvane: status 4")) << report;
      const std::vector<FakeRule> after = firewall_.Rules();
      switch (row.after) {
        case After::kAsBefore: EXPECT_TRUE(SameRules(after, seeded)); break;
        case After::kOldKeptBesideNew: {
          std::vector<FakeRule> expected = others_;
          expected.insert(expected.end(), {old_one, other_program, server});
          EXPECT_TRUE(SameRules(after, expected));
          break;
        }
        case After::kEveryRuleUnderSomeName:
          EXPECT_TRUE(SameRules(Unnamed(after), Unnamed(seeded)));
          // The rule the undo could not name back, under the name that says
          // whose it is and what it was.
          for (std::size_t at = 0; at < after.size() && at < seeded.size(); ++at) {
            if (after[at].name == seeded[at].name) continue;
            EXPECT_EQ(after[at].name.rfind("Corvane replacing ", 0), 0u) << after[at].name;
            EXPECT_NE(after[at].name.find(" " + std::to_string(GetCurrentProcessId()) + "-"),
                      std::string::npos)
                << after[at].name;
            EXPECT_EQ(after[at].name.substr(after[at].name.size() - 13), ": Acme Server");
          }
          break;
      }
    }
  }
}

// A process that has ended, and one that runs until the test ends (made
// suspended, and ended by the test): the processes of setups that set rules
// aside.
class TestProcess {
 public:
  explicit TestProcess(bool running) {
    wchar_t system[MAX_PATH] = {};
    GetSystemDirectoryW(system, MAX_PATH);
    std::wstring line = L"\"" + std::wstring(system) + L"\\cmd.exe\" /c exit 0";
    STARTUPINFOW start{};
    start.cb = sizeof(start);
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE,
                        CREATE_NO_WINDOW | (running ? CREATE_SUSPENDED : 0), nullptr, nullptr,
                        &start, &process_)) {
      return;
    }
    CloseHandle(process_.hThread);
    if (!running) {
      WaitForSingleObject(process_.hProcess, INFINITE);
      CloseHandle(process_.hProcess);
      process_.hProcess = nullptr;
    }
  }
  ~TestProcess() {
    if (process_.hProcess == nullptr) return;
    TerminateProcess(process_.hProcess, 0);
    WaitForSingleObject(process_.hProcess, INFINITE);
    CloseHandle(process_.hProcess);
  }
  TestProcess(const TestProcess&) = delete;
  TestProcess& operator=(const TestProcess&) = delete;

  DWORD Id() const { return process_.dwProcessId; }

 private:
  PROCESS_INFORMATION process_{};
};

// What a setup that ended in the middle of its call left, of a process
// that ended, is taken by the same call in the next setup, which leaves
// what one call leaves; what a setup that still runs set aside, and another
// program's rule, stay. Through the real DLL and its process query.
TEST_P(ApiCall, TheNextSetupTakesWhatAnEndedOneLeft) {
  const TestProcess ended(false);
  const TestProcess running(true);
  ASSERT_NE(ended.Id(), 0u);
  ASSERT_NE(running.Id(), 0u);
  const auto aside = [](const std::string& kind, DWORD process) {
    return "Corvane " + kind + " 2026-12-22T10:00:00.000Z " + std::to_string(process) +
           "-0badcafe 1: Acme Server";
  };
  const FakeRule server = Added({.name = "Acme Server",
                                 .application_name = "C:\\Acme\\server.exe",
                                 .remote_addresses = "LocalSubnet"});
  FakeRule old_server = server;
  old_server.description = "from the last version";
  const auto named = [](FakeRule rule, const std::string& name) {
    rule.name = name;
    return rule;
  };
  FakeRule other_program = old_server;
  other_program.application_name = "C:\\Other\\server.exe";
  const char* add = "0,\"Acme Server\",0,C:\\Acme\\server.exe,,,1,,3,2";
  const char* remove = "1,\"Acme Server\",0,C:\\Acme\\server.exe,,,,,,2";
  struct Row {
    const char* what;
    const char* settings;
    std::vector<FakeRule> left;  // by the ended setup, after the others
    std::vector<FakeRule> after;
  };
  const FakeRule ended_old = named(old_server, aside("replacing", ended.Id()));
  const FakeRule running_old = named(old_server, aside("replacing", running.Id()));
  const FakeRule others_old = named(other_program, aside("replacing", ended.Id()));
  const Row rows[] = {
      {"ended after setting the old rule aside", add, {ended_old}, {server}},
      {"ended after the add", add, {ended_old, server}, {server}},
      {"ended while undoing",
       add,
       {ended_old, named(server, aside("replacing", ended.Id()))},
       {server}},
      {"a delete ended after setting the rule aside",
       remove,
       {named(old_server, aside("removing", ended.Id()))},
       {}},
      {"a running setup's", add, {running_old}, {running_old, server}},
      {"another program's", remove, {others_old}, {others_old}},
  };
  for (const bool only_one : {false, true}) {
    firewall_.RemoveOnlyOne(only_one);
    for (const Row& row : rows) {
      SCOPED_TRACE(std::string(row.what) + (only_one ? ", Remove taking one rule" : ""));
      std::vector<FakeRule> seeded = others_;
      seeded.insert(seeded.end(), row.left.begin(), row.left.end());
      firewall_.Seed(seeded);
      EXPECT_EQ(Call(row.settings), 0u) << Report();
      EXPECT_TRUE(SameRules(AddedAfterOthers(), row.after)) << Report();
    }
  }
}

// A failed add's undo names the old rule back in the call's own encoding:
// a name beyond ASCII comes back as it was, through either export.
TEST_P(ApiCall, AFailedAddNamesBackANameBeyondAscii) {
  const bool utf8 = export_.encoding == TextEncoding::kUtf8;
  FakeRule old_cafe = Added({.name = "Acme Caf\xC3\xA9",
                             .description = "from the last version",
                             .application_name = "C:\\Acme\\server.exe"});
  std::vector<FakeRule> seeded = others_;
  seeded.push_back(old_cafe);
  for (const char* fail : {"Add:1:0x800706D9", "NetFwRule:1:0x80040154"}) {
    SCOPED_TRACE(fail);
    firewall_.Seed(seeded);
    firewall_.FailOn(std::string(fail));
    const std::string name = utf8 ? "Acme Caf\xC3\xA9" : "Acme Caf\xE9";
    EXPECT_EQ(Call("0,\"" + name + "\",0,C:\\Acme\\server.exe,,,1,,3,2"), 4u) << Report();
    firewall_.FailOn(std::nullopt);
    EXPECT_TRUE(SameRules(firewall_.Rules(), seeded)) << Report();
  }
}

TEST_P(ApiCall, WarnsWhenPolicyKeepsTheRuleFromTakingEffect) {
  struct Row {
    std::optional<std::string> state;
    const char* settings;
    const char* warning;  // nothing: no warning
  };
  const char* inbound = "0,Web,1,,80,0,0,,3,2";
  const char* outbound = "0,Web,1,,80,0,0,,3,2,dir=out";
  const Row rows[] = {
      {std::nullopt, inbound, nullptr},
      {std::string("1"), inbound, "group policy overrides local rules"},
      {std::string("1"), outbound, "group policy overrides local rules"},
      {std::string("2"), inbound, "block inbound connections regardless of rules"},
      {std::string("2"), outbound, nullptr},
      {std::string("hresult:0x80004001"), inbound, nullptr},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.settings) + " " + row.state.value_or("unset"));
    firewall_.Seed(others_);
    firewall_.ModifyState(row.state);
    EXPECT_EQ(Call(row.settings), 0u);
    const std::string report = Report();
    if (row.warning != nullptr) {
      EXPECT_NE(report.find(row.warning), std::string::npos) << report;
    } else {
      EXPECT_EQ(report.find("takes no effect"), std::string::npos) << report;
    }
    EXPECT_EQ(AddedAfterOthers().size(), 1u);
  }
}

TEST_P(ApiCall, StatusTwoWhenTheApiCannotBeReached) {
  for (const char* fail : {"NetFwPolicy2:1:0x80040154", "get_Rules:1:0x80070005"}) {
    SCOPED_TRACE(fail);
    firewall_.Seed(others_);
    firewall_.FailOn(std::string(fail));
    EXPECT_EQ(Call("0,Web,1,,80,0,0,,3,2"), 2u);
    firewall_.FailOn(std::nullopt);
    EXPECT_TRUE(SameRules(firewall_.Rules(), others_));
    EXPECT_TRUE(HasLine(Report(), "Corvane: status 2")) << Report();
  }
}

// Each way a failure ends the call, with the reason the report's last line
// gives; a stopped firewall service is said in the status line, and so is
// that nothing was changed when that is so. The store is always as it was.
TEST_P(ApiCall, EndsForTheReasonItsFailureGives) {
  const std::string kStopped =
      ": the firewall service, Windows Defender Firewall (mpssvc), is not running";
  const std::string kWhatToDo =
      "; start the service (as an administrator: sc start mpssvc), then run the setup again";
  const struct {
    const char* plan;
    std::uint32_t status;
    std::string status_line;
    const char* reason;
  } rows[] = {
      {"NetFwPolicy2:1:0x80040154", 2,
       "status 2: the firewall's API could not be reached, nothing changed", "api-unreachable"},
      {"get_Rules:1:0x80070005", 2,
       "status 2: the firewall's API could not be reached, nothing changed", "access-denied"},
      {"NetFwPolicy2:1:0x800706BA", 2,
       "status 2: the firewall's API could not be reached, nothing changed" + kStopped + kWhatToDo,
       "service-stopped"},
      {"get_Rules:1:0x800706D9", 2,
       "status 2: the firewall's API could not be reached, nothing changed" + kStopped + kWhatToDo,
       "service-stopped"},
      {"Add:1:0x80004005", 4, "status 4: the firewall change failed", "add-undone"},
      {"Add:1:0x800706BA", 4,
       "status 4: the firewall change failed" + kStopped + "; nothing was changed" + kWhatToDo,
       "service-stopped"},
      {"_NewEnum:1:0x800706D9", 4,
       "status 4: the firewall change failed" + kStopped + "; nothing was changed" + kWhatToDo,
       "service-stopped"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.plan);
    firewall_.Seed(others_);
    firewall_.FailOn(std::string(row.plan));
    EXPECT_EQ(Call("0,Web,1,,80,0,0,,3,2"), row.status);
    firewall_.FailOn(std::nullopt);
    EXPECT_TRUE(SameRules(firewall_.Rules(), others_));
    const std::string ending =
        "Corvane: " + row.status_line + "\r\nCorvane: reason: " + row.reason + "\r\n";
    const std::string report = Report();
    ASSERT_GE(report.size(), ending.size()) << report;
    EXPECT_EQ(report.substr(report.size() - ending.size()), ending) << report;
  }
}

// The call's texts reach the firewall as their characters, and a stored
// name the ANSI code page cannot hold matches no ANSI name.
TEST_P(ApiCall, NamesReachTheFirewallAsTheirCharacters) {
  const bool utf8 = export_.encoding == TextEncoding::kUtf8;
  const std::string name = utf8 ? "Acme \xE4\xB8\xAD\xE6\x96\x87 Caf\xC3\xA9" : "Acme Caf\xE9";
  const std::string stored = utf8 ? name : "Acme Caf\xC3\xA9";
  // U+0100, which the ANSI code page 1252 would only best-fit as "A".
  const FakeRule lookalike = Added({.name = "Acme \xC4\x80",
                                    .application_name = "C:\\Acme\\server.exe",
                                    .remote_addresses = "LocalSubnet"});
  std::vector<FakeRule> seeded = others_;
  seeded.push_back(lookalike);
  firewall_.Seed(seeded);
  EXPECT_EQ(Call("0,\"" + name + "\",0,C:\\Acme\\server.exe,,,1,,3,2"), 0u) << Report();
  EXPECT_EQ(Call("0,\"Acme A\",0,C:\\Acme\\server.exe,,,1,,3,2"), 0u) << Report();
  EXPECT_TRUE(SameRules(AddedAfterOthers(), {lookalike,
                                             Added({.name = stored,
                                                    .application_name = "C:\\Acme\\server.exe",
                                                    .remote_addresses = "LocalSubnet"}),
                                             Added({.name = "Acme A",
                                                    .application_name = "C:\\Acme\\server.exe",
                                                    .remote_addresses = "LocalSubnet"})}));
}

INSTANTIATE_TEST_SUITE_P(BothExports, ApiCall, testing::Values(kAnsiExport, kUtf8Export),
                         corvane::test::ExportName);

// Wine's own firewall object keeps nothing and cannot enumerate: a call
// there fails without a change, and the report says why.
class WinesFirewallApiCall : public ApiCallTest,
                             public testing::WithParamInterface<ExportUnderTest> {
 protected:
  WinesFirewallApiCall() : ApiCallTest(GetParam()) {}
};

TEST_P(WinesFirewallApiCall, EndsWithStatusFourAndSaysTheRulesCannotBeRead) {
  for (const char* settings : {"0,Web,1,,80,0,0,,3,2", "1,Web,1,,80,0,,,,2"}) {
    SCOPED_TRACE(settings);
    EXPECT_EQ(Call(settings), 4u);
    const std::string report = Report();
    EXPECT_NE(report.find("cannot be read"), std::string::npos) << report;
    EXPECT_NE(report.find("0x80004001"), std::string::npos) << report;
    EXPECT_NE(report.find("\r\nCorvane: reason: cannot-list\r\n"), std::string::npos) << report;
  }
}

INSTANTIATE_TEST_SUITE_P(BothExports, WinesFirewallApiCall,
                         testing::Values(kAnsiExport, kUtf8Export), corvane::test::ExportName);

}  // namespace
