#include "memory_firewall.h"

#include <algorithm>
#include <map>
#include <new>
#include <optional>
#include <string>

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
  std::map<std::string, int> ends;
  bool remove_only_one = false;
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
  return rule.protocol &&
         (*rule.protocol == RuleProtocol::kTcp || *rule.protocol == RuleProtocol::kUdp);
}

bool TakesIcmp(const FirewallRule& rule) {
  return rule.protocol &&
         (*rule.protocol == RuleProtocol::kIcmpV4 || *rule.protocol == RuleProtocol::kIcmpV6);
}

// One decimal port, 0 to 65535, leading zeros and all; nothing for a word.
std::optional<unsigned> PortNumber(const std::string& digits) {
  if (digits.empty() || digits.size() > 8 ||
      digits.find_first_not_of("0123456789") != std::string::npos) {
    return std::nullopt;
  }
  const unsigned long value = std::stoul(digits);
  if (value > 65535) return std::nullopt;
  return static_cast<unsigned>(value);
}

// As the firewall gives ports back: it keeps 16-bit ranges, so 0080 and
// 80-80 come back as 80; words (RPC, "*") as they were put.
std::string PortsAsKept(const std::string& ports) {
  std::string kept;
  for (std::size_t from = 0; from <= ports.size();) {
    const std::size_t comma = std::min(ports.find(',', from), ports.size());
    const std::string item = ports.substr(from, comma - from);
    const std::size_t dash = item.find('-');
    const std::optional<unsigned> low = PortNumber(item.substr(0, dash));
    const std::optional<unsigned> high =
        dash == std::string::npos ? low : PortNumber(item.substr(dash + 1));
    if (!kept.empty()) kept += ',';
    if (!low || !high) {
      kept += item;
    } else {
      kept += std::to_string(*low);
      if (*high != *low) kept += "-" + std::to_string(*high);
    }
    from = comma + 1;
  }
  return kept;
}

StoredRule AsStored(const FirewallRule& rule) {
  StoredRule stored;
  stored.name = rule.name;
  stored.properties_read = true;
  stored.direction = rule.direction;
  stored.application_name = rule.application_name;
  stored.protocol = rule.protocol.value_or(RuleProtocol::kAny);
  stored.local_ports = rule.local_ports.empty() ? "*" : PortsAsKept(rule.local_ports);
  stored.icmp_types_and_codes = rule.icmp_types_and_codes;
  stored.grouping = rule.grouping;
  stored.profiles = rule.profiles;
  return stored;
}

StoredRule NameOnly(const FirewallRule& rule) {
  StoredRule stored;
  stored.name = rule.name;
  return stored;
}

}  // namespace

MemoryFirewall::MemoryFirewall(std::vector<FirewallRule> rules)
    : store_(std::make_shared<Store>()) {
  for (FirewallRule& rule : rules) store_->rules.push_back({store_->next_id++, std::move(rule)});
}

bool MemoryFirewall::Fails(const std::string& step, FirewallStep& outcome) {
  // An ended process's calls change nothing; none is there to see them fail.
  if (ended_) return true;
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

void MemoryFirewall::ThrowIfAsked(const std::string& step) {
  const auto thrown = store_->throws.find(step);
  if (thrown != store_->throws.end() && thrown->second == store_->calls_of[step]) {
    store_->throw_next = true;
  }
  const auto ending = store_->ends.find(step);
  if (ending != store_->ends.end() && ending->second == store_->calls_of[step]) {
    store_->ends.erase(ending);
    ended_ = true;
  }
}

FirewallStep MemoryFirewall::ReadRules(std::vector<StoredRule>& rules,
                                       const RuleNameFilter& wanted) {
  if (!ended_) store_->calls.push_back("ReadRules");
  FirewallStep outcome;
  if (Fails("ReadRules", outcome)) return outcome;
  rules.clear();
  store_->last_read.clear();
  for (const Store::Held& held : store_->rules) {
    // As the API's adapter: a rule whose name is not wanted gives its name.
    rules.push_back(wanted(held.rule.name) ? AsStored(held.rule) : NameOnly(held.rule));
    store_->last_read.push_back(held.id);
  }
  ThrowIfAsked("ReadRules");
  return {};
}

FirewallStep MemoryFirewall::Add(const FirewallRule& rule) {
  if (!ended_) store_->calls.push_back("Add " + rule.name);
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
  if (!ended_) store_->calls.push_back("RenameStored " + std::to_string(index) + " " + new_name);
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
  if (!ended_) store_->calls.push_back("RenameNamed " + unique_name + " " + new_name);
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
  if (!ended_) store_->calls.push_back("Remove " + name);
  FirewallStep outcome;
  if (Fails("Remove", outcome)) return outcome;
  const auto named = [&](const Store::Held& held) {
    return EqualsIgnoringAsciiCase(held.rule.name, name);
  };
  if (store_->remove_only_one) {
    const auto first = std::find_if(store_->rules.begin(), store_->rules.end(), named);
    if (first != store_->rules.end()) store_->rules.erase(first);
  } else {
    std::erase_if(store_->rules, named);
  }
  ThrowIfAsked("Remove");
  return {};
}

std::optional<std::int32_t> MemoryFirewall::LocalPolicyModifyState() {
  if (ended_) return std::nullopt;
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

void MemoryFirewall::EndAfterStep(const std::string& step, int nth) { store_->ends[step] = nth; }

void MemoryFirewall::RemoveOnlyOne(bool only_one) { store_->remove_only_one = only_one; }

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
