#include "memory_firewall.h"

#include <algorithm>
#include <map>
#include <new>

#include "settings/ascii_case.h"

namespace corvane::test {

struct MemoryFirewall::Store {
  struct Held {
    std::size_t id;
    FirewallRule rule;
  };
  std::vector<Held> rules;
  std::size_t next_id = 0;
  std::vector<std::size_t> last_read;  // the ids ReadRules gave, by index
  std::map<std::string, int> calls_of;
  std::map<std::string, std::pair<int, std::uint32_t>> failures;
  std::map<std::string, int> throws;
  bool throw_next = false;  // the next step throws, once
  std::optional<std::int32_t> policy_state = 0;
  std::vector<std::string> calls;

  Held* Find(std::size_t id) {
    for (Held& held : rules) {
      if (held.id == id) return &held;
    }
    return nullptr;
  }
};

namespace {

FirewallStep Failed(const char* step, std::uint32_t result) {
  return {{step, result, ErrorKind::kResult}, 0};
}

bool TakesPorts(const FirewallRule& rule) {
  return rule.protocol && (*rule.protocol == 6 || *rule.protocol == 17);
}

bool TakesIcmp(const FirewallRule& rule) {
  return rule.protocol && (*rule.protocol == 1 || *rule.protocol == 58);
}

StoredRule AsStored(const FirewallRule& rule) {
  StoredRule stored;
  stored.name = rule.name;
  stored.direction = rule.direction;
  stored.application_name = rule.application_name;
  stored.protocol = rule.protocol.value_or(256);
  stored.local_ports = rule.local_ports.empty() ? "*" : rule.local_ports;
  stored.icmp_types_and_codes = rule.icmp_types_and_codes;
  stored.grouping = rule.grouping;
  stored.profiles = rule.profiles;
  return stored;
}

}  // namespace

MemoryFirewall::MemoryFirewall(std::vector<FirewallRule> rules)
    : store_(std::make_shared<Store>()) {
  for (FirewallRule& rule : rules) store_->rules.push_back({store_->next_id++, std::move(rule)});
}

bool MemoryFirewall::Fails(const std::string& step, FirewallStep& outcome) {
  if (store_->throw_next) {
    store_->throw_next = false;
    throw std::bad_alloc();
  }
  const int call = ++store_->calls_of[step];
  const auto failure = store_->failures.find(step);
  if (failure == store_->failures.end() || failure->second.first != call) return false;
  // The step's name outlives the call: the failures map keeps it.
  outcome = Failed(failure->first.c_str(), failure->second.second);
  return true;
}

void MemoryFirewall::ThrowIfAsked(const std::string& step) const {
  const auto thrown = store_->throws.find(step);
  if (thrown != store_->throws.end() && thrown->second == store_->calls_of[step]) {
    store_->throw_next = true;
  }
}

FirewallStep MemoryFirewall::ReadRules(std::vector<StoredRule>& rules) {
  store_->calls.push_back("ReadRules");
  FirewallStep outcome;
  if (Fails("ReadRules", outcome)) return outcome;
  rules.clear();
  store_->last_read.clear();
  for (const Store::Held& held : store_->rules) {
    rules.push_back(AsStored(held.rule));
    store_->last_read.push_back(held.id);
  }
  ThrowIfAsked("ReadRules");
  return {};
}

FirewallStep MemoryFirewall::Add(const FirewallRule& rule) {
  store_->calls.push_back("Add " + rule.name);
  FirewallStep outcome;
  if (Fails("Add", outcome)) return outcome;
  if ((!TakesPorts(rule) && (!rule.local_ports.empty() || !rule.remote_ports.empty())) ||
      (!TakesIcmp(rule) && !rule.icmp_types_and_codes.empty())) {
    return Failed("Add", kInvalidArgument);
  }
  store_->rules.push_back({store_->next_id++, rule});
  ThrowIfAsked("Add");
  return {};
}

FirewallStep MemoryFirewall::RenameStored(std::size_t index, const std::string& new_name) {
  store_->calls.push_back("RenameStored " + std::to_string(index) + " " + new_name);
  FirewallStep outcome;
  if (Fails("RenameStored", outcome)) return outcome;
  Store::Held* held =
      index < store_->last_read.size() ? store_->Find(store_->last_read[index]) : nullptr;
  if (held == nullptr) return Failed("RenameStored", kNoSuchRule);
  held->rule.name = new_name;
  ThrowIfAsked("RenameStored");
  return {};
}

FirewallStep MemoryFirewall::RenameNamed(const std::string& unique_name,
                                         const std::string& new_name) {
  store_->calls.push_back("RenameNamed " + unique_name + " " + new_name);
  FirewallStep outcome;
  if (Fails("RenameNamed", outcome)) return outcome;
  for (Store::Held& held : store_->rules) {
    if (!EqualsIgnoringAsciiCase(held.rule.name, unique_name)) continue;
    held.rule.name = new_name;
    ThrowIfAsked("RenameNamed");
    return {};
  }
  return Failed("Item", kNoSuchRule);
}

FirewallStep MemoryFirewall::Remove(const std::string& name) {
  store_->calls.push_back("Remove " + name);
  FirewallStep outcome;
  if (Fails("Remove", outcome)) return outcome;
  std::erase_if(store_->rules, [&](const Store::Held& held) {
    return EqualsIgnoringAsciiCase(held.rule.name, name);
  });
  ThrowIfAsked("Remove");
  return {};
}

std::optional<std::int32_t> MemoryFirewall::LocalPolicyModifyState() {
  store_->calls.push_back("LocalPolicyModifyState");
  if (store_->throw_next) {
    store_->throw_next = false;
    throw std::bad_alloc();
  }
  return store_->policy_state;
}

FirewallStep MemoryFirewall::EnableRuleGroup(std::int32_t profiles, const std::string& group,
                                             bool enable) {
  store_->calls.push_back(std::string(enable ? "EnableRuleGroup " : "DisableRuleGroup ") +
                          std::to_string(profiles) + " " + group);
  FirewallStep outcome;
  if (Fails("EnableRuleGroup", outcome)) return outcome;
  if (!HasGroup(group)) return Failed("EnableRuleGroup", kNoSuchGroupResult);
  for (Store::Held& held : store_->rules) {
    if (EqualsIgnoringAsciiCase(held.rule.grouping, group) &&
        (held.rule.profiles & profiles) != 0) {
      held.rule.enabled = enable;
    }
  }
  ThrowIfAsked("EnableRuleGroup");
  return {};
}

FirewallStep MemoryFirewall::IsRuleGroupEnabled(std::int32_t profiles, const std::string& group,
                                                bool& enabled) {
  store_->calls.push_back("IsRuleGroupEnabled " + std::to_string(profiles) + " " + group);
  FirewallStep outcome;
  if (Fails("IsRuleGroupEnabled", outcome)) return outcome;
  if (!HasGroup(group)) return Failed("IsRuleGroupEnabled", kNoSuchGroupResult);
  enabled = std::all_of(store_->rules.begin(), store_->rules.end(), [&](const Store::Held& held) {
    return !EqualsIgnoringAsciiCase(held.rule.grouping, group) ||
           (held.rule.profiles & profiles) == 0 || held.rule.enabled;
  });
  ThrowIfAsked("IsRuleGroupEnabled");
  return {};
}

bool MemoryFirewall::HasGroup(const std::string& group) const {
  return std::any_of(store_->rules.begin(), store_->rules.end(), [&](const Store::Held& held) {
    return EqualsIgnoringAsciiCase(held.rule.grouping, group);
  });
}

void MemoryFirewall::FailStep(const std::string& step, int nth, std::uint32_t result) {
  store_->failures[step] = {nth, result};
}

void MemoryFirewall::ThrowAfterStep(const std::string& step, int nth) {
  store_->throws[step] = nth;
}

void MemoryFirewall::SetPolicyState(std::optional<std::int32_t> state) {
  store_->policy_state = state;
}

std::vector<FirewallRule> MemoryFirewall::Rules() const {
  std::vector<FirewallRule> rules;
  for (const Store::Held& held : store_->rules) rules.push_back(held.rule);
  return rules;
}

std::vector<std::string> MemoryFirewall::Calls() const { return store_->calls; }

std::unique_ptr<FirewallRules> MemoryFirewall::Share() const {
  return std::make_unique<MemoryFirewall>(*this);
}

}  // namespace corvane::test
