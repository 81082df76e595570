#include "settings/setting_table.h"

#include <array>

#include "settings/firewall_settings.h"

namespace corvane {
namespace {

using enum RefusalKind;

constexpr std::array<FieldCode, 2> kActionCodes = {{{"0", "add"}, {"1", "delete"}}};
constexpr std::array<FieldCode, 2> kRuleKindCodes = {
    {{"0", "program exception"}, {"1", "port exception"}}};
constexpr std::array<FieldCode, 3> kProtocolCodes = {{{"0", "TCP"}, {"1", "UDP"}, {"2", "ALL"}}};
constexpr std::array<FieldCode, 3> kAdvancedProtocolCodes = {
    {{"0", "TCP"}, {"1", "UDP"}, {"2", "TCP and UDP, a rule each"}}};
constexpr std::array<FieldCode, 3> kScopeCodes = {{{"0", "ALL"}, {"1", "SUBNET"}, {"2", "CUSTOM"}}};
constexpr std::array<FieldCode, 4> kProfileCodes = {
    {{"0", "CURRENT"}, {"1", "DOMAIN"}, {"2", "STANDARD"}, {"3", "ALL"}}};
// "0" stands for the profiles active when the call runs: no keyword of its
// own.
constexpr std::array<FieldCode, 4> kAdvancedProfileCodes = {
    {{"0", ""}, {"1", "domain"}, {"2", "private"}, {"3", "any"}}};
// No tenth field reads as an empty one.
constexpr std::array<FieldCode, 3> kInterfaceCodes = {
    {{"", "netsh firewall"}, {"0", "netsh firewall"}, {"1", "advanced firewall"}}};
// The advanced firewall's settings are read for 1 and 2 alike; the old
// context's hints keep naming the codes they always named.
constexpr std::array<FieldCode, 4> kAdvancedInterfaceCodes = {{{"", "netsh firewall"},
                                                               {"0", "netsh firewall"},
                                                               {"1", "advanced firewall"},
                                                               {"2", "the firewall's API"}}};

constexpr CodeTable kActionTable = {"action", kActionCodes, "delete"};
constexpr CodeTable kRuleKindTable = {"rule kind", kRuleKindCodes, "port exception"};
constexpr CodeTable kProtocolTable = {"protocol", kProtocolCodes, "ALL"};
constexpr CodeTable kAdvancedProtocolTable = {"protocol", kAdvancedProtocolCodes,
                                              "TCP and UDP, a rule each"};
constexpr CodeTable kScopeTable = {"scope", kScopeCodes, "CUSTOM"};
constexpr CodeTable kProfileTable = {"profile", kProfileCodes, "ALL"};
constexpr CodeTable kAdvancedProfileTable = {"profile", kAdvancedProfileCodes, "any"};
constexpr CodeTable kInterfaceTable = {"interface", kInterfaceCodes, "netsh firewall"};
constexpr CodeTable kAdvancedInterfaceTable = {"interface", kAdvancedInterfaceCodes,
                                               "netsh firewall"};

}  // namespace

constexpr FieldRow kFieldRows[kKnownFieldCount] = {
    {kAction, "Action", false, &kActionTable, &kActionTable, "0 add; 1 delete"},
    {kRuleName, "RuleName", true, nullptr, nullptr,
     "the exception's name (add; with Interface 1 every command;\nexpanded)"},
    {kRuleKind, "RuleKind", false, &kRuleKindTable, &kRuleKindTable,
     "0 program exception; 1 port exception"},
    {kProgramPath, "ProgramPath", true, nullptr, nullptr,
     "the program's path (program only; expanded)"},
    {kPort, "Port", true, nullptr, nullptr,
     "port number 1 to 65535 (port only; expanded); with\nInterface 1 also a list such as "
     "\"80,443,8000-8010\", or any,\nand a program rule's ports (with a Protocol)"},
    {kProtocol, "Protocol", false, &kProtocolTable, &kAdvancedProtocolTable,
     "0 TCP; 1 UDP; 2 ALL (port only; with Interface 1 also a\nprogram rule's, and needed by "
     "every port rule)"},
    {kScope, "Scope", false, &kScopeTable, &kScopeTable,
     "0 ALL; 1 SUBNET; 2 CUSTOM (add only); a custom scope with\nan empty Addresses field gives "
     "no address clause (with\nInterface 1 it is refused)"},
    {kAddresses, "Addresses", true, nullptr, nullptr, "the custom scope's address list (expanded)"},
    {kProfile, "Profile", false, &kProfileTable, &kAdvancedProfileTable,
     "0 CURRENT; 1 DOMAIN; 2 STANDARD; 3 ALL; with Interface 1\nalso a list of domain, private "
     "and public: \"private,public\""},
    {kInterface, "Interface", false, &kInterfaceTable, &kAdvancedInterfaceTable,
     "1 the advanced firewall's rules (netsh advfirewall\nfirewall); 2 the same rules through "
     "the firewall's API,\nin-process, no netsh (groups too); 0, or no tenth\nfield, netsh "
     "firewall"},
};

constexpr InterfaceRow kInterfaceRows[2] = {
    {"1", true, false},
    {"2", true, true},
};

namespace {

constexpr std::string_view kDirWords[] = {"in", "out"};
constexpr std::string_view kActionWords[] = {"allow", "block"};
constexpr std::string_view kEdgeWords[] = {"yes", "no", "deferapp", "deferuser"};
constexpr std::string_view kInterfaceTypeWords[] = {"any", "wireless", "lan", "ras"};
constexpr std::string_view kEnableWords[] = {"yes", "no"};

constexpr RefusalKind kRemotePortRefuses[] = {kRemotePortWithoutProtocol};
constexpr RefusalKind kEdgeRefuses[] = {kEdgeOnOutbound, kEdgeDefersWithoutProgram};
constexpr RefusalKind kIcmpRefuses[] = {kIcmpOnProgram, kIcmpWithPort, kIcmpWithProtocol,
                                        kIcmpWithRemotePort};
constexpr RefusalKind kGroupRefuses[] = {kGroupNeedsApi};

}  // namespace

constexpr OptionRow kOptionRows[kOptionKeyCount] = {
    {OptionKey::kDir,
     "dir",
     false,
     true,
     kDirWords,
     "in or out",
     {},
     "dir=in|out",
     "inbound (the default) or outbound rules; every command"},
    {OptionKey::kDescription,
     "description",
     true,
     false,
     {},
     {},
     {},
     "description=TEXT",
     "expanded; each add carries description=\"TEXT\""},
    {OptionKey::kService,
     "service",
     true,
     false,
     {},
     {},
     {},
     "service=NAME",
     "a Windows service's short name; expanded; each add\ncarries service=\"NAME\" (not empty, "
     "any or *)"},
    {OptionKey::kRemotePort,
     "remoteport",
     true,
     false,
     {},
     {},
     kRemotePortRefuses,
     "remoteport=LIST",
     "rules with a protocol only (a port rule, or a program\nrule with a Protocol); expanded; "
     "ports and ranges, not\nany; each add carries remoteport=LIST"},
    {OptionKey::kAction,
     "action",
     false,
     false,
     kActionWords,
     "allow or block",
     {},
     "action=allow|block",
     "allow (the default) or block what the rule matches"},
    {OptionKey::kEdge, "edge", false, false, kEdgeWords, "yes, no, deferapp or deferuser",
     kEdgeRefuses, "edge=yes|no|deferapp|deferuser",
     "edge traversal, inbound rules only; deferapp and\ndeferuser need a program exception "
     "without ports"},
    {OptionKey::kLocalIp,
     "localip",
     true,
     false,
     {},
     {},
     {},
     "localip=LIST",
     "the local addresses; expanded and checked like\nAddresses; each add carries "
     "localip=\"LIST\""},
    {OptionKey::kInterfaceType,
     "interfacetype",
     false,
     false,
     kInterfaceTypeWords,
     "any, wireless, lan or ras",
     {},
     "interfacetype=any|wireless|lan|ras",
     "the interface types the rule applies to"},
    {OptionKey::kEnable,
     "enable",
     false,
     false,
     kEnableWords,
     "yes or no",
     {},
     "enable=yes|no",
     "the rule added enabled (the default) or disabled"},
    {OptionKey::kIcmp,
     "icmp",
     false,
     true,
     {},
     "v4 or v6, optionally followed by :TYPE,CODE (TYPE 0 to 255, CODE 0 to 255 or any), e.g. "
     "v4:8,any",
     kIcmpRefuses,
     "icmp=v4|v6[:TYPE,CODE]",
     "an ICMP rule on a port exception with Port and\nProtocol empty and no remoteport: one rule "
     "whose\nprotocol is icmpv4 or icmpv6, TYPE and CODE 0 to 255,\nCODE also any; every "
     "command, deletes included"},
    {OptionKey::kGroup,
     "group",
     true,
     false,
     {},
     {},
     kGroupRefuses,
     "group=NAME",
     "Interface 2 only (netsh cannot set it): the rules'\ngroup, as the firewall's list shows "
     "it; expanded and\nchecked like description; each add carries it"},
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

}  // namespace

}  // namespace corvane
