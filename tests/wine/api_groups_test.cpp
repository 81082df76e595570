// Interface 2's own calls through the real Corvane.dll, both exports: does
// a rule exist, a group's rules removed, Windows' own groups switched, each
// against the tests' firewall with the store compared before and after; and
// fallback=netsh against Wine's own firewall object, which cannot list its
// rules, where the recording netsh gets the Interface 1 commands.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "export_call.h"
#include "export_under_test.h"
#include "fake_netfw/fake_netfw_registration.h"
#include "fake_netfw/fake_netfw_state.h"
#include "fake_netfw/test_firewall.h"
#include "plugin_module_win32.h"
#include "recording_netsh.h"
#include "windows_stand_in.h"

namespace {

using corvane::test::ExportUnderTest;
using corvane::test::FakeFirewallRegistration;
using corvane::test::FakeRule;
using corvane::test::kAnsiExport;
using corvane::test::kUtf8Export;
using corvane::test::OtherProgramsRules;
using corvane::test::TestFirewall;

const std::string kSharing = "@FirewallAPI.dll,-28502";

std::int32_t __stdcall IgnoreProgress(std::int32_t, const char*) { return 0; }

// The command lines the recording netsh logged, in order.
std::vector<std::string> Commands(const std::string& log) {
  std::vector<std::string> commands;
  const std::string key = "command=";
  for (std::size_t at = log.find(key); at != std::string::npos; at = log.find(key, at + 1)) {
    if (at != 0 && log[at - 1] != '\n') continue;
    const std::size_t end = log.find('\n', at);
    commands.push_back(log.substr(at + key.size(), end - at - key.size()));
  }
  return commands;
}

// One export of the plug-in, with the recording netsh and the report log.
class GroupCallTest : public testing::TestWithParam<ExportUnderTest> {
 protected:
  void SetUp() override {
    plugin_.emplace();
    ASSERT_NE(plugin_->Module(), nullptr);
    entry_ = reinterpret_cast<const void*>(GetProcAddress(plugin_->Module(), GetParam().name));
    ASSERT_NE(entry_, nullptr);
    netsh_.emplace("groups-netsh");
    ASSERT_TRUE(netsh_->Installed());
    report_.emplace("groups-report");
  }
  void TearDown() override {
    report_.reset();
    netsh_.reset();
    plugin_.reset();
  }

  std::uint32_t Call(const std::string& settings) {
    report_->Clear();
    netsh_->ClearLog();
    std::uint32_t status = 99;
    CallRunTimeExecute(entry_, 0, "", settings.c_str(), &IgnoreProgress, &status, nullptr);
    return status;
  }
  std::string Report() const { return report_->Read(); }
  bool Reports(const std::string& piece) const { return Report().find(piece) != std::string::npos; }

  std::optional<corvane::test::PluginModule> plugin_;
  const void* entry_ = nullptr;
  std::optional<corvane::test::RecordingNetsh> netsh_;
  std::optional<corvane::test::ScopedReportLog> report_;
};

// Against the tests' firewall: its store seeded with other programs' rules,
// Acme's group and Windows' File and Printer Sharing.
class GroupCall : public GroupCallTest {
 protected:
  static void SetUpTestSuite() { registration_ = new FakeFirewallRegistration; }
  static void TearDownTestSuite() {
    delete registration_;
    registration_ = nullptr;
  }
  void SetUp() override {
    ASSERT_TRUE(registration_->Registered());
    GroupCallTest::SetUp();
    seeded_ = OtherProgramsRules(200);
    seeded_.push_back({.name = "Acme Server",
                       .application_name = "C:\\Acme\\server.exe",
                       .enabled = true,
                       .grouping = "Acme"});
    seeded_.push_back({.name = "Acme Agent",
                       .protocol = 6,
                       .local_ports = "7000",
                       .direction = 2,
                       .enabled = true,
                       .grouping = "acme"});
    seeded_.push_back({.name = "Acme Server",
                       .application_name = "C:\\Other\\server.exe",
                       .enabled = true,
                       .grouping = "Other"});
    seeded_.push_back({.name = "File and Printer Sharing (SMB-In)",
                       .protocol = 6,
                       .local_ports = "445",
                       .grouping = kSharing,
                       .profiles = 1});
    seeded_.push_back({.name = "File and Printer Sharing (SMB-In)",
                       .protocol = 6,
                       .local_ports = "445",
                       .grouping = kSharing,
                       .profiles = 6});
    firewall_.Seed(seeded_);
  }
  // The seeded rules without the ones at these places from the end.
  std::vector<FakeRule> WithoutFromEnd(std::vector<std::size_t> from_end) const {
    std::vector<FakeRule> rules = seeded_;
    for (const std::size_t back : from_end) {
      rules.erase(rules.end() - static_cast<std::ptrdiff_t>(back));
    }
    return rules;
  }

