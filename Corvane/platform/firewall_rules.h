#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "firewall_rule.h"
#include "lists/text_encoding.h"
#include "platform/com_apartment.h"
#include "platform/system_error.h"

// The firewall's own rule store, reached in-process through its COM API
// (INetFwPolicy2::get_Rules) instead of netsh.exe. Texts are in the call's
// encoding (ANSI or UTF-8) both ways; the Win32 adapter converts them to and
// from the API's BSTRs. The properties (firewall_rule.h) are computed by
// platform-free code; this face only puts and reads them.
namespace corvane {

// How one step of the API went: nothing failed, or the step ("Add",
// "put_Name", "_NewEnum", ...) and its HRESULT (kind kResult); and how long
// it took, for the report.
struct FirewallStep {
  FailedCall failure{};
  std::uint32_t elapsed_ms = 0;

  bool Succeeded() const { return failure.call == nullptr; }
};

// Whether a stored rule's properties are wanted, asked with its name in the
// call's encoding (never of a name the encoding cannot hold).
using RuleNameFilter = std::function<bool(std::string_view name)>;

// EnableRuleGroup's and IsRuleGroupEnabled's S_FALSE: no such group.
inline constexpr std::uint32_t kNoSuchGroupResult = 1;

// One call's open rule store. The object holds what opening it took (the
// policy and its rules) and gives it back when destroyed; the apartment it
// was opened in must outlive it.
class FirewallRules {
 public:
  virtual ~FirewallRules() = default;

  // Every rule in the store, in the store's order, each with its name, and
  // the other properties of the rules whose name `wanted` takes: a firewall
  // holds hundreds of rules, and each property read is a call of its own.
  // An index into `rules` names a rule whose properties were read for
  // RenameStored until the next ReadRules. Nothing is given when a step of
  // the read failed.
  virtual FirewallStep ReadRules(std::vector<StoredRule>& rules, const RuleNameFilter& wanted) = 0;
  // Copies a new rule object with these properties into the store.
  virtual FirewallStep Add(const FirewallRule& rule) = 0;
  // Renames the rule that the last ReadRules gave at `index`.
  virtual FirewallStep RenameStored(std::size_t index, const std::string& new_name) = 0;
  // Renames the one rule that has `unique_name` (INetFwRules::Item).
  virtual FirewallStep RenameNamed(const std::string& unique_name, const std::string& new_name) = 0;
  // Removes a rule named `name` (INetFwRules::Remove). Microsoft documents
  // only that it removes a rule and does nothing when no rule has the name;
  // how many of several same-named rules it takes is not documented, so it
  // is only ever called with a name unique in the store.
  virtual FirewallStep Remove(const std::string& name) = 0;
  // get_LocalPolicyModifyState for the active profiles: 0 OK, 1 group
  // policy overrides local rules, 2 inbound connections blocked; nothing
  // when it cannot be read.
  virtual std::optional<std::int32_t> LocalPolicyModifyState() = 0;
  // INetFwPolicy2::EnableRuleGroup: every rule of the group, named as
  // stored, whose profiles meet `profiles` (1 domain, 2 private, 4 public,
  // OR-ed) enabled, or disabled. The firewall's S_FALSE, "the requested
  // group does not exist", is a failure with kNoSuchGroupResult.
  virtual FirewallStep EnableRuleGroup(std::int32_t profiles, const std::string& group,
                                       bool enable) = 0;
  // INetFwPolicy2::IsRuleGroupEnabled: whether every such rule is enabled;
  // `enabled` is set when the step succeeds; S_FALSE as above.
  virtual FirewallStep IsRuleGroupEnabled(std::int32_t profiles, const std::string& group,
                                          bool& enabled) = 0;
};

// Opening the store: the rules, or the step that failed (CoInitializeEx,
// "CoCreateInstance NetFwPolicy2", get_Rules) and its HRESULT.
struct FirewallOpening {
  std::unique_ptr<FirewallRules> rules;
  FailedCall failure{};
};

// The real firewall (Win32), in the call's apartment (entered here if it
// was not yet); the POSIX stand-in has none and always fails its first
// step, as ReadActiveProfiles does.
FirewallOpening OpenFirewallRules(TextEncoding encoding, CallApartment& apartment);

}  // namespace corvane
