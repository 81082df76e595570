// corvane-testfw.exe as an author runs it in a prefix: install puts the test
// firewall in place of the prefix's own objects and uninstall puts those back
// exactly; an installer's Interface 2 call then reaches the installed store
// with no variable set, and list, seed and clear show and set what it holds.
#include <gtest/gtest.h>
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "fake_netfw/fake_netfw_store.h"
#include "process_run.h"
#include "recording_netsh.h"
#include "test_support.h"
#include "version_resource_win32.h"

namespace {

using corvane::test::CapturedRun;
using corvane::test::FakeRule;
using corvane::test::ScopedEnvironmentVariable;

constexpr const char* kServerKeys[] = {
    "Software\\Classes\\CLSID\\{E2B3C97F-6AE1-41AC-817A-F6F92166D7DD}\\InprocServer32",
    "Software\\Classes\\CLSID\\{2C5BC43E-3369-4C33-AB0C-BE9469677AF4}\\InprocServer32",
};
constexpr int kWidth = sizeof(void*) == 8 ? 64 : 32;

std::string Tool() { return corvane::test::TestProgramDirectory() + "\\corvane-testfw.exe"; }
std::string Server() { return corvane::test::TestProgramDirectory() + "\\fake_netfw_policy.dll"; }

CapturedRun Testfw(const std::vector<std::string>& arguments) {
  return corvane::test::RunAndCapture(Tool(), arguments);
}

std::optional<std::string> RegistryValue(const char* key, const char* name) {
  char data[2048] = {};
  DWORD size = sizeof(data) - 1;
  if (RegGetValueA(HKEY_LOCAL_MACHINE, key, name, RRF_RT_REG_SZ, nullptr, data, &size) !=
      ERROR_SUCCESS) {
    return std::nullopt;
  }
  return std::string(data);
}

// Both classes' servers and threading models, and the store install recorded.
std::vector<std::optional<std::string>> Registration() {
  std::vector<std::optional<std::string>> values;
  for (const char* key : kServerKeys) {
    values.push_back(RegistryValue(key, nullptr));
    values.push_back(RegistryValue(key, "ThreadingModel"));
  }
  values.push_back(RegistryValue("Software\\Corvane\\TestFirewall", "Store"));
  return values;
}

void WriteText(const std::string& path, const std::string& text) {
  const HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE) << path;
  DWORD written = 0;
  WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  CloseHandle(file);
}

std::string Tsv(const std::vector<FakeRule>& rules) {
  std::string text;
  for (const FakeRule& rule : rules) text += corvane::test::FakeRuleTsv(rule) + "\n";
  return text;
}

// Runs of blanks as one, so that a row reads whatever the columns' widths.
std::string SingleSpaced(const std::string& text) {
  std::string single;
  for (const char c : text) {
    if (c != ' ' || single.empty() || single.back() != ' ') single += c;
  }
  return single;
}

FakeRule OtherProgramsAcmeServer() {
  FakeRule rule;
  rule.name = "Acme Server";
  rule.application_name = "C:\\Other\\server.exe";
  rule.enabled = true;
  return rule;
}

// A store of this test's own, installed for the program's width; the
// prefix's registration is put back at the end, whatever the test did.
class InstalledTestFirewall : public testing::Test {
 protected:
  void SetUp() override {
    before_ = Registration();
    const CapturedRun installed = Testfw({"install", "--store", store_});
    ASSERT_EQ(installed.exit_code, 0) << installed.output;
  }
  void TearDown() override {
    Testfw({"uninstall"});
    DeleteFileA(store_.c_str());
    DeleteFileA(seed_.c_str());
    EXPECT_EQ(Registration(), before_) << "the prefix's registration was not put back";
  }

  std::vector<FakeRule> Listed() const {
    const CapturedRun listed = Testfw({"list", "--tsv"});
    EXPECT_EQ(listed.exit_code, 0) << listed.output;
    std::vector<FakeRule> rules;
    std::string error;
    EXPECT_TRUE(corvane::test::ParseFakeRulesTsv(listed.output, rules, error)) << error;
    return rules;
  }

  // No variable names a store: everything goes by the registration.
  ScopedEnvironmentVariable no_store_{corvane::test::kFakeNetFwStoreVariable, std::nullopt};
  const std::string store_ = corvane::test::TestProgramDirectory() + "\\testfw-tool-" +
                             std::to_string(GetCurrentProcessId()) + ".txt";
  const std::string seed_ = corvane::test::TestProgramDirectory() + "\\testfw-seed-" +
                            std::to_string(GetCurrentProcessId()) + ".tsv";
  std::vector<std::optional<std::string>> before_;
};

