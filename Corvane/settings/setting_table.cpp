#include "settings/setting_table.h"

#include <array>

#include "settings/firewall_settings.h"
#include "settings/profile_list.h"

namespace corvane {
namespace {

using enum RefusalKind;

// Each code with its meaning once; a table that shares a row with another
// takes it from there.
constexpr FieldCode kTcp = {protocol_code::kTcp, "TCP"};
constexpr FieldCode kUdp = {protocol_code::kUdp, "UDP"};
constexpr FieldCode kNoInterface = {interface_code::kNone, "netsh firewall"};
constexpr FieldCode kNetshInterface = {interface_code::kNetshFirewall, kNoInterface.meaning};
constexpr FieldCode kAdvancedInterface = {interface_code::kAdvancedFirewall, "advanced firewall"};

constexpr std::array<FieldCode, 2> kActionCodes = {
    {{action_code::kAdd, "add"}, {action_code::kDelete, "delete"}}};
// Through the firewall's API, what netsh cannot do: ask, and switch
// Windows' own groups.
constexpr std::array<FieldCode, 5> kApiActionCodes = {
    {kActionCodes[0],
     kActionCodes[1],
     {action_code::kExists, "does the rule exist"},
     {action_code::kEnableGroup, "enable a group"},
     {action_code::kDisableGroup, "disable a group"}}};
constexpr std::array<FieldCode, 2> kRuleKindCodes = {
    {{rule_kind_code::kProgram, "program exception"}, {rule_kind_code::kPort, "port exception"}}};
constexpr std::array<FieldCode, 3> kProtocolCodes = {{kTcp, kUdp, {protocol_code::kBoth, "ALL"}}};
constexpr std::array<FieldCode, 3> kAdvancedProtocolCodes = {
    {kTcp, kUdp, {protocol_code::kBoth, "TCP and UDP, a rule each"}}};
constexpr std::array<FieldCode, 3> kScopeCodes = {
    {{scope_code::kAll, "ALL"}, {scope_code::kSubnet, "SUBNET"}, {scope_code::kCustom, "CUSTOM"}}};
constexpr std::array<FieldCode, 4> kProfileCodes = {{{profile_code::kCurrent, "CURRENT"},
                                                     {profile_code::kDomain, "DOMAIN"},
                                                     {profile_code::kStandard, "STANDARD"},
                                                     {profile_code::kAll, "ALL"}}};
// The profiles active when the call runs have no keyword of their own; the
// others are netsh's words (kProfileWords' first two, in its order).
constexpr std::array<FieldCode, 4> kAdvancedProfileCodes = {
    {{profile_code::kCurrent, ""},
     {profile_code::kDomain, kProfileWords[0]},
     {profile_code::kStandard, kProfileWords[1]},
     {profile_code::kAll, kAnyProfile}}};
// The advanced firewall's settings are read for 1 and 2 alike; the old
// context's hints name both as well, so that a slip there points to either.
constexpr std::array<FieldCode, 4> kInterfaceCodes = {
    {kNoInterface,
     kNetshInterface,
     kAdvancedInterface,
     {interface_code::kFirewallApi, "the firewall's API"}}};

// The meaning of `code` in `codes`, for what a table takes any other text
// for.
constexpr std::string_view MeaningOf(std::span<const FieldCode> codes, std::string_view code) {
  for (const FieldCode& row : codes) {
    if (row.code == code) return row.meaning;
  }
  return {};
}

constexpr CodeTable kActionTable = {.noun = "action",
                                    .documented = kActionCodes,
                                    .otherwise = MeaningOf(kActionCodes, action_code::kDelete)};
}  // namespace

// Any other code is refused there, so the otherwise is never taken.
constexpr CodeTable kApiActionTable = {.noun = "action",
                                       .documented = kApiActionCodes,
                                       .otherwise = MeaningOf(kActionCodes, action_code::kDelete)};

namespace {

constexpr CodeTable kRuleKindTable = {
    .noun = "rule kind",
    .documented = kRuleKindCodes,
    .otherwise = MeaningOf(kRuleKindCodes, rule_kind_code::kPort)};
constexpr CodeTable kProtocolTable = {.noun = "protocol",
                                      .documented = kProtocolCodes,
                                      .otherwise = MeaningOf(kProtocolCodes, protocol_code::kBoth)};
constexpr CodeTable kAdvancedProtocolTable = {
    .noun = "protocol",
    .documented = kAdvancedProtocolCodes,
    .otherwise = MeaningOf(kAdvancedProtocolCodes, protocol_code::kBoth)};
constexpr CodeTable kScopeTable = {.noun = "scope",
                                   .documented = kScopeCodes,
                                   .otherwise = MeaningOf(kScopeCodes, scope_code::kCustom)};
constexpr CodeTable kProfileTable = {.noun = "profile",
                                     .documented = kProfileCodes,
                                     .otherwise = MeaningOf(kProfileCodes, profile_code::kAll)};
constexpr CodeTable kAdvancedProfileTable = {
    .noun = "profile",
    .documented = kAdvancedProfileCodes,
    .otherwise = MeaningOf(kAdvancedProfileCodes, profile_code::kAll)};
constexpr CodeTable kInterfaceTable = {
    .noun = "interface", .documented = kInterfaceCodes, .otherwise = kNetshInterface.meaning};

}  // namespace

constexpr FieldRow kFieldRows[kKnownFieldCount] = {
    {.index = kAction,
     .name = "Action",
     .expanded = false,
     .codes = &kActionTable,
     .advanced_codes = &kActionTable,
     .help = "0 add; 1 delete; with Interface 2 also 2 does the rule\nexist, 3 enable a group, 4 "
             "disable a group"},
    {.index = kRuleName,
     .name = "RuleName",
     .expanded = true,
     .codes = nullptr,
     .advanced_codes = nullptr,
     .help = "the exception's name (add; with Interface 1 every command;\nexpanded)"},
    {.index = kRuleKind,
     .name = "RuleKind",
     .expanded = false,
     .codes = &kRuleKindTable,
     .advanced_codes = &kRuleKindTable,
     .help = "0 program exception; 1 port exception"},
    {.index = kProgramPath,
     .name = "ProgramPath",
     .expanded = true,
     .codes = nullptr,
     .advanced_codes = nullptr,
     .help = "the program's path (program only; expanded)"},
    {.index = kPort,
     .name = "Port",
     .expanded = true,
     .codes = nullptr,
     .advanced_codes = nullptr,
     .help = "port number 1 to 65535 (port only; expanded); with\nInterface 1 also a list such as "
             "\"80,443,8000-8010\", or any,\nand a program rule's ports (with a Protocol)"},
    {.index = kProtocol,
     .name = "Protocol",
     .expanded = false,
     .codes = &kProtocolTable,
     .advanced_codes = &kAdvancedProtocolTable,
     .help =
         "0 TCP; 1 UDP; 2 ALL (port only; with Interface 1 also a\nprogram rule's, and needed by "
         "every port rule)"},
    {.index = kScope,
     .name = "Scope",
     .expanded = false,
     .codes = &kScopeTable,
     .advanced_codes = &kScopeTable,
     .help = "0 ALL; 1 SUBNET; 2 CUSTOM (add only); a custom scope with\nan empty Addresses field "
             "gives no address clause (with\nInterface 1 it is refused)"},
    {.index = kAddresses,
     .name = "Addresses",
     .expanded = true,
     .codes = nullptr,
     .advanced_codes = nullptr,
     .help =
         "the custom scope's address list (expanded); with\nInterface 1 addresses, /prefixes, IPv4 "
         "/masks, ranges\nor localsubnet, dns, dhcp, wins, defaultgateway"},
    {.index = kProfile,
     .name = "Profile",
     .expanded = false,
     .codes = &kProfileTable,
     .advanced_codes = &kAdvancedProfileTable,
     .help =
         "0 CURRENT; 1 DOMAIN; 2 STANDARD; 3 ALL; with Interface 1\nalso a list of domain, private "
         "and public: \"private,public\""},
    {.index = kInterface,
     .name = "Interface",
     .expanded = false,
     .codes = &kInterfaceTable,
     .advanced_codes = &kInterfaceTable,
     .help =
         "1 the advanced firewall's rules (netsh advfirewall\nfirewall); 2 the same rules through "
         "the firewall's API,\nin-process, no netsh (groups too); 0, or no tenth\nfield, netsh "
         "firewall"},
};

constexpr InterfaceRow kInterfaceRows[2] = {
    {.code = interface_code::kAdvancedFirewall, .advanced_rules = true, .through_api = false},
    {.code = interface_code::kFirewallApi, .advanced_rules = true, .through_api = true},
};

namespace {

constexpr std::string_view kDirWords[] = {dir_word::kIn, dir_word::kOut};
constexpr std::string_view kActionWords[] = {action_word::kAllow, action_word::kBlock};
constexpr std::string_view kEdgeWords[] = {edge_word::kYes, edge_word::kNo, edge_word::kDeferApp,
                                           edge_word::kDeferUser};
constexpr std::string_view kInterfaceTypeWords[] = {
    interface_type_word::kAny, interface_type_word::kWireless, interface_type_word::kLan,
    interface_type_word::kRas};
constexpr std::string_view kEnableWords[] = {enable_word::kYes, enable_word::kNo};
constexpr std::string_view kFallbackWords[] = {fallback_word::kNetsh};

constexpr RefusalKind kRemotePortRefuses[] = {kRemotePortWithoutProtocol};
constexpr RefusalKind kEdgeRefuses[] = {kEdgeOnOutbound, kEdgeDefersWithoutProgram};
constexpr RefusalKind kIcmpRefuses[] = {kIcmpOnProgram, kIcmpWithPort, kIcmpWithProtocol,
                                        kIcmpWithRemotePort};
constexpr RefusalKind kGroupRefuses[] = {kGroupNeedsApi};
constexpr RefusalKind kFallbackRefuses[] = {kFallbackNeedsApi, kFallbackWithGroup,
                                            kFallbackNotForAction};

}  // namespace

constexpr OptionRow kOptionRows[kOptionKeyCount] = {
    {.key = OptionKey::kDir,
     .name = "dir",
     .expanded = false,
     .shapes_deletes = true,
     .words = kDirWords,
     .choices = "in or out",
     .refuses = {},
     .usage = "dir=in|out",
     .help = "inbound (the default) or outbound rules; every command"},
    {.key = OptionKey::kDescription,
     .name = "description",
     .expanded = true,
     .shapes_deletes = false,
     .words = {},
     .choices = {},
     .refuses = {},
     .usage = "description=TEXT",
     .help = "expanded; each add carries description=\"TEXT\""},
    {.key = OptionKey::kService,
     .name = "service",
     .expanded = true,
     .shapes_deletes = false,
     .words = {},
     .choices = {},
     .refuses = {},
     .usage = "service=NAME",
     .help =
         "a Windows service's short name; expanded; each add\ncarries service=\"NAME\" (not empty, "
         "any or *)"},
    {.key = OptionKey::kRemotePort,
     .name = "remoteport",
     .expanded = true,
     .shapes_deletes = false,
     .words = {},
     .choices = {},
     .refuses = kRemotePortRefuses,
     .usage = "remoteport=LIST",
     .help =
         "rules with a protocol only (a port rule, or a program\nrule with a Protocol); expanded; "
         "ports and ranges, not\nany; each add carries remoteport=LIST"},
    {.key = OptionKey::kAction,
     .name = "action",
     .expanded = false,
     .shapes_deletes = false,
     .words = kActionWords,
     .choices = "allow or block",
     .refuses = {},
     .usage = "action=allow|block",
     .help = "allow (the default) or block what the rule matches"},
    {.key = OptionKey::kEdge,
     .name = "edge",
     .expanded = false,
     .shapes_deletes = false,
     .words = kEdgeWords,
     .choices = "yes, no, deferapp or deferuser",
     .refuses = kEdgeRefuses,
     .usage = "edge=yes|no|deferapp|deferuser",
     .help = "edge traversal, inbound rules only; deferapp and\ndeferuser need a program exception "
             "without ports"},
    {.key = OptionKey::kLocalIp,
     .name = "localip",
     .expanded = true,
     .shapes_deletes = false,
     .words = {},
     .choices = {},
     .refuses = {},
     .usage = "localip=LIST",
     .help = "the local addresses; expanded and checked like\nAddresses, without netsh's words "
             "(remote only); each\nadd carries localip=\"LIST\""},
    {.key = OptionKey::kInterfaceType,
     .name = "interfacetype",
     .expanded = false,
     .shapes_deletes = false,
     .words = kInterfaceTypeWords,
     .choices = "any, wireless, lan or ras",
     .refuses = {},
     .usage = "interfacetype=any|wireless|lan|ras",
     .help = "the interface types the rule applies to"},
    {.key = OptionKey::kEnable,
     .name = "enable",
     .expanded = false,
     .shapes_deletes = false,
     .words = kEnableWords,
     .choices = "yes or no",
     .refuses = {},
     .usage = "enable=yes|no",
     .help = "the rule added enabled (the default) or disabled"},
    {.key = OptionKey::kIcmp,
     .name = "icmp",
     .expanded = false,
     .shapes_deletes = true,
     .words = {},
     .choices =
         "v4 or v6, optionally followed by :TYPE,CODE (TYPE 0 to 255, CODE 0 to 255 or any), e.g. "
         "v4:8,any",
     .refuses = kIcmpRefuses,
     .usage = "icmp=v4|v6[:TYPE,CODE]",
     .help = "an ICMP rule on a port exception with Port and\nProtocol empty and no remoteport: "
             "one rule whose\nprotocol is icmpv4 or icmpv6, TYPE and CODE 0 to 255,\nCODE also "
             "any; every command, deletes included"},
    {.key = OptionKey::kGroup,
     .name = "group",
     .expanded = true,
     .shapes_deletes = false,
     .words = {},
     .choices = {},
     .refuses = kGroupRefuses,
     .usage = "group=NAME",
     .help =
         "Interface 2 only (netsh cannot set it): the rules'\ngroup, as the firewall's list shows "
         "it; expanded and\nchecked like description; each add carries it, and a\ncall for a "
         "group (empty RuleName) names it"},
    {.key = OptionKey::kFallback,
     .name = "fallback",
     .expanded = false,
     .shapes_deletes = true,
     .words = kFallbackWords,
     .choices = "netsh",
     .refuses = kFallbackRefuses,
     .usage = "fallback=netsh",
     .help = "Interface 2 only: when the firewall's rules cannot be\nread before any change, the "
             "same call's Interface 1\ncommands through netsh; not with group="},
};

namespace {

constexpr bool InOrder() {
  for (std::size_t i = 0; i < kKnownFieldCount; ++i) {
    if (kFieldRows[i].index != i) return false;
  }
  for (std::size_t i = 0; i < kOptionKeyCount; ++i) {
    if (static_cast<std::size_t>(kOptionRows[i].key) != i) return false;
  }
  return true;
}
static_assert(InOrder(), "fields in index order, options in OptionKey's order");

// Every code table says what any other text is taken for: MeaningOf found
// the code it was given.
constexpr bool EveryTableHasItsOtherwise() {
  for (const FieldRow& row : kFieldRows) {
    for (const CodeTable* table : {row.codes, row.advanced_codes}) {
      if (table != nullptr && table->otherwise.empty()) return false;
    }
  }
  return true;
}
static_assert(EveryTableHasItsOtherwise(), "a code table's otherwise names one of its codes");

}  // namespace

}  // namespace corvane
