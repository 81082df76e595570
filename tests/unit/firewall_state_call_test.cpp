// A reading of the firewall's state as Corvane::State and corvane-host
// --state make it: the lists and the flag from the firewall's answer, the
// status, and the reading's report, its reason last. Nothing starts.
#include "firewall_state_call.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_support.h"
#include "test_systems.h"

namespace corvane {
namespace {

using Lines = std::vector<std::string>;

std::string Words(std::uint32_t code) {
  const std::string text = SystemErrorText(code, ErrorKind::kResult);
  return text.empty() ? "unknown error" : text;
}

FirewallStateReading Said(std::uint32_t enabled, std::uint32_t active, bool overrides) {
  return {FirewallState{enabled, active, overrides}};
}

FirewallStateReading Failed(const char* step, std::uint32_t code) {
  return {std::nullopt, {step, code, ErrorKind::kResult}};
}

TEST(FirewallStateCall, GivesTheFirewallsAnswerAndReportsIt) {
  const std::string kCall = "Corvane: call state at 2026-12-23T07:05:09.042Z";
  const std::string kUnread = "Corvane: status 4: the firewall's state could not be read";
  const struct {
    const char* what;
    FirewallStateReading reading;
    CallStatus status;
    const char* enabled;
    const char* active;
    bool overrides;
    Lines report;
  } rows[] = {
      {"every profile on and active",
       Said(kAllProfiles, kAllProfiles, false),
       CallStatus::kDone,
       "domain,private,public",
       "domain,private,public",
       false,
       {kCall, "Corvane: state: firewall on: domain,private,public",
        "Corvane: state: active profiles: domain,private,public",
        "Corvane: state: group policy overrides local rules: 0", "Corvane: status 0: done",
        "Corvane: reason: done"}},
      {"some on, one active, policy overriding",
       Said(kDomainProfile | kPublicProfile, kPrivateProfile, true),
       CallStatus::kDone,
       "domain,public",
       "private",
       true,
       {kCall, "Corvane: state: firewall on: domain,public",
        "Corvane: state: active profiles: private",
        "Corvane: state: group policy overrides local rules: 1", "Corvane: status 0: done",
        "Corvane: reason: done"}},
      {"none on, none active",
       Said(0, 0, false),
       CallStatus::kDone,
       "",
       "",
       false,
       {kCall, "Corvane: state: firewall on: none", "Corvane: state: active profiles: none",
        "Corvane: state: group policy overrides local rules: 0", "Corvane: status 0: done",
        "Corvane: reason: done"}},
      {"a firewall that cannot say, as Wine's",
       Failed("get_FirewallEnabled", kNotImplementedResult),
       CallStatus::kChangeFailed,
       "",
       "",
       false,
       {kCall,
        "Corvane: state: read the firewall's state: get_FirewallEnabled failed: 0x80004001 " +
            Words(kNotImplementedResult),
        kUnread, "Corvane: reason: state-unreadable"}},
      {"the firewall service stopped",
       Failed("CoCreateInstance NetFwPolicy2", 0x800706D9),
       CallStatus::kChangeFailed,
       "",
       "",
       false,
       {kCall,
        "Corvane: state: read the firewall's state: CoCreateInstance NetFwPolicy2 failed: "
        "0x800706D9 " +
            Words(0x800706D9),
        kUnread +
            ": the firewall service, Windows Defender Firewall (mpssvc), is not running; start "
            "the service (as an administrator: sc start mpssvc), then run the setup again",
        "Corvane: reason: service-stopped"}},
      {"access denied",
       Failed("get_LocalPolicyModifyState", 0x80070005),
       CallStatus::kChangeFailed,
       "",
       "",
       false,
       {kCall,
        "Corvane: state: read the firewall's state: get_LocalPolicyModifyState failed: "
        "0x80070005 " +
            Words(0x80070005) +
            " (the firewall's rules change only for an administrator: run the setup elevated)",
        kUnread, "Corvane: reason: access-denied"}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    test::CallRecorder recorder;
    recorder.SetFirewallState(row.reading);
    const StateCall call = ReadStateCall(recorder, TextEncoding::kAnsi);
    EXPECT_EQ(call.status, row.status);
    EXPECT_EQ(call.enabled, row.enabled);
    EXPECT_EQ(call.active, row.active);
    EXPECT_EQ(call.policy_overrides, row.overrides);
    EXPECT_EQ(recorder.Report(), row.report);
    EXPECT_EQ(recorder.Log(), Lines{"firewall state"}) << "asks once and starts nothing";
  }
}

// Without a system that says otherwise, the firewall cannot say.
TEST(FirewallStateCall, CannotSayWhereNoFirewallAnswers) {
  test::NoSystem system;
  const StateCall call = ReadStateCall(system, TextEncoding::kUtf8);
  EXPECT_EQ(call.status, CallStatus::kChangeFailed);
  EXPECT_TRUE(call.enabled.empty());
  EXPECT_TRUE(call.active.empty());
}

}  // namespace
}  // namespace corvane