TEST(TestFirewallTool, InstallRegistersItAndUninstallPutsThePrefixsOwnBack) {
  const ScopedEnvironmentVariable no_store(corvane::test::kFakeNetFwStoreVariable, std::nullopt);
  const std::vector<std::optional<std::string>> before = Registration();
  ASSERT_FALSE(before.back()) << "the test firewall is installed already";
  const std::string store = corvane::test::TestProgramDirectory() + "\\testfw-install.txt";

  // Twice: the second install must not keep the first one's registration
  // as the prefix's own.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    const CapturedRun installed = Testfw({"install", "--store", store});
    ASSERT_EQ(installed.exit_code, 0) << installed.output;
    EXPECT_NE(installed.output.find("registered for " + std::to_string(kWidth) + "-bit programs"),
              std::string::npos)
        << installed.output;
    EXPECT_NE(installed.output.find("its store, empty: " + store), std::string::npos)
        << installed.output;
    const std::vector<std::optional<std::string>> registered = Registration();
    EXPECT_EQ(registered[0], Server());
    EXPECT_EQ(registered[1], "Both");
    EXPECT_EQ(registered[2], Server());
    EXPECT_EQ(registered[3], "Both");
    EXPECT_EQ(registered[4], store);
    EXPECT_EQ(corvane::test::ReadWholeFile(store).rfind("corvane-fake-netfw 1\n", 0), 0u);
  }
  const CapturedRun uninstalled = Testfw({"uninstall"});
  EXPECT_EQ(uninstalled.exit_code, 0) << uninstalled.output;
  EXPECT_EQ(Registration(), before);

  const CapturedRun again = Testfw({"uninstall"});
  EXPECT_EQ(again.exit_code, 0) << again.output;
  EXPECT_NE(again.output.find("nothing to undo"), std::string::npos) << again.output;
  EXPECT_EQ(Registration(), before);
  DeleteFileA(store.c_str());
}

TEST(TestFirewallTool, WithoutAnInstallThereIsNoStoreToShow) {
  const ScopedEnvironmentVariable no_store(corvane::test::kFakeNetFwStoreVariable, std::nullopt);
  for (const std::vector<std::string>& command :
       {std::vector<std::string>{"list"}, std::vector<std::string>{"clear"}}) {
    SCOPED_TRACE(command[0]);
    const CapturedRun run = Testfw(command);
    EXPECT_EQ(run.exit_code, 1) << run.output;
    EXPECT_NE(run.output.find("the test firewall is not installed"), std::string::npos)
        << run.output;
  }
}

TEST(TestFirewallTool, RefusesWhatIsNoCommand) {
  const struct {
    std::vector<std::string> arguments;
    const char* said;
  } cases[] = {
      {{}, "a command is needed"},
      {{"show"}, "no command \"show\""},
      {{"list", "--csv"}, "list takes --tsv"},
      {{"install", "--store"}, "install takes --store PATH"},
      {{"seed"}, "seed takes one FILE"},
      {{"clear", "now"}, "clear takes no options"},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(each.said);
    const CapturedRun run = Testfw(each.arguments);
    EXPECT_EQ(run.exit_code, 2) << run.output;
    EXPECT_NE(run.output.find(each.said), std::string::npos) << run.output;
  }
  const CapturedRun help = Testfw({"--help"});
  EXPECT_EQ(help.exit_code, 0);
  EXPECT_NE(help.output.find("seed FILE"), std::string::npos) << help.output;
}

