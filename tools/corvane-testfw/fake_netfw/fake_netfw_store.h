#pragma once

#include <map>
#include <string>
#include <vector>

// The test firewall's rules, kept in a file that every process of a test
// reads and writes (CORVANE_FAKE_NETFW_STORE names it), so that the test
// program, the DLL it loads and an installer it starts all see one firewall.
// Texts are UTF-8.
namespace corvane::test {

// A stored rule with the properties of INetFwRule and INetFwRule2. A new
// rule object has these values, as Windows gives them (every member has
// one, so that a test may name only the ones it sets).
struct FakeRule {
  std::string name{};
  std::string description{};
  std::string application_name{};
  std::string service_name{};
  long protocol = 256;
  std::string local_ports{};
  std::string remote_ports{};
  std::string icmp_types_and_codes{};
  std::string local_addresses = "*";
  std::string remote_addresses = "*";
  long direction = 1;
  std::string interface_types = "All";
  bool enabled = false;
  std::string grouping{};
  long profiles = 0x7FFFFFFF;
  bool edge_traversal = false;
  long edge_traversal_options = 0;
  long action = 1;

  bool operator==(const FakeRule&) const = default;
};

// A stored rule and the identifier that its live objects hold.
struct StoredFakeRule {
  long id = 0;
  FakeRule rule;

  bool operator==(const StoredFakeRule&) const = default;
};

struct FakeStore {
  long next_id = 1;
  // How often each step named in CORVANE_FAKE_NETFW_FAIL has been called.
  std::map<std::string, long> calls;
  std::vector<StoredFakeRule> rules;
};

inline constexpr char kFakeNetFwStoreVariable[] = "CORVANE_FAKE_NETFW_STORE";
// "STEP:N:HRESULT[;...]": the Nth call of STEP (counted in the store, from
// when it was written) fails with HRESULT. Steps: NetFwPolicy2, NetFwRule
// (the objects' creation), get_Rules, get_Count, _NewEnum, Item, Add,
// Remove, the enumeration's Next, Skip, Reset and Clone, INetFwRule2 (its
// QueryInterface), each get_ and put_ of a rule, get_FirewallEnabled,
// EnableRuleGroup and IsRuleGroupEnabled.
inline constexpr char kFakeNetFwFailVariable[] = "CORVANE_FAKE_NETFW_FAIL";
// "one": Remove(name) takes only the first rule of the name; otherwise every
// one. Microsoft documents neither, so a caller must work with both.
inline constexpr char kFakeNetFwRemoveVariable[] = "CORVANE_FAKE_NETFW_REMOVE";
// get_LocalPolicyModifyState's answer: "0", "1", "2", or "hresult:0x...";
// 0 when unset.
inline constexpr char kFakeNetFwModifyStateVariable[] = "CORVANE_FAKE_NETFW_MODIFY_STATE";
// get_FirewallEnabled's answer: "mask:5", the profile bits whose firewall is
// on, or "hresult:0x..."; E_NOTIMPL when unset, as Wine's. (The current
// profiles are kFakeNetFwAnswerVariable's.) The failure plan's
// get_FirewallEnabled counts each profile's call.
inline constexpr char kFakeNetFwEnabledVariable[] = "CORVANE_FAKE_NETFW_ENABLED";

// The store at a path (UTF-8); false when it cannot be read or is not one.
// A missing or empty file is an empty store, as a new firewall has none.
bool ReadFakeStore(const std::string& path, FakeStore& store);
// The same, with what is wrong in `error` ("line 5: ..." for a line that is
// not of the store's form).
bool ReadFakeStore(const std::string& path, FakeStore& store, std::string& error);
// A store's text read as above.
bool ParseFakeStore(const std::string& text, FakeStore& store, std::string& error);

// The TSV form: one rule a line, its properties in FakeRule's order without
// the store's id (kFakeRuleColumns), texts escaped as in the store. Blank
// lines and lines that start with '#' are none.
inline constexpr const char* kFakeRuleColumns[] = {"name",
                                                   "description",
                                                   "application_name",
                                                   "service_name",
                                                   "protocol",
                                                   "local_ports",
                                                   "remote_ports",
                                                   "icmp_types_and_codes",
                                                   "local_addresses",
                                                   "remote_addresses",
                                                   "direction",
                                                   "interface_types",
                                                   "enabled",
                                                   "grouping",
                                                   "profiles",
                                                   "edge_traversal",
                                                   "edge_traversal_options",
                                                   "action"};
std::string FakeRuleTsv(const FakeRule& rule);
bool ParseFakeRulesTsv(const std::string& text, std::vector<FakeRule>& rules, std::string& error);
bool WriteFakeStore(const std::string& path, const FakeStore& store);

// Names compared as the firewall compares them: ignoring case.
bool SameRuleName(const std::string& left, const std::string& right);

// The rule's properties on one line, for a test's message.
std::string Describe(const FakeRule& rule);

}  // namespace corvane::test
