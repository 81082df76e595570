// Every refusal's words, one row per kind: rewording a refusal changes its
// row here and nowhere else.
#include "report/refusal_words.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>

#include "nsis/switch_list.h"
#include "report/nsis_words.h"
#include "settings/firewall_settings.h"

namespace corvane {
namespace {

using enum RefusalKind;

Refusal Of(RefusalKind kind, std::size_t field = 0, std::string value = {}, std::string part = {}) {
  return FieldRefusal(kind, field, std::move(value), std::move(part));
}

Refusal OfOption(RefusalKind kind, OptionKey key, std::size_t field, std::string value,
                 std::string part = {}) {
  Refusal refusal = Of(kind, field, std::move(value), std::move(part));
  refusal.option = key;
  return refusal;
}

Refusal WithNote(Refusal refusal, std::string note) {
  refusal.note = std::move(note);
  return refusal;
}

Refusal WithUtf8(Refusal refusal, Utf8Fault fault) {
  refusal.utf8 = fault;
  return refusal;
}

Refusal Shifted(Refusal refusal, std::string from) {
  refusal.shifted_from = std::move(from);
  return refusal;
}

struct WordingRow {
  Refusal refusal;
  std::string text;
};

const std::string kWriteProtocol = " (write 0 TCP, 1 UDP, 2 TCP and UDP, a rule each)";
const std::string kWriteAddresses =
    " (write IPv4 or IPv6 addresses, each with an optional /PREFIX or, for IPv4, /MASK, ranges "
    "such as \"10.0.0.1-10.0.0.9\", or localsubnet, dns, dhcp, wins or defaultgateway, separated "
    "by commas without blanks)";
const std::string kWriteLocalAddresses =
    " (write IPv4 or IPv6 addresses, each with an optional /PREFIX or, for IPv4, /MASK, or ranges "
    "such as \"10.0.0.1-10.0.0.9\", separated by commas without blanks; localsubnet, dns, dhcp, "
    "wins and defaultgateway are remote addresses only)";
const std::string kWriteProfile =
    " (write 0 the active profiles, 1 domain, 2 private, 3 any, or a list of domain, private and "
    "public such as \"private,public\")";

// One record of each kind, with the engine's words for it.
const WordingRow kEveryKind[] = {
    {Of(kTooFewFields, 0, "", "5"), "the settings hold 5 fields; 9 are needed"},
    {WithNote(Of(kCommandTooLong, 0, "", "32767"), "32766"),
     "the command would be 32767 bytes long; Windows takes at most 32766"},
    {WithNote(Of(kCommandTooLongUtf16, 0, "", "32767"), "32766"),
     "the command would be 32767 UTF-16 units long; Windows takes at most 32766"},
    {WithUtf8(Of(kNotUtf8, 0, "settings", "12"), {12, Utf8FaultKind::kOverlong, 0xE0}),
     "the settings are not UTF-8: at byte 12, an overlong form"},
    {WithUtf8(Of(kNotUtf8, 0, "variables", "0"), {0, Utf8FaultKind::kNeverUsedByte, 0xF5}),
     "the variables are not UTF-8: at byte 0, byte 0xF5, which UTF-8 never uses"},
    {Of(kExpansionLoops, kRuleName, "$A$"),
     "RuleName does not settle: a variable refers to itself, directly or through others"},
    {Of(kExpansionNeverSettles, kPort, "$P$"), "Port does not settle within one pass per variable"},
    {Of(kExpansionTooLong, kProgramPath, "$P$"), "ProgramPath expands to more than 32767 bytes"},
    {OfOption(kExpansionTooMuchWork, OptionKey::kDescription, 11, "$D$"),
     "Option description (field 11) takes more than 4194304 bytes of work to expand, with the "
     "fields before it"},
    {Of(kHoldsDoubleQuote, kRuleName, "a\"b"),
     "RuleName holds a double quote, which would end its quotes"},
    {OfOption(kHoldsControlCharacter, OptionKey::kService, 10, "a\tb"),
     "Option service (field 10) holds a control character"},
    {Of(kEndsInBrokenCharacter, kAddresses, "x"),
     "Addresses ends in an incomplete double-byte character"},
    {Of(kEndsInBackslash, kProgramPath, "C:\\"),
     "ProgramPath ends in a backslash, which would escape its closing quote"},
    {Of(kHoldsPipe, kRuleName, "a|b"), "RuleName holds \"|\", which the firewall does not take"},
    {Of(kNameEmpty, kRuleName),
     "RuleName is empty; the advanced firewall needs a name for every command, deletes "
     "included"},
    {Of(kNameAll, kRuleName, "ALL"),
     "RuleName is \"ALL\", which the advanced firewall takes for every rule"},
    {OfOption(kAddressListEmpty, OptionKey::kLocalIp, 12, ""),
     "Option localip (field 12) expands to an empty text; the advanced firewall takes no empty "
     "address list"},
    {OfOption(kServiceEmpty, OptionKey::kService, 10, ""),
     "Option service (field 10) is empty; a service rule needs the service's short name"},
    {OfOption(kServiceEvery, OptionKey::kService, 10, "*"),
     "Option service (field 10) is \"*\", which netsh takes for every service"},
    {Of(kPortEmpty, kPort), "Port is empty; a port number from 1 to 65535 is needed"},
    {Of(kPortNotDecimal, kPort, "80x"), "Port \"80x\" is not a decimal port number"},
    {Of(kPortOutOfRange, kPort, "0"), "Port \"0\" is outside 1 to 65535"},
    {OfOption(kPortListAny, OptionKey::kRemotePort, 10, "ANY"),
     "Option remoteport (field 10) is \"ANY\"; it takes ports and ranges only"},
    {Of(kPortListBlank, kPort, "80, 443"),
     "Port \"80, 443\" holds a blank; a port list takes none"},
    {Of(kPortListEmptyItem, kPort, "80,"),
     "Port \"80,\" is not a port list: it holds an empty item"},
    {Of(kPortListItemNotDecimal, kPort, "80,x", "x"),
     "Port \"80,x\" is not a port list: it holds \"x\", which is not a decimal port number"},
    {Of(kPortListItemOutOfRange, kPort, "0,1", "0"),
     "Port \"0,1\" is not a port list: it holds \"0\", which is outside 1 to 65535"},
    {Of(kPortListItemNotRange, kPort, "1-2-3", "1-2-3"),
     "Port \"1-2-3\" is not a port list: it holds \"1-2-3\", which is not a decimal port number "
     "nor a range of two"},
    {Of(kPortListRangeReversed, kPort, "9-8", "9-8"),
     "Port \"9-8\" is not a port list: it holds \"9-8\", a range whose first port is above its "
     "last"},
    {Of(kUnknownOption, 10, "group=Acme"),
     "field 10 \"group=Acme\" is not an option Corvane knows (dir=, description=, service=, "
     "remoteport=, action=, edge=, localip=, interfacetype=, enable=, icmp=)"},
    {WithNote(Of(kUnknownOption, 10, "owner=Acme"), "api"),
     "field 10 \"owner=Acme\" is not an option Corvane knows (dir=, description=, service=, "
     "remoteport=, action=, edge=, localip=, interfacetype=, enable=, icmp=, group=, "
     "fallback=)"},
    {OfOption(kGroupBlank, OptionKey::kGroup, 10, "  "),
     "Option group (field 10) is blanks alone; a rule's group needs a name (or leave it out)"},
    {OfOption(kGroupNotIndirect, OptionKey::kGroup, 10, "@Acme"),
     "Option group (field 10) \"@Acme\" starts with @, which the firewall reads as an indirect "
     "string: write @FILE,-ID, a string resource ID from 1 to 65535 of a file on the target, "
     "e.g. \"@%ProgramFiles%\\Acme\\acme.dll,-101\", or start the group otherwise"},
    {Of(kGroupNeedsApi, 10, "group=Acme"),
     "field 10 \"group=Acme\": group needs Interface 2: netsh cannot set a rule's group"},
    {Of(kFallbackNeedsApi, 10, "fallback=netsh"),
     "field 10 \"fallback=netsh\": fallback needs Interface 2: it names what the firewall's API "
     "falls back to"},
    {Of(kFallbackWithGroup, 11, "fallback=netsh"),
     "field 11 \"fallback=netsh\": a rule with a group cannot fall back to netsh, which cannot set "
     "or find a group"},
    {Of(kFallbackNotForAction, 10, "fallback=netsh", "2"),
     "field 10 \"fallback=netsh\": Action \"2\" cannot fall back to netsh, which only adds and "
     "deletes rules"},
    {Of(kOptionNotForGroup, 11, "dir=out"),
     "field 11 \"dir=out\": a call for a group takes group= alone (and no other option), as it "
     "names no rule of its own"},
    {Of(kGroupCallWithName, kRuleName, "Web", "3"),
     "RuleName \"Web\" is given, but Action \"3\" acts on a group: leave RuleName empty and name "
     "the group with group="},
    {Of(kGroupCallWithField, kPort, "80"),
     "Port \"80\" is given, but a call for a group names no program, port or protocol (leave it "
     "empty)"},
    {Of(kGroupMissing, kRuleName, ""),
     "RuleName is empty, and no group= names a group; the advanced firewall needs a name for "
     "every command, deletes included"},
    {OfOption(kGroupCallNoGroup, OptionKey::kGroup, 10, "  "),
     "Option group (field 10) \"  \" names no group; a call for a group needs its name"},
    {OfOption(kGroupIndirect, OptionKey::kGroup, 10, "@FirewallAPI.dll,-28502"),
     "Option group (field 10) \"@FirewallAPI.dll,-28502\" is one of Windows' own groups, shared "
     "by many products, which a setup never removes (disable it with Action 4 instead)"},
    {OfOption(kOptionGivenTwice, OptionKey::kDir, 11, "DIR=in"),
     "field 11 \"DIR=in\" gives dir a second time"},
    {OfOption(kOptionValueNotTaken, OptionKey::kEdge, 10, "edge=maybe"),
     "field 10 \"edge=maybe\": edge takes yes, no, deferapp or deferuser"},
    {Of(kEdgeOnOutbound, 11, "edge=no"),
     "field 11 \"edge=no\": edge traversal is for inbound rules; netsh takes none with dir=out"},
    {Of(kEdgeDefersWithoutProgram, 10, "edge=deferapp"),
     "field 10 \"edge=deferapp\": the firewall defers to the program, so the rule needs a "
     "program exception (RuleKind 0) and no ports"},
    {Of(kIcmpOnProgram, 10, "icmp=v4"),
     "field 10 \"icmp=v4\": icmp is for port exceptions; RuleKind makes this a program "
     "exception"},
    {Of(kIcmpWithPort, 10, "icmp=v4"),
     "field 10 \"icmp=v4\": an ICMP rule has no ports, so Port must be empty"},
    {Of(kIcmpWithProtocol, 10, "icmp=v4"),
     "field 10 \"icmp=v4\": icmp gives the protocol, so Protocol must be empty (one rule, not "
     "one per protocol)"},
    {Of(kIcmpWithRemotePort, 10, "icmp=v4"),
     "field 10 \"icmp=v4\": an ICMP rule has no ports, so remoteport must be absent"},
    {OfOption(kRemotePortWithoutProtocol, OptionKey::kRemotePort, 10, "443"),
     "Option remoteport (field 10) needs a Protocol; a program rule has remote ports only with "
     "Protocol 0 TCP, 1 UDP or 2 TCP and UDP"},
    {Of(kOptionWithoutInterface, 10, "dir=out"),
     "field 10 \"dir=out\" is an option, and options need Interface 1 or 2"},
    {WithNote(Of(kOptionWithoutInterface, 11, "group=Acme"), "group"),
     "field 11 \"group=Acme\" is an option, and group needs Interface 2"},
    {Of(kInterfaceWrittenAsOption, kInterface, "dir=out"),
     "Interface \"dir=out\" is written as an option; options go after field 9, and options need "
     "Interface 1 or 2 there"},
    {WithNote(Of(kInterfaceWrittenAsOption, kInterface, "GROUP=Acme"), "group"),
     "Interface \"GROUP=Acme\" is written as an option; options go after field 9, and group "
     "needs Interface 2 there"},
    {Shifted(Of(kNotACode, kProtocol, "443"), "80"),
     "Protocol \"443\" is not a protocol code (write 0 TCP, 1 UDP, 2 TCP and UDP, a rule each; "
     "an unquoted list shifts the fields after it: quote it, \"80,443\")"},
    // A reference anywhere in a code, not only at its start.
    {Of(kNotACode, kRuleKind, "1$K$"),
     "RuleKind \"1$K$\" is not a rule kind code (write 0 program exception, 1 port exception; "
     "a code field is never expanded, so a $NAME$ there stays as written)"},
    {Of(kCodeEmpty, kRuleKind), "RuleKind is empty (write 0 program exception, 1 port exception)"},
    {Of(kProtocolMissing, kProtocol),
     "Protocol is empty; a port rule needs a protocol" + kWriteProtocol},
    {Of(kProtocolMissingForPorts, kProtocol, "", "8080"),
     "Protocol is empty, but Port \"8080\" is given; a program rule with ports needs a protocol" +
         kWriteProtocol},
    {Of(kProfileListBlank, kProfile, "a, b"),
     "Profile \"a, b\" is not a profile code nor a profile list: it holds a blank; a profile "
     "list takes none" +
         kWriteProfile},
    {Of(kProfileListEmptyItem, kProfile, "public,"),
     "Profile \"public,\" is not a profile code nor a profile list: it holds an empty item" +
         kWriteProfile},
    {Of(kProfileListUnknownWord, kProfile, "$P$", "$P$"),
     "Profile \"$P$\" is not a profile code nor a profile list: it holds \"$P$\", which is none "
     "of domain, private and public (write 0 the active profiles, 1 domain, 2 private, 3 any, or "
     "a list of domain, private and public such as \"private,public\"; a code field is never "
     "expanded, so a $NAME$ there stays as written)"},
    {Of(kProfileListRepeated, kProfile, "Public,public", "public"),
     "Profile \"Public,public\" is not a profile code nor a profile list: it names public twice" +
         kWriteProfile},
    {Of(kCustomScopeWithoutAddresses, kScope, "2"),
     "Scope \"2\" is a custom scope, but Addresses is empty (write Scope 0 for any remote "
     "address "
     "or 1 for the local subnet, or give Addresses a list such as \"10.0.0.5,10.0.0.6\")"},
    {Of(kAddressesWithoutCustomScope, kAddresses, "10.0.0.5", "0"),
     "Addresses \"10.0.0.5\" is given, but Scope \"0\" takes no address list (write Scope 2 for "
     "a custom scope, or leave Addresses empty)"},
    {WithNote(Of(kAddressListEmptyItem, kAddresses, "10.0.0.5,", ""), "2"),
     "Addresses \"10.0.0.5,\" is not an address list: item 2 is empty" + kWriteAddresses},
    {WithNote(OfOption(kAddressListItemNotAddress, OptionKey::kLocalIp, 10, "local subnet",
                       "local subnet"),
              "1"),
     "Option localip (field 10) \"local subnet\" is not an address list: item 1, \"local "
     "subnet\", is no address, range or keyword" +
         kWriteLocalAddresses},
    {WithNote(Of(kAddressListPrefixOutOfRange, kAddresses, "10.0.0.0/33", "10.0.0.0/33"), "1"),
     "Addresses \"10.0.0.0/33\" is not an address list: item 1, \"10.0.0.0/33\", has a prefix "
     "length past its family's (0 to 32 for IPv4, 0 to 128 for IPv6)" +
         kWriteAddresses},
    {WithNote(Of(kAddressListMaskNotContiguous, kAddresses, "10.0.0.0/255.0.255.0",
                 "10.0.0.0/255.0.255.0"),
              "1"),
     "Addresses \"10.0.0.0/255.0.255.0\" is not an address list: item 1, "
     "\"10.0.0.0/255.0.255.0\", has a subnet mask whose ones do not all come first" +
         kWriteAddresses},
    {WithNote(
         Of(kAddressListRangeReversed, kAddresses, "dns,10.0.0.9-10.0.0.1", "10.0.0.9-10.0.0.1"),
         "2"),
     "Addresses \"dns,10.0.0.9-10.0.0.1\" is not an address list: item 2, "
     "\"10.0.0.9-10.0.0.1\", is a range whose first address is above its last" +
         kWriteAddresses},
    {WithNote(Of(kAddressListRangeMixed, kAddresses, "10.0.0.1-::1", "10.0.0.1-::1"), "1"),
     "Addresses \"10.0.0.1-::1\" is not an address list: item 1, \"10.0.0.1-::1\", is a range "
     "from one address family to the other" +
         kWriteAddresses},
    {WithNote(OfOption(kAddressListRemoteKeyword, OptionKey::kLocalIp, 10, "::1,DNS", "DNS"), "2"),
     "Option localip (field 10) \"::1,DNS\" is not a local address list: item 2, \"DNS\", is a "
     "keyword of remote addresses, which Addresses takes (with Scope 2) and local addresses do "
     "not" +
         kWriteLocalAddresses},
};

TEST(RefusalWords, SayEachKindOnce) {
  std::set<RefusalKind> kinds;
  for (const WordingRow& row : kEveryKind) {
    SCOPED_TRACE(row.text);
    kinds.insert(row.refusal.kind);
    EXPECT_EQ(RefusalText(row.refusal), row.text);
  }
  EXPECT_EQ(kinds.size(), kRefusalKindCount) << "a kind without its row";
}

// Each kind's wording uses only the tokens the words are made of (the
// table's type and its static_assert keep one wording per kind, in order).
TEST(RefusalWords, UseOnlyTheTokensTheWordsAreMadeOf) {
  for (const RefusalWording& wording : RefusalWordings()) {
    Refusal refusal = Of(wording.kind, kProfile, "v", "p");
    refusal.option = OptionKey::kEdge;
    const std::string text = RefusalText(refusal);
    EXPECT_EQ(text.find('{'), std::string::npos) << text;
    EXPECT_EQ(text.find('}'), std::string::npos) << text;
  }
}

// An NSIS call's author wrote switches: its words name the switch and the
// value it was given, never a field, a code or the engine's variables.
TEST(RefusalWords, NameAnNsisCallsSwitchesNeverAField) {
  for (const WordingRow& row : kEveryKind) {
    const std::string text = NsisRefusalText(row.refusal);
    SCOPED_TRACE(text);
    for (const std::string_view engine_word :
         {"field ", "Field ", "Interface", "RuleKind", "Option ", "(write 0", "$NAME$",
          "hand that variable over", "$INSTALLDIR$", "{", "}"}) {
      EXPECT_EQ(text.find(engine_word), std::string::npos) << engine_word;
    }
  }
  const WordingRow rows[] = {
      {OfOption(kIcmpWithPort, OptionKey::kIcmp, 10, "icmp=v4:8"),
       "/ICMP \"v4:8\": an ICMP rule has no ports, so /PORT must be absent"},
      {OfOption(kRemotePortWithoutProtocol, OptionKey::kRemotePort, 10, "remoteport=443"),
       "/REMOTEPORT needs /PROTOCOL (tcp, udp or both)"},
      {OfOption(kEdgeOnOutbound, OptionKey::kEdge, 11, "edge=yes"),
       "/EDGE \"yes\": edge traversal is for inbound rules; netsh takes none with /DIR out"},
      {Of(kHoldsPipe, kRuleName, "a|b"), "/NAME holds \"|\", which the firewall does not take"},
      {Of(kPortNotDecimal, kPort, "80x"), "/PORT \"80x\" is not a decimal port number"},
      {Of(kProtocolMissingForPorts, kProtocol, "", "8443"),
       "/PROTOCOL is missing, but /PORT \"8443\" is given; a program rule with ports needs a "
       "protocol (tcp, udp or both)"},
      {Of(kEndsInBackslash, kProgramPath, "C:\\a\\"),
       "/PROGRAM ends in a backslash, which would escape its closing quote"},
      {WithNote(Of(kAddressListEmptyItem, kAddresses, "10.0.0.1,", ""), "2"),
       "/REMOTEIP \"10.0.0.1,\" is not an address list: item 2 is empty" + kWriteAddresses},
      {WithNote(OfOption(kAddressListRemoteKeyword, OptionKey::kLocalIp, kAddresses, "dns", "dns"),
                "1"),
       "/LOCALIP \"dns\" is not a local address list: item 1, \"dns\", is a keyword of remote "
       "addresses, which /REMOTEIP takes and /LOCALIP does not" +
           kWriteLocalAddresses},
      {OfOption(kGroupNeedsApi, OptionKey::kGroup, 10, "group=Acme"),
       "/GROUP needs /VIA api: netsh cannot set a rule's group"},
      {OfOption(kGroupNotIndirect, OptionKey::kGroup, 10, "@Acme"),
       "/GROUP \"@Acme\" starts with @, which the firewall reads as an indirect string: write "
       "@FILE,-ID, a string resource ID from 1 to 65535 of a file on the target, e.g. "
       "\"@%ProgramFiles%\\Acme\\acme.dll,-101\", or start the group otherwise"},
      {Of(kFallbackWithGroup, 11, "fallback=netsh"),
       "/VIA auto cannot fall back to netsh for a rule with /GROUP: netsh cannot set or find a "
       "group"},
      {OfOption(kGroupIndirect, OptionKey::kGroup, 10, "@FirewallAPI.dll,-28502"),
       "/GROUP \"@FirewallAPI.dll,-28502\" is one of Windows' own groups, shared by many "
       "products, which a setup never removes (Corvane::DisableGroup turns it off)"},
      {Of(kGroupCallWithField, kProgramPath, "C:\\a.exe"),
       "/PROGRAM is given, but a call for a /GROUP names no program or port"},
  };
  for (const WordingRow& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(NsisRefusalText(row.refusal), row.text);
  }
}

// Every field and option has a switch of the plug-in's, or is the call's own.
TEST(RefusalWords, NameSwitchesThePluginReads) {
  for (std::size_t field = 0; field < kKnownFieldCount; ++field) {
    const std::string_view word = NsisSwitchWord(field, std::nullopt);
    SCOPED_TRACE(word);
    EXPECT_TRUE(word == "the call" || nsis::SwitchNamed(word).has_value());
  }
  for (std::size_t key = 0; key < kOptionKeyCount; ++key) {
    const std::string_view word = NsisSwitchWord(kInterface + 1, static_cast<OptionKey>(key));
    SCOPED_TRACE(word);
    ASSERT_TRUE(nsis::SwitchNamed(word).has_value());
    EXPECT_EQ(nsis::SwitchWord(*nsis::SwitchNamed(word)), word);
  }
}

}  // namespace
}  // namespace corvane
