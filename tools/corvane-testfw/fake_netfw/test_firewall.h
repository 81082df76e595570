#pragma once

#include <optional>
#include <string>
#include <vector>

#include "fake_netfw_store.h"
#include "recording_netsh.h"

namespace corvane::test {

// A few hundred rules of other programs, as a firewall holds them: every
// direction, protocol and action, ports and ICMP types where the protocol has
// them, some names shared by several rules. None of them is named "Acme..."
// or "Corvane...".
std::vector<FakeRule> OtherProgramsRules(std::size_t count);

// One test's firewall: the store file (named for `name`, beside the test
// programs) that the test firewall's objects in every process of the test
// use, and the failures and modify state they are to give. Every variable
// is put back when it ends, and the store file goes.
class TestFirewall {
 public:
  explicit TestFirewall(const std::string& name);
  ~TestFirewall();
  TestFirewall(const TestFirewall&) = delete;
  TestFirewall& operator=(const TestFirewall&) = delete;

  // The store written anew with these rules, and no call counted.
  void Seed(const std::vector<FakeRule>& rules);
  std::vector<StoredFakeRule> Stored() const;
  std::vector<FakeRule> Rules() const;
  // "STEP:N:HRESULT[;...]" (see kFakeNetFwFailVariable); nothing: none.
  void FailOn(const std::optional<std::string>& plan) { fail_.Set(plan); }
  void ModifyState(const std::optional<std::string>& answer) { modify_state_.Set(answer); }
  // Remove(name) takes only the first rule of the name, or every one.
  void RemoveOnlyOne(bool only_one) {
    remove_.Set(only_one ? std::optional<std::string>("one") : std::nullopt);
  }
  // get_FirewallEnabled's answer ("mask:5", "hresult:0x..."); nothing:
  // unset.
  void Enabled(const std::optional<std::string>& answer) { enabled_.Set(answer); }
  const std::string& StorePath() const { return path_; }

 private:
  std::string path_;
  ScopedEnvironmentVariable store_;
  ScopedEnvironmentVariable fail_{kFakeNetFwFailVariable, std::nullopt};
  ScopedEnvironmentVariable modify_state_{kFakeNetFwModifyStateVariable, std::nullopt};
  ScopedEnvironmentVariable remove_{kFakeNetFwRemoveVariable, std::nullopt};
  ScopedEnvironmentVariable enabled_{kFakeNetFwEnabledVariable, std::nullopt};
};

}  // namespace corvane::test