  static FakeFirewallRegistration* registration_;
  TestFirewall firewall_{"api-groups"};
  std::vector<FakeRule> seeded_;
};

FakeFirewallRegistration* GroupCall::registration_ = nullptr;

TEST_P(GroupCall, ExistsChangesNothingAndSaysWhatItFound) {
  struct Row {
    const char* settings;
    std::uint32_t status;
  };
  const Row rows[] = {
      {"2,\"ACME SERVER\",0,c:\\acme\\server.exe,,,,,,2", 0},
      {"2,\"Acme Server\",0,C:\\Acme\\server.exe,,,,,,2,dir=out", 5},
      {"2,,0,,,,,,,2,group=ACME", 0},
      {"2,,0,,,,,,,2,\"group=@FirewallAPI.dll,-28502\"", 0},
      {"2,,0,,,,,,,2,group=Nobody", 5},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.settings);
    EXPECT_EQ(Call(row.settings), row.status) << Report();
    EXPECT_EQ(firewall_.Rules(), seeded_);
    EXPECT_EQ(netsh_->Log(), "");
    EXPECT_TRUE(
        Reports(row.status == 0 ? "Corvane: status 0: done" : "Corvane: status 5: no such rule"))
        << Report();
  }
  EXPECT_EQ(Call("2,,0,,,,,,,2,group=acme"), 0u);
  EXPECT_TRUE(Reports("Corvane: api: group=\"acme\": 2 rules")) << Report();
  EXPECT_TRUE(Reports("Corvane: api: match: name=\"Acme Agent\" dir=out")) << Report();
}

TEST_P(GroupCall, RemovesTheGroupsRulesAndNoOther) {
  EXPECT_EQ(Call("1,,0,,,,,,,2,group=Acme"), 0u) << Report();
  EXPECT_EQ(firewall_.Rules(), WithoutFromEnd({4, 4}));
  EXPECT_TRUE(Reports("Corvane: api: removed 2 rules")) << Report();
  // Again: nothing left to remove, which an uninstall takes as done.
  EXPECT_EQ(Call("1,,0,,,,,,,2,group=Acme"), 0u);
  EXPECT_TRUE(Reports("Corvane: warning: no rule matched")) << Report();
  EXPECT_EQ(firewall_.Rules(), WithoutFromEnd({4, 4}));
}

TEST_P(GroupCall, AFailedRemovalLosesNoRule) {
  for (const char* fail :
       {"put_Name:1:0x80070005", "Remove:2:0x80070005", "_NewEnum:1:0x80004001"}) {
    SCOPED_TRACE(fail);
    firewall_.Seed(seeded_);
    firewall_.FailOn(std::string(fail));
    EXPECT_EQ(Call("1,,0,,,,,,,2,group=Acme"), 4u) << Report();
    firewall_.FailOn(std::nullopt);
    // What was not removed is there under its own name.
    for (const FakeRule& rule : firewall_.Rules()) {
      EXPECT_EQ(rule.name.rfind("Corvane ", 0), std::string::npos) << rule.name;
    }
    EXPECT_GE(firewall_.Rules().size(), seeded_.size() - 1);
  }
}

TEST_P(GroupCall, SwitchesWindowsOwnGroupOnTheProfilesGiven) {
  EXPECT_EQ(Call("3,,0,,,,,,2,2,\"group=@FirewallAPI.dll,-28502\""), 0u) << Report();
  std::vector<FakeRule> expected = seeded_;
  expected.back().enabled = true;
  EXPECT_EQ(firewall_.Rules(), expected);
  EXPECT_TRUE(
      Reports("Corvane: api: EnableRuleGroup group=\"@FirewallAPI.dll,-28502\" "
              "profile=private: done after "))
      << Report();

  // Profile 0: the active ones, Domain and Public here.
  corvane::test::ScopedEnvironmentVariable active(kFakeNetFwAnswerVariable, std::string("mask:1"));
  EXPECT_EQ(Call("3,,0,,,,,,0,2,\"group=@FirewallAPI.dll,-28502\""), 0u) << Report();
  expected[expected.size() - 2].enabled = true;
  EXPECT_EQ(firewall_.Rules(), expected);

  EXPECT_EQ(Call("4,,1,,,,,,3,2,\"group=@FirewallAPI.dll,-28502\""), 0u) << Report();
  EXPECT_EQ(firewall_.Rules(), seeded_);
}

