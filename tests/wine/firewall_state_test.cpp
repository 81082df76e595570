// The firewall's state as the platform's adapter reads it in-process, and
// as corvane-host --state prints it, from a NetFwPolicy2 server of the
// tests' own registered in the throwaway prefix (answering each profile's
// get_FirewallEnabled, get_CurrentProfileTypes and
// get_LocalPolicyModifyState as the test asks), and from Wine's own object,
// which cannot say.
#include "platform/firewall_state.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <optional>
#include <string>

#include "fake_netfw/fake_netfw_registration.h"
#include "fake_netfw/fake_netfw_state.h"
#include "fake_netfw/fake_netfw_store.h"
#include "process_run.h"
#include "recording_netsh.h"
#include "test_support.h"

namespace {

using corvane::FirewallState;
using corvane::FirewallStateReading;
using corvane::test::CapturedRun;
using corvane::test::FakeFirewallRegistration;
using corvane::test::RunAndCapture;
using corvane::test::ScopedEnvironmentVariable;

std::string HostTool() { return corvane::test::TestProgramDirectory() + "\\corvane-host.exe"; }

class FirewallStateReadingTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { registration_ = new FakeFirewallRegistration; }
  static void TearDownTestSuite() {
    delete registration_;
    registration_ = nullptr;
  }
  void SetUp() override { ASSERT_TRUE(registration_->Registered()); }

  static FakeFirewallRegistration* registration_;
  ScopedEnvironmentVariable enabled_{corvane::test::kFakeNetFwEnabledVariable, std::nullopt};
  ScopedEnvironmentVariable current_{kFakeNetFwAnswerVariable, std::nullopt};
  ScopedEnvironmentVariable modify_{corvane::test::kFakeNetFwModifyStateVariable, std::nullopt};
  ScopedEnvironmentVariable fail_{corvane::test::kFakeNetFwFailVariable, std::nullopt};
};

FakeFirewallRegistration* FirewallStateReadingTest::registration_ = nullptr;

struct StateRow {
  const char* what;
  std::optional<std::string> enabled, current, modify, fail;
  std::optional<FirewallState> state;
  const char* failed_step;  // null: read
  std::uint32_t result;
  const char* host_output;  // a piece of corvane-host --state's output
  int host_exit;
};

TEST_F(FirewallStateReadingTest, GivesWhatTheFirewallSaysOrTheStepThatFailed) {
  const StateRow rows[] = {
      {"every profile on, two active", "mask:7", "mask:5", "0", std::nullopt,
       FirewallState{7, 5, false}, nullptr, 0,
       "Firewall on: domain,private,public\nActive profiles: domain,public\n"
       "Group policy overrides local rules: 0\nStatus 0: done\n",
       0},
      {"public off, group policy overriding", "mask:3", "mask:4", "1", std::nullopt,
       FirewallState{3, 4, true}, nullptr, 0,
       "Firewall on: domain,private\nActive profiles: public\n"
       "Group policy overrides local rules: 1\nStatus 0: done\n",
       0},
      {"every profile off, inbound blocked", "mask:0", "mask:2", "2", std::nullopt,
       FirewallState{0, 2, false}, nullptr, 0,
       "Firewall on: none\nActive profiles: private\nGroup policy overrides local rules: 0\n", 0},
      {"cannot say whether it is on", std::nullopt, "mask:5", "0", std::nullopt, std::nullopt,
       "get_FirewallEnabled", 0x80004001,
       "Status 4: the firewall's state could not be read\n"
       "Corvane: call state at ",
       4},
      {"the service stopped", "mask:7", "mask:5", "0", "get_FirewallEnabled:2:0x800706D9",
       std::nullopt, "get_FirewallEnabled", 0x800706D9,
       "is not running; start the service (as an administrator: sc start mpssvc), then run the "
       "setup again\nCorvane: reason: service-stopped\n",
       4},
      {"the object not made", "mask:7", "mask:5", "0", "NetFwPolicy2:1:0x800706BA", std::nullopt,
       "CoCreateInstance NetFwPolicy2", 0x800706BA, "\nCorvane: reason: service-stopped\n", 4},
      {"no current profiles", "mask:7", "hresult:0x80004001", "0", std::nullopt, std::nullopt,
       "get_CurrentProfileTypes", 0x80004001, "\nCorvane: reason: state-unreadable\n", 4},
      {"no policy state", "mask:7", "mask:5", "hresult:0x80070005", std::nullopt, std::nullopt,
       "get_LocalPolicyModifyState", 0x80070005, "\nCorvane: reason: access-denied\n", 4},
  };
  for (const StateRow& row : rows) {
    SCOPED_TRACE(row.what);
    enabled_.Set(row.enabled);
    current_.Set(row.current);
    modify_.Set(row.modify);
    fail_.Set(row.fail);
    corvane::CallApartment apartment;
    const FirewallStateReading reading = corvane::ReadFirewallState(apartment);
    EXPECT_EQ(reading.state, row.state);
    if (row.failed_step == nullptr) {
      EXPECT_EQ(reading.failure.call, nullptr);
    } else {
      ASSERT_NE(reading.failure.call, nullptr);
      EXPECT_STREQ(reading.failure.call, row.failed_step);
      EXPECT_EQ(reading.failure.code, row.result);
    }
    // Without a store each process counts the plan's calls afresh, so the
    // tool meets the plan as this process did.
    const CapturedRun run = RunAndCapture(HostTool(), {"--state"});
    EXPECT_EQ(run.exit_code, row.host_exit) << run.output;
    EXPECT_NE(run.output.find(row.host_output), std::string::npos) << run.output;
  }
}

}  // namespace
