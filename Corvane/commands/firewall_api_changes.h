#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lists/string_list.h"
#include "lists/text_encoding.h"
#include "platform/firewall_rules.h"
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
  std::int32_t direction = 1;
  std::optional<std::string> application_name;
  std::optional<std::int32_t> protocol;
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

}  // namespace corvane