TEST_P(GroupCall, ASwitchOfNoRuleOrThatFailsChangesNothing) {
  struct Row {
    const char* settings;
    const char* fail;
    std::uint32_t status;
  };
  const Row rows[] = {
      {"3,,0,,,,,,3,2,\"group=@FirewallAPI.dll,-28752\"", nullptr, 5},
      {"3,,0,,,,,,3,2,\"group=@%SystemRoot%\\system32\\firewallapi.dll,-28502\"", nullptr, 5},
      {"3,,0,,,,,,3,2,\"group=@FirewallAPI.dll,-28502\"", "EnableRuleGroup:1:0x80070005", 4},
      {"3,,0,,,,,,3,2,\"group=@FirewallAPI.dll,-28502\"", "_NewEnum:1:0x80004001", 4},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.settings);
    firewall_.Seed(seeded_);
    if (row.fail != nullptr) firewall_.FailOn(std::string(row.fail));
    EXPECT_EQ(Call(row.settings), row.status) << Report();
    firewall_.FailOn(std::nullopt);
    EXPECT_EQ(firewall_.Rules(), seeded_);
  }
}

TEST_P(GroupCall, FallsBackOnlyWhenTheRulesCannotBeListed) {
  const char* settings = "0,Web,1,,80,0,0,,3,2,fallback=netsh";
  EXPECT_EQ(Call(settings), 0u) << Report();
  EXPECT_EQ(netsh_->Log(), "") << "a store that lists is the API's";
  EXPECT_EQ(firewall_.Rules().size(), seeded_.size() + 1);
  firewall_.Seed(seeded_);
  firewall_.FailOn(std::string("_NewEnum:1:0x80004001"));
  EXPECT_EQ(Call(settings), 0u) << Report();
  firewall_.FailOn(std::nullopt);
  EXPECT_EQ(firewall_.Rules(), seeded_);
  EXPECT_EQ(Commands(netsh_->Log()),
            (std::vector<std::string>{
                "netsh.exe advfirewall firewall delete rule name=\"Web\" dir=in protocol=TCP "
                "localport=80",
                "netsh.exe advfirewall firewall add rule name=\"Web\" dir=in action=allow "
                "protocol=TCP localport=80 enable=yes profile=any remoteip=any"}))
      << netsh_->Log();
  EXPECT_TRUE(Reports("Corvane: api: the firewall cannot list its rules: falling back to netsh"))
      << Report();
}

INSTANTIATE_TEST_SUITE_P(BothExports, GroupCall, testing::Values(kAnsiExport, kUtf8Export),
                         corvane::test::ExportName);

// Wine's own firewall object cannot list its rules: with fallback=netsh
// the call's Interface 1 commands go to netsh, byte for byte, status 0.
class WinesFirewallFallBack : public GroupCallTest {};

TEST_P(WinesFirewallFallBack, InstallsAndRemovesThroughNetsh) {
  struct Row {
    const char* settings;
    std::vector<std::string> netsh;
  };
  const std::string del =
      "netsh.exe advfirewall firewall delete rule name=\"Acme Server\" dir=in "
      "program=\"C:\\Acme\\server.exe\"";
  const Row rows[] = {
      {"0,\"Acme Server\",0,C:\\Acme\\server.exe,,,1,,3,2,fallback=netsh",
       {del,
        "netsh.exe advfirewall firewall add rule name=\"Acme Server\" dir=in action=allow "
        "program=\"C:\\Acme\\server.exe\" enable=yes profile=any remoteip=localsubnet"}},
      {"1,\"Acme Server\",0,C:\\Acme\\server.exe,,,,,,2,fallback=netsh", {del}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.settings);
    EXPECT_EQ(Call(row.settings), 0u) << Report();
    EXPECT_EQ(Commands(netsh_->Log()), row.netsh) << netsh_->Log();
    EXPECT_TRUE(Reports("falling back to netsh")) << Report();
    EXPECT_TRUE(Reports("0x80004001")) << Report();
  }
  // Without the option: status 4, nothing run.
  EXPECT_EQ(Call("0,Web,1,,80,0,0,,3,2"), 4u);
  EXPECT_EQ(netsh_->Log(), "");
}

INSTANTIATE_TEST_SUITE_P(BothExports, WinesFirewallFallBack,
                         testing::Values(kAnsiExport, kUtf8Export), corvane::test::ExportName);

}  // namespace
