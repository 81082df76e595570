#include "commands/firewall_api_changes.h"

#include "commands/advfirewall_commands.h"
#include "lists/joined_text.h"
#include "settings/address_forms.h"
#include "settings/firewall_settings.h"
#include "settings/group_call.h"
#include "settings/port_ranges.h"
#include "settings/profile_list.h"
#include "settings/quoted.h"
#include "settings/setting_codes.h"
#include "settings/setting_table.h"

namespace corvane {
namespace {

constexpr std::string_view kNetshPrefix = "netsh.exe advfirewall firewall ";
constexpr std::string_view kDeleteRule = "delete rule ";

// As the Interface 1 commands: the checks let only documented codes through.
std::vector<RuleProtocol> Protocols(const StringList& settings) {
  const std::string& code = settings[kProtocol];
  if (code == protocol_code::kTcp) return {RuleProtocol::kTcp};
  if (code == protocol_code::kUdp) return {RuleProtocol::kUdp};
  return {RuleProtocol::kTcp, RuleProtocol::kUdp};
}

// As the firewall stores them, so that a rule read back compares as made:
// the API's "*" where netsh writes any, 80 for 0080 or 80-80.
std::string Ports(const std::string& ports) { return CanonicalPortList(ports); }

// "icmpv6..." is ICMPv6; the checks let only "icmpv4..." through besides.
RuleProtocol IcmpProtocol(const std::string& icmp) {
  return icmp.rfind("icmpv6", 0) == 0 ? RuleProtocol::kIcmpV6 : RuleProtocol::kIcmpV4;
}

// "icmpv4:8,any" gives "8:*"; "icmpv6" no types.
void TakeIcmpTypes(const std::string& icmp, FirewallRule& rule) {
  const std::size_t colon = icmp.find(':');
  if (colon == std::string::npos) return;
  // The checks let only TYPE,CODE through after the colon.
  const std::string_view types = std::string_view(icmp).substr(colon + 1);
  const std::size_t comma = types.find(',');
  if (comma == std::string_view::npos) return;
  const std::string_view code = types.substr(comma + 1);
  rule.icmp_types_and_codes = Joined({types.substr(0, comma), ":", code == "any" ? "*" : code});
}

// "domain,public" gives 0x5; "any" every profile.
std::int32_t ProfileBits(std::string_view list) {
  if (list == kAnyProfile) return kEveryProfile;
  return static_cast<std::int32_t>(ProfileListBits(list));
}

std::string RemoteAddresses(const StringList& settings, const std::string& addresses) {
  switch (ScopeOf(settings)) {
    case ScopeClause::kAll: return "*";
    case ScopeClause::kSubnet: return "LocalSubnet";
    case ScopeClause::kCustom: return AddressListForApi(addresses);
    case ScopeClause::kCustomWithoutAddresses: break;  // refused before
  }
  return {};
}

std::string InterfaceTypes(const std::string& word) {
  if (word == interface_type_word::kAny) return "All";
  if (word == interface_type_word::kWireless) return "Wireless";
  if (word == interface_type_word::kLan) return "Lan";
  if (word == interface_type_word::kRas) return "RemoteAccess";
  return {};
}

void TakeEdge(const std::string& edge, FirewallRule& rule) {
  if (edge == edge_word::kYes) rule.edge_traversal = true;
  if (edge == edge_word::kNo) rule.edge_traversal = false;
  if (edge == edge_word::kDeferApp) rule.edge_traversal_options = 2;
  if (edge == edge_word::kDeferUser) rule.edge_traversal_options = 3;
}

// The properties every rule of the call shares.
FirewallRule SharedRule(const StringList& settings, const CheckedFields& fields,
                        std::string_view active_profiles) {
  FirewallRule rule;
  rule.name = fields.value[kRuleName];
  rule.description = fields.Option(OptionKey::kDescription);
  if (IsProgramException(settings)) rule.application_name = fields.value[kProgramPath];
  rule.service_name = fields.Option(OptionKey::kService);
  rule.remote_ports = Ports(fields.Option(OptionKey::kRemotePort));
  rule.local_addresses = fields.Option(OptionKey::kLocalIp);
  rule.remote_addresses = RemoteAddresses(settings, fields.value[kAddresses]);
  rule.direction = fields.outbound ? RuleDirection::kOut : RuleDirection::kIn;
  rule.interface_types = InterfaceTypes(fields.Option(OptionKey::kInterfaceType));
  rule.enabled = fields.Option(OptionKey::kEnable) != enable_word::kNo;
  rule.grouping = fields.Option(OptionKey::kGroup);
  const std::string fixed = AdvancedProfileValue(settings[kProfile]);
  rule.profiles = ProfileBits(fixed.empty() ? active_profiles : std::string_view(fixed));
  TakeEdge(fields.Option(OptionKey::kEdge), rule);
  rule.action = fields.Option(OptionKey::kAction) == action_word::kBlock ? RuleVerdict::kBlock
                                                                         : RuleVerdict::kAllow;
  return rule;
}

// The protocols of the call's rules, one rule each, as the Interface 1
// commands have them: the ICMP protocol; none for the program alone
// (nullopt); or each protocol with the ports.
std::vector<std::optional<RuleProtocol>> RuleProtocols(const StringList& settings,
                                                       const CheckedFields& fields) {
  const std::string& icmp = fields.Option(OptionKey::kIcmp);
  if (!icmp.empty()) return {IcmpProtocol(icmp)};
  if (IsProgramException(settings) && settings[kProtocol].empty()) return {std::nullopt};
  std::vector<std::optional<RuleProtocol>> protocols;
  for (const RuleProtocol protocol : Protocols(settings)) protocols.push_back(protocol);
  return protocols;
}

// What the delete names of the rule: never its description, group or the
// other properties an add alone carries.
RuleMatch MatchOf(const FirewallRule& rule, bool icmp_typed) {
  RuleMatch match;
  match.name = rule.name;
  match.direction = rule.direction;
  if (!rule.application_name.empty()) match.application_name = rule.application_name;
  match.protocol = rule.protocol;
  if (!rule.local_ports.empty()) match.local_ports = rule.local_ports;
  if (icmp_typed) match.icmp_types_and_codes = rule.icmp_types_and_codes;
  return match;
}

std::string WithoutPrefix(const std::string& command_line) {
  return command_line.substr(kNetshPrefix.size());
}

bool SameText(const std::optional<std::string>& stored, const std::string& wanted,
              TextEncoding encoding, bool ignoring_case) {
  if (!stored) return false;
  if (!ignoring_case) return *stored == wanted;
  return UpperCase(encoding, *stored) == UpperCase(encoding, wanted);
}

}  // namespace

std::vector<FirewallApiChange> FirewallApiChanges(const StringList& settings,
                                                  const CheckedFields& fields,
                                                  std::string_view active_profiles) {
  const std::vector<FirewallCommand> commands =
      AdvancedFirewallCommands(settings, fields, active_profiles);
  const bool add = IsAdd(settings);
  const std::string& group = fields.Option(OptionKey::kGroup);
  std::vector<FirewallApiChange> changes;
  std::size_t command = 0;
  for (const std::optional<RuleProtocol> protocol : RuleProtocols(settings, fields)) {
    FirewallApiChange& change = changes.emplace_back();
    FirewallRule& rule = change.rule.emplace(SharedRule(settings, fields, active_profiles));
    rule.protocol = protocol;
    if (protocol && ProtocolHasIcmpTypes(*protocol)) {
      TakeIcmpTypes(fields.Option(OptionKey::kIcmp), rule);
    } else if (protocol) {
      rule.local_ports = Ports(fields.value[kPort]);
    }
    change.match = MatchOf(rule, !rule.icmp_types_and_codes.empty());
    change.delete_words = WithoutPrefix(commands[command++].command_line);
    if (!add) {
      change.rule.reset();
      continue;
    }
    change.add_words = WithoutPrefix(commands[command++].command_line);
    if (!group.empty()) change.add_words += Joined({" group=\"", group, "\""});
  }
  return changes;
}

bool MatchesRule(const RuleMatch& match, const StoredRule& stored, TextEncoding encoding) {
  if (!SameText(stored.name, match.name, encoding, true)) return false;
  if (stored.direction != match.direction) return false;
  if (match.application_name &&
      !SameText(stored.application_name, *match.application_name, encoding, true)) {
    return false;
  }
  if (match.protocol && stored.protocol != *match.protocol) return false;
  if (match.local_ports &&
      (!stored.local_ports || !SamePortList(*stored.local_ports, *match.local_ports))) {
    return false;
  }
  return !match.icmp_types_and_codes ||
         SameText(stored.icmp_types_and_codes, *match.icmp_types_and_codes, encoding, false);
}

std::string_view RuleWords(const FirewallApiChange& change) {
  std::string_view words = change.delete_words;
  if (words.rfind(kDeleteRule, 0) == 0) words.remove_prefix(kDeleteRule.size());
  return words;
}

FirewallApiGroup FirewallApiGroupOf(const StringList& settings, const CheckedFields& fields,
                                    std::string_view active_profiles) {
  FirewallApiGroup group;
  group.group = fields.Option(OptionKey::kGroup);
  group.words = Joined({"group=", Quoted(group.group)});
  if (!SwitchesGroup(settings)) return group;
  const std::string fixed = AdvancedProfileValue(settings[kProfile]);
  const std::string_view list = fixed.empty() ? active_profiles : std::string_view(fixed);
  group.profiles = ProfileBits(list);
  group.words += Joined({" profile=", list});
  return group;
}

bool InGroup(const std::string& group, const StoredRule& stored, TextEncoding encoding) {
  return SameText(stored.grouping, group, encoding, true);
}

std::string StoredRuleWords(const StoredRule& stored) {
  std::string words = Joined({"name=", Quoted(stored.name.value_or("?")),
                              stored.direction == RuleDirection::kOut ? " dir=out" : " dir=in"});
  if (!stored.application_name || !stored.application_name->empty()) {
    words += Joined({" program=", Quoted(stored.application_name.value_or("?"))});
  }
  return words;
}

}  // namespace corvane
