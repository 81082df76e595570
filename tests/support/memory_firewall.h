#pragma once

// The firewall's rule store in memory, for the native tests and the fuzzer:
// what the API documents and the Win32 adapter relies on, with each step
// made to fail on demand.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/firewall_rules.h"

namespace corvane::test {

// HRESULTs the double gives.
inline constexpr std::uint32_t kAccessDenied = 0x80070005;
inline constexpr std::uint32_t kInvalidArgument = 0x80070057;
inline constexpr std::uint32_t kNoSuchRule = 0x80070002;

// Copies share one store, so a test keeps one while the executing call owns
// another. As the API: names are no keys; Remove(name) removes every rule
// of the name, in any letter case (ASCII), or only the first one when told
// to (Microsoft documents neither: a caller must work with both), and
// RenameNamed renames the first one; ports are taken only on a TCP or UDP
// rule, ICMP types only on an ICMP one (else the add fails with
// E_INVALIDARG), and read back as the firewall keeps them (80 for 0080 or
// 80-80). A group's enabled state is its rules' per profile: EnableRuleGroup
// switches every rule of the group (its Grouping in any ASCII letter case)
// whose profiles meet the mask, and IsRuleGroupEnabled says whether every
// such rule is enabled; both answer S_FALSE (kNoSuchGroupResult) for a group
// no rule has.
class MemoryFirewall final : public FirewallRules {
 public:
  explicit MemoryFirewall(std::vector<FirewallRule> rules = {});

  FirewallStep ReadRules(std::vector<StoredRule>& rules, const RuleNameFilter& wanted) override;
  FirewallStep Add(const FirewallRule& rule) override;
  FirewallStep RenameStored(std::size_t index, const std::string& new_name) override;
  FirewallStep RenameNamed(const std::string& unique_name, const std::string& new_name) override;
  FirewallStep Remove(const std::string& name) override;
  std::optional<std::int32_t> LocalPolicyModifyState() override;
  FirewallStep EnableRuleGroup(std::int32_t profiles, const std::string& group,
                               bool enable) override;
  FirewallStep IsRuleGroupEnabled(std::int32_t profiles, const std::string& group,
                                  bool& enabled) override;

  // The `nth` call (1 the first) of the step ("ReadRules", "Add",
  // "RenameStored", "RenameNamed", "Remove", "EnableRuleGroup",
  // "IsRuleGroupEnabled") fails with `result` and
  // changes nothing; the others go on.
  void FailStep(const std::string& step, int nth, std::uint32_t result = kAccessDenied);
  // The `nth` call of the step makes its change, and the step after it
  // throws std::bad_alloc before it does anything, as running out of memory
  // between the two would.
  void ThrowAfterStep(const std::string& step, int nth);
  // The `nth` call of the step makes its change, and then the process is
  // as good as ended: every later call through that face (the one the call
  // got from Share) changes nothing and succeeds, as if no one were there to
  // see it fail. Faces shared later work again: the next setup's.
  void EndAfterStep(const std::string& step, int nth);
  // Remove(name) takes only the first rule of the name.
  void RemoveOnlyOne(bool only_one);
  // What LocalPolicyModifyState answers; nothing: it cannot be read.
  void SetPolicyState(std::optional<std::int32_t> state);

  // The rules held, in the store's order, under their current names.
  std::vector<FirewallRule> Rules() const;
  // Every step called, in order: "ReadRules", "Add Web", "Remove Corvane
  // replacing ... 1", "RenameStored 3 Corvane ...", "RenameNamed A B".
  std::vector<std::string> Calls() const;

  // What the executing call gets: another face of the same store.
  std::unique_ptr<FirewallRules> Share() const;

 private:
  struct Store;
  bool Fails(const std::string& step, FirewallStep& outcome);
  // Whether a rule has the group, as the firewall compares: S_FALSE if not.
  bool HasGroup(const std::string& group) const;
  // After a step's change: the throw or the end asked for it.
  void ThrowIfAsked(const std::string& step);

  std::shared_ptr<Store> store_;
  bool ended_ = false;
};

}  // namespace corvane::test
