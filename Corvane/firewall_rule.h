#pragma once

#include <cstdint>
#include <optional>
#include <string>

// A firewall rule as the firewall's COM API (INetFwRule) names its
// properties, in plain types: what commands/ composes and what a stored rule
// is matched by, with no platform of its own. platform/firewall_rules.h puts
// and reads them.
namespace corvane {

// NET_FW_RULE_DIRECTION.
enum class RuleDirection : std::int32_t { kIn = 1, kOut = 2 };

// NET_FW_ACTION.
enum class RuleVerdict : std::int32_t { kBlock = 0, kAllow = 1 };

// The IANA protocol numbers the calls make rules of, and NET_FW_IP_PROTOCOL_ANY.
// A stored rule may carry any other number; the enum holds it as read.
enum class RuleProtocol : std::int32_t {
  kIcmpV4 = 1,
  kTcp = 6,
  kUdp = 17,
  kIcmpV6 = 58,
  kAny = 256
};

// NET_FW_PROFILE2_ALL: a rule for every profile, those to come included.
inline constexpr std::int32_t kEveryProfile = 0x7FFFFFFF;

// The protocols whose rules have ports (TCP, UDP) and ICMP types (ICMPv4,
// ICMPv6); the API refuses them on a rule of any other.
constexpr bool ProtocolHasPorts(RuleProtocol protocol) {
  return protocol == RuleProtocol::kTcp || protocol == RuleProtocol::kUdp;
}
constexpr bool ProtocolHasIcmpTypes(RuleProtocol protocol) {
  return protocol == RuleProtocol::kIcmpV4 || protocol == RuleProtocol::kIcmpV6;
}

// A new rule's properties as INetFwRule names them. An empty text, or an
// empty optional, is a property left as a new NetFwRule object has it.
// Protocol is put before any port or ICMP property: the API refuses ports on
// a rule of any protocol.
struct FirewallRule {
  std::string name;
  std::string description;
  std::string application_name;
  std::string service_name;
  std::optional<RuleProtocol> protocol;
  std::string local_ports;
  std::string remote_ports;          // "*" for any
  std::string icmp_types_and_codes;  // "8:*", "8:0"
  std::string local_addresses;
  std::string remote_addresses;  // "*", "LocalSubnet" or a list as written
  RuleDirection direction = RuleDirection::kIn;
  std::string interface_types;  // "All", "Wireless", "Lan", "RemoteAccess"
  bool enabled = true;          // always put: a new rule object starts disabled
  std::string grouping;
  std::int32_t profiles = kEveryProfile;  // 1 domain, 2 private, 4 public, OR-ed
  std::optional<bool> edge_traversal;
  std::optional<std::int32_t> edge_traversal_options;  // INetFwRule2: 2 defer to app, 3 to user
  RuleVerdict action = RuleVerdict::kAllow;

  bool operator==(const FirewallRule&) const = default;
};

// What matching reads of a stored rule. A text that the call's encoding
// cannot hold (an ANSI call and a character outside its code page) is
// nothing: it can equal no text of the call. Every rule's name is read; the
// properties after it only of a rule whose name the reader asked for, and
// a rule without them (direction 0, neither in nor out) matches nothing.
struct StoredRule {
  std::optional<std::string> name;
  RuleDirection direction{};
  std::optional<std::string> application_name;  // empty text when the rule has none
  RuleProtocol protocol = RuleProtocol::kAny;
  std::optional<std::string> local_ports;
  std::optional<std::string> icmp_types_and_codes;
  // For the calls that act on a group: its name as stored (Windows' own as
  // "@FirewallAPI.dll,-28502"), empty when the rule has none; and the
  // profiles it applies to.
  std::optional<std::string> grouping;
  std::int32_t profiles = 0;
  bool properties_read = false;

  bool operator==(const StoredRule&) const = default;
};

}  // namespace corvane