TEST_F(InstalledTestFirewall, AnInterface2InstallReachesTheInstalledStore) {
  const FakeRule other = OtherProgramsAcmeServer();
  WriteText(seed_, Tsv({other}));
  const CapturedRun seeded = Testfw({"seed", seed_});
  ASSERT_EQ(seeded.exit_code, 0) << seeded.output;
  EXPECT_NE(seeded.output.find("holds 1 rule"), std::string::npos) << seeded.output;

  const std::string host = corvane::test::TestProgramDirectory() + "\\corvane-host.exe";
  const std::string add =
      "0,\"Acme Server\",0,C:\\Acme\\server.exe,8443,0,2,\"10.0.0.5,10.0.0.6\",1,2,group=Acme";
  FakeRule added;
  added.name = "Acme Server";
  added.application_name = "C:\\Acme\\server.exe";
  added.protocol = 6;
  added.local_ports = "8443";
  added.remote_addresses = "10.0.0.5,10.0.0.6";
  added.enabled = true;
  added.grouping = "Acme";
  added.profiles = 1;
  // The second install replaces the first one's rule; the other program's
  // rule of the same name stays.
  for (int install = 1; install <= 2; ++install) {
    SCOPED_TRACE(install);
    const CapturedRun run = corvane::test::RunAndCapture(host, {add});
    ASSERT_EQ(run.exit_code, 0) << run.output;
    EXPECT_NE(run.output.find("Status 0: done"), std::string::npos) << run.output;
    EXPECT_EQ(Listed(), (std::vector<FakeRule>{other, added}));
  }
  const CapturedRun table = Testfw({"list"});
  EXPECT_EQ(table.exit_code, 0);
  EXPECT_NE(SingleSpaced(table.output)
                .find("\nAcme Server in allow C:\\Acme\\server.exe TCP local:8443 "
                      "remote:10.0.0.5,10.0.0.6 domain Acme yes\n"),
            std::string::npos)
      << table.output;
  EXPECT_NE(table.output.find("2 rules in " + store_), std::string::npos) << table.output;

  std::string remove = add;
  remove[0] = '1';
  const CapturedRun removed = corvane::test::RunAndCapture(host, {remove});
  ASSERT_EQ(removed.exit_code, 0) << removed.output;
  EXPECT_EQ(Listed(), std::vector<FakeRule>{other});

  const CapturedRun cleared = Testfw({"clear"});
  EXPECT_EQ(cleared.exit_code, 0) << cleared.output;
  EXPECT_EQ(Listed(), std::vector<FakeRule>{});
}

TEST_F(InstalledTestFirewall, AMalformedFileOrStoreIsAnErrorNamingTheLine) {
  const FakeRule other = OtherProgramsAcmeServer();
  WriteText(seed_, Tsv({other}) + "Acme Server\tno more fields\n");
  const CapturedRun seeded = Testfw({"seed", seed_});
  EXPECT_EQ(seeded.exit_code, 1);
  EXPECT_NE(seeded.output.find(seed_ + ": line 2: 2 fields, not 18"), std::string::npos)
      << seeded.output;
  EXPECT_EQ(Listed(), std::vector<FakeRule>{}) << "a refused seed changes nothing";

  WriteText(store_, "corvane-fake-netfw 1\n2\n\n1\tAcme Server\n");
  const CapturedRun listed = Testfw({"list"});
  EXPECT_EQ(listed.exit_code, 1);
  EXPECT_NE(listed.output.find("the store " + store_), std::string::npos) << listed.output;
  EXPECT_NE(listed.output.find(": line 4: 2 fields, not 19"), std::string::npos) << listed.output;
  const CapturedRun cleared = Testfw({"clear"});
  EXPECT_EQ(cleared.exit_code, 0) << "clear mends a broken store: " << cleared.output;
  EXPECT_EQ(Listed(), std::vector<FakeRule>{});
}

// The tool and its server carry the version resource every file does: the
// build's beside this program, or a release's (CORVANE_IMAGE_TESTFW_DIR).
TEST(TestFirewallImage, CarriesTheVersionResourceOfItsWidth) {
  char named[MAX_PATH] = {};
  const DWORD size = GetEnvironmentVariableA("CORVANE_IMAGE_TESTFW_DIR", named, MAX_PATH);
  const std::string folder =
      size > 0 && size < MAX_PATH ? std::string(named) : corvane::test::TestProgramDirectory();
  const std::string width = std::to_string(kWidth);
  EXPECT_EQ(corvane::test::VersionResourceMismatches(
                folder + "\\corvane-testfw.exe",
                {"corvane-testfw.exe",
                 "Corvane test firewall tool: installs, lists, clears and seeds the " + width +
                     "-bit test firewall in a Wine prefix",
                 VFT_APP}),
            std::vector<std::string>{});
  EXPECT_EQ(corvane::test::VersionResourceMismatches(
                folder + "\\fake_netfw_policy.dll",
                {"fake_netfw_policy.dll",
                 "Corvane test firewall: NetFwPolicy2 and NetFwRule for " + width +
                     "-bit programs, rules in a file",
                 VFT_DLL}),
            std::vector<std::string>{});
}

}  // namespace
