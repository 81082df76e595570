#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "firewall_rule.h"
#include "lists/string_list.h"
#include "lists/text_encoding.h"
#include "settings/checked_fields.h"

// Interface 2: the advanced firewall's rules, made through the firewall's
// own API instead of netsh. A call gives the same rules as Interface 1 (one
// per protocol); each is a match, which picks out the stored rules that the
// netsh delete would remove, and for an add the new rule's properties.
namespace corvane {

// What the Interface 1 delete names of a rule. A stored rule matches when
// its name equals `name` ignoring case (as Windows compares rule names), its
// direction is `direction`, and each property given here is equal: the
// program's path ignoring case, the protocol, the local ports as the same
// ports and ranges in the same order (settings/port_ranges.h), the ICMP
// types and codes. A property not given is not compared.
struct RuleMatch {
  std::string name;
  RuleDirection direction = RuleDirection::kIn;
  std::optional<std::string> application_name;
  std::optional<RuleProtocol> protocol;
  std::optional<std::string> local_ports;
  std::optional<std::string> icmp_types_and_codes;

  bool operator==(const RuleMatch&) const = default;
};

// One rule of the call.
struct FirewallApiChange {
  RuleMatch match;
  // The Interface 1 delete's words without "netsh.exe advfirewall firewall ":
  // delete rule name="Web" dir=in protocol=TCP localport=80
  std::string delete_words;
  // An add's: its new rule, and the Interface 1 add's words likewise, with
  // group="NAME" after them when the rule has a group.
  std::optional<FirewallRule> rule;
  std::string add_words;

  bool operator==(const FirewallApiChange&) const = default;
};

// The call's rules, in the order Interface 1 runs them, from accepted
// settings and their checked fields. `active_profiles` is the profile list
// for Profile 0, as ComposeFirewallCommands takes it.
std::vector<FirewallApiChange> FirewallApiChanges(const StringList& settings,
                                                  const CheckedFields& fields,
                                                  std::string_view active_profiles);

// Whether the stored rule is one the match picks out; the texts compared in
// the call's encoding. A stored text that is nothing never matches.
bool MatchesRule(const RuleMatch& match, const StoredRule& stored, TextEncoding encoding);

// The words that name the rule in the report: the delete's words without
// "delete rule ": name="Web" dir=in protocol=TCP localport=80
std::string_view RuleWords(const FirewallApiChange& change);

// A call for a group (see settings/group_call.h): the group, named as the
// firewall stores it, and for Action 3 and 4 the profiles it is switched on.
struct FirewallApiGroup {
  std::string group;
  std::int32_t profiles = 0;  // 1 domain, 2 private, 4 public, OR-ed
  // group="Acme", and for a switch profile=private after it.
  std::string words;

  bool operator==(const FirewallApiGroup&) const = default;
};

// From accepted settings of a call for a group and their checked fields;
// `active_profiles` as FirewallApiChanges takes it.
FirewallApiGroup FirewallApiGroupOf(const StringList& settings, const CheckedFields& fields,
                                    std::string_view active_profiles);

// Whether the stored rule is of the group: its Grouping equal to `group`
// ignoring case, as stored (Windows' own groups have an indirect name that
// is compared as that text, never as what it stands for).
bool InGroup(const std::string& group, const StoredRule& stored, TextEncoding encoding);

// Whether the group's rule applies to a profile of `profiles`.
inline bool MeetsProfiles(const StoredRule& stored, std::int32_t profiles) {
  return (stored.profiles & profiles) != 0;
}

// A stored rule in the report, by what a stored rule says of itself:
// name="Web" dir=in program="C:\Acme\web.exe" (the program left out
// when it has none; a text the call's encoding cannot hold shown as "?").
std::string StoredRuleWords(const StoredRule& stored);

}  // namespace corvane
