// The advanced firewall's options after the tenth field, and its port lists.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "commands/compose_firewall_commands.h"
#include "refusal_case.h"
#include "test_support.h"

namespace corvane {
namespace {

using test::CommandLines;
using test::ComposeFromTexts;
using test::ExpectRefused;
using test::RefusalCase;
using Lines = std::vector<std::string>;

const std::string kDelete = "netsh.exe advfirewall firewall delete rule ";
const std::string kAdd = "netsh.exe advfirewall firewall add rule ";

struct OptionCase {
  const char* settings;
  const char* variables;
  Lines expected;
};

TEST(AdvancedFirewallOptions, ComposeTheirClausesInPlace) {
  const OptionCase cases[] = {
      // Port lists and ranges, both protocols, with a description.
      {"0,\"Acme Sync\",1,,\"5000-5010,6000\",2,0,,3,1,\"description=Acme file sync\"",
       "",
       {kDelete + "name=\"Acme Sync\" dir=in protocol=TCP localport=5000-5010,6000",
        kAdd + "name=\"Acme Sync\" dir=in action=allow protocol=TCP localport=5000-5010,6000"
               " enable=yes profile=any remoteip=any description=\"Acme file sync\"",
        kDelete + "name=\"Acme Sync\" dir=in protocol=UDP localport=5000-5010,6000",
        kAdd + "name=\"Acme Sync\" dir=in action=allow protocol=UDP localport=5000-5010,6000"
               " enable=yes profile=any remoteip=any description=\"Acme file sync\""}},
      // Outbound, any local port, a remote port.
      {"0,\"Acme Update\",1,,any,0,0,,3,1,dir=out,remoteport=443",
       "",
       {kDelete + "name=\"Acme Update\" dir=out protocol=TCP localport=any",
        kAdd + "name=\"Acme Update\" dir=out action=allow protocol=TCP localport=any enable=yes"
               " profile=any remoteip=any remoteport=443"}},
      // A service's program.
      {"0,\"Acme Agent\",0,C:\\Windows\\System32\\svchost.exe,,,1,,3,1,service=AcmeAgent",
       "",
       {kDelete + "name=\"Acme Agent\" dir=in program=\"C:\\Windows\\System32\\svchost.exe\"",
        kAdd + "name=\"Acme Agent\" dir=in action=allow"
               " program=\"C:\\Windows\\System32\\svchost.exe\" enable=yes profile=any"
               " remoteip=localsubnet service=\"AcmeAgent\""}},
      {"0,App,0,C:\\a.exe,,,0,,2,1,dir=out",
       "",
       {kDelete + "name=\"App\" dir=out program=\"C:\\a.exe\"",
        kAdd + "name=\"App\" dir=out action=allow program=\"C:\\a.exe\" enable=yes"
               " profile=private remoteip=any"}},
      // A delete carries dir alone, in any letter case.
      {"1,\"Acme Update\",1,,any,0,,,,1,DIR=Out,remoteport=443",
       "",
       {kDelete + "name=\"Acme Update\" dir=out protocol=TCP localport=any"}},
      // Everything together, expanded and folded, in clause order whatever
      // the field order; "any" in any case is written any.
      {"0,$N$,1,,ANY,1,2,$A$,1,1,description=$D$,service=$S$,remoteport=$R$,dir=OUT",
       "N,Acme,A,\"10.0.0.1,10.0.0.2\",D,\"C:\\\\Acme's sync\",S,AcmeSvc,R,\"80,8000-8010\"",
       {kDelete + "name=\"Acme\" dir=out protocol=UDP localport=any",
        kAdd + "name=\"Acme\" dir=out action=allow protocol=UDP localport=any enable=yes"
               " profile=domain remoteip=\"10.0.0.1,10.0.0.2\" remoteport=80,8000-8010"
               " service=\"AcmeSvc\" description=\"C:\\Acme's sync\""}},
      // Options on a program's delete: only their keys are checked, and
      // remoteport beside a program is no fault there.
      {"1,App,0,C:\\a.exe,,,,,,1,remoteport=any,service=,\"description=a\"\"b\",dir=in",
       "",
       {kDelete + "name=\"App\" dir=in program=\"C:\\a.exe\""}},
      // An empty description gives no clause; empty fields are placeholders.
      {"0,Web,1,,0080,0,0,,2,1,,description=$E$,",
       "E,\"\"",
       {kDelete + "name=\"Web\" dir=in protocol=TCP localport=0080",
        kAdd + "name=\"Web\" dir=in action=allow protocol=TCP localport=0080 enable=yes"
               " profile=private remoteip=any"}},
      // Overlaps and duplicates go as written; a one-port range is a range.
      {"1,Web,1,,\"80,80,70-90,5-5,65535\",0,,,,1",
       "",
       {kDelete + "name=\"Web\" dir=in protocol=TCP localport=80,80,70-90,5-5,65535"}},
      // A range's ends are numbers, whatever their lengths and leading zeros.
      {"1,Web,1,,\"9-10,80-443,099-100,1-65535\",0,,,,1",
       "",
       {kDelete + "name=\"Web\" dir=in protocol=TCP localport=9-10,80-443,099-100,1-65535"}},
      {"0,Web,1,,80,0,0,,3,1,\"remoteport=9-10,80-443\"",
       "",
       {kDelete + "name=\"Web\" dir=in protocol=TCP localport=80",
        kAdd + "name=\"Web\" dir=in action=allow protocol=TCP localport=80 enable=yes"
               " profile=any remoteip=any remoteport=9-10,80-443"}},
      // With any other Interface, fields after the tenth that are no option
      // are not read.
      {"1,,1,,53,1,0,,3,0,out,\"edge yes\"",
       "",
       {"netsh.exe firewall delete portopening protocol = UDP port = 53 profile = ALL"}},
      {"0,Web,1,,80,0,0,,3,,443",
       "",
       {"netsh.exe firewall add portopening protocol = TCP port = 80 name = \"Web\" scope = ALL"
        " profile = ALL"}},
  };
  for (const OptionCase& row : cases) {
    SCOPED_TRACE(row.settings);
    const test::ComposedCommands composed = ComposeFromTexts(row.settings, row.variables);
    EXPECT_EQ(composed.refusal, "");
    EXPECT_EQ(CommandLines(composed), row.expected);
  }
}

TEST(AdvancedFirewallOptions, RefuseWhatNetshWouldReadOtherwise) {
  const RefusalCase cases[] = {
      // Fields that are no option, on adds and deletes alike.
      {"0,Web,1,,80,0,0,,3,1,owner=Acme", "", RefusalKind::kUnknownOption, 10},
      {"0,Web,1,,80,0,0,,3,2,owner=Acme", "", RefusalKind::kUnknownOption, 10},
      // netsh cannot set a group: adds and deletes alike, so that an
      // uninstall line never passes where its install was refused.
      {"0,Web,1,,80,0,0,,3,1,group=Acme", "", RefusalKind::kGroupNeedsApi, 10},
      {"1,Web,1,,80,0,0,,3,1,dir=out,GROUP=Acme", "", RefusalKind::kGroupNeedsApi, 11},
      {"1,Web,1,,80,0,0,,3,1,,out", "", RefusalKind::kUnknownOption, 11},
      {"1,Web,1,,80,0,0,,3,1,\"dir = out\"", "", RefusalKind::kUnknownOption, 10},
      {"1,Web,1,,80,0,0,,3,1,=in", "", RefusalKind::kUnknownOption, 10},
      {"1,Web,1,,80,0,0,,3,1,dir=out,DIR=in", "", RefusalKind::kOptionGivenTwice, 11},
      {"1,Web,1,,80,0,0,,3,1,service=a,Service=b", "", RefusalKind::kOptionGivenTwice, 11},
      {"1,Web,1,,80,0,0,,3,1,dir=up", "", RefusalKind::kOptionValueNotTaken, 10},
      {"1,Web,1,,80,0,0,,3,1,dir=", "", RefusalKind::kOptionValueNotTaken, 10},
      {"1,Web,1,,80,0,0,,3,1,dir=$D$", "D,out", RefusalKind::kOptionValueNotTaken, 10},
      // A group that starts with "@" is an indirect string, @FILE,-ID, the
      // firewall loads; blanks alone name none.
      {"0,Web,1,,80,0,0,,3,2,\"group= \"", "", RefusalKind::kGroupBlank, 10},
      {"0,Web,1,,80,0,0,,3,2,group=$G$", "G,\"   \"", RefusalKind::kGroupBlank, 10},
      {"0,Web,1,,80,0,0,,3,2,group=@Acme", "", RefusalKind::kGroupNotIndirect, 10},
      {"0,Web,1,,80,0,0,,3,2,group=@", "", RefusalKind::kGroupNotIndirect, 10},
      {"0,Web,1,,80,0,0,,3,2,\"group=@,-101\"", "", RefusalKind::kGroupNotIndirect, 10},
      {"0,Web,1,,80,0,0,,3,2,\"group=@acme.dll,101\"", "", RefusalKind::kGroupNotIndirect, 10},
      {"0,Web,1,,80,0,0,,3,2,\"group=@acme.dll,-\"", "", RefusalKind::kGroupNotIndirect, 10},
      {"0,Web,1,,80,0,0,,3,2,\"group=@acme.dll,-0\"", "", RefusalKind::kGroupNotIndirect, 10},
      {"0,Web,1,,80,0,0,,3,2,\"group=@acme.dll,-65536\"", "", RefusalKind::kGroupNotIndirect, 10},
      {"0,Web,1,,80,0,0,,3,2,\"group=@acme.dll,-1x\"", "", RefusalKind::kGroupNotIndirect, 10},
      {"0,Web,1,,80,0,0,,3,2,\"group=@acme.dll,-101 \"", "", RefusalKind::kGroupNotIndirect, 10},
      // Service names that are every service, or none.
      {"0,Web,1,,80,0,0,,3,1,service=", "", RefusalKind::kServiceEmpty, 10},
      {"0,Web,1,,80,0,0,,3,1,service=$S$", "S,\"\"", RefusalKind::kServiceEmpty, 10},
      {"0,Web,1,,80,0,0,,3,1,service=Any", "", RefusalKind::kServiceEvery, 10},
      {"0,Web,1,,80,0,0,,3,1,service=*", "", RefusalKind::kServiceEvery, 10},
      {"0,Web,1,,80,0,0,,3,1,\"service=a\"\" b\"", "", RefusalKind::kHoldsDoubleQuote, 10},
      // Remote ports: rules with a protocol only, never any or empty.
      {"0,App,0,C:\\a.exe,,,0,,3,1,remoteport=443", "", RefusalKind::kRemotePortWithoutProtocol,
       10},
      {"0,Web,1,,80,0,0,,3,1,remoteport=any", "", RefusalKind::kPortListAny, 10},
      {"0,Web,1,,80,0,0,,3,1,remoteport=", "", RefusalKind::kPortEmpty, 10},
      {"0,Web,1,,80,0,0,,3,1,remoteport=$R$", "R,$R$x", RefusalKind::kExpansionLoops, 10},
      {"0,Web,1,,80,0,0,,3,1,\"remoteport=1,0\"", "", RefusalKind::kPortListItemOutOfRange, 10},
      // Descriptions are checked as quoted values.
      {"0,Web,1,,80,0,0,,3,1,\"description=a\"\"b\"", "", RefusalKind::kHoldsDoubleQuote, 10},
      {"0,Web,1,,80,0,0,,3,1,description=C:\\dir\\", "", RefusalKind::kEndsInBackslash, 10},
      {"0,Web,1,,80,0,0,,3,1,description=$D$", "D,\"a\tb\"", RefusalKind::kHoldsControlCharacter,
       10},
      {"0,Web,1,,80,0,0,,3,1,description=$D$", "D,\"a\x7f\"", RefusalKind::kHoldsControlCharacter,
       10},
      {"0,Web,1,,80,0,0,,3,1,\"service=a\x7f\"", "", RefusalKind::kHoldsControlCharacter, 10},
      // Port list faults.
      {"0,Web,1,,\"80, 443\",0,0,,3,1", "", RefusalKind::kPortListBlank, kPort},
      {"0,Web,1,,\"80,,443\",0,0,,3,1", "", RefusalKind::kPortListEmptyItem, kPort},
      {"0,Web,1,,\"80,\",0,0,,3,1", "", RefusalKind::kPortListEmptyItem, kPort},
      {"0,Web,1,,\"0,80\",0,0,,3,1", "", RefusalKind::kPortListItemOutOfRange, kPort},
      {"0,Web,1,,\"80,65536\",0,0,,3,1", "", RefusalKind::kPortListItemOutOfRange, kPort},
      {"0,Web,1,,90-80,0,0,,3,1", "", RefusalKind::kPortListRangeReversed, kPort},
      {"0,Web,1,,10-9,0,0,,3,1", "", RefusalKind::kPortListRangeReversed, kPort},
      {"0,Web,1,,\"80,443-80\",0,0,,3,1", "", RefusalKind::kPortListRangeReversed, kPort},
      {"0,Web,1,,0100-099,0,0,,3,1", "", RefusalKind::kPortListRangeReversed, kPort},
      {"0,Web,1,,80,0,0,,3,1,remoteport=10-9", "", RefusalKind::kPortListRangeReversed, 10},
      {"0,Web,1,,\"80,+443\",0,0,,3,1", "", RefusalKind::kPortListItemNotDecimal, kPort},
      {"0,Web,1,,-80,0,0,,3,1", "", RefusalKind::kPortListItemNotRange, kPort},
      {"0,Web,1,,80-,0,0,,3,1", "", RefusalKind::kPortListItemNotRange, kPort},
      {"0,Web,1,,\"80,http\",0,0,,3,1", "", RefusalKind::kPortListItemNotDecimal, kPort},
      {"0,Web,1,,1-2-3,0,0,,3,1", "", RefusalKind::kPortListItemNotRange, kPort},
      {"0,Web,1,,anything,0,0,,3,1", "", RefusalKind::kPortNotDecimal, kPort},
      // The old context keeps its single port.
      {"0,Web,1,,\"80,443\",0,0,,3", "", RefusalKind::kPortNotDecimal, kPort},
      {"0,Web,1,,any,0,0,,3", "", RefusalKind::kPortNotDecimal, kPort},
  };
  for (const RefusalCase& row : cases) ExpectRefused(row);
}

TEST(AdvancedFirewallOptions, ComposeTheRulesNetshCanWriteForASetup) {
  const OptionCase cases[] = {
      // Edge traversal after the description, on both protocols' adds.
      {"0,\"Acme P2P\",1,,\"6881-6889\",2,0,,3,1,edge=yes,\"description=Acme peer link\"",
       "",
       {kDelete + "name=\"Acme P2P\" dir=in protocol=TCP localport=6881-6889",
        kAdd + "name=\"Acme P2P\" dir=in action=allow protocol=TCP localport=6881-6889"
               " enable=yes profile=any remoteip=any description=\"Acme peer link\" edge=yes",
        kDelete + "name=\"Acme P2P\" dir=in protocol=UDP localport=6881-6889",
        kAdd + "name=\"Acme P2P\" dir=in action=allow protocol=UDP localport=6881-6889"
               " enable=yes profile=any remoteip=any description=\"Acme peer link\" edge=yes"}},
      // A block rule for a program; the keyword in lower case.
      {"0,\"Acme Block\",0,C:\\Acme\\tool.exe,,,0,,3,1,action=BLOCK",
       "",
       {kDelete + "name=\"Acme Block\" dir=in program=\"C:\\Acme\\tool.exe\"",
        kAdd + "name=\"Acme Block\" dir=in action=block program=\"C:\\Acme\\tool.exe\""
               " enable=yes profile=any remoteip=any"}},
      {"0,Web,1,,80,0,0,,3,1,action=Allow,enable=YES",
       "",
       {kDelete + "name=\"Web\" dir=in protocol=TCP localport=80",
        kAdd + "name=\"Web\" dir=in action=allow protocol=TCP localport=80 enable=yes"
               " profile=any remoteip=any"}},
      // An outbound block rule on both protocols.
      {"0,Web,1,,any,2,0,,1,1,action=block,dir=out",
       "",
       {kDelete + "name=\"Web\" dir=out protocol=TCP localport=any",
        kAdd + "name=\"Web\" dir=out action=block protocol=TCP localport=any enable=yes"
               " profile=domain remoteip=any",
        kDelete + "name=\"Web\" dir=out protocol=UDP localport=any",
        kAdd + "name=\"Web\" dir=out action=block protocol=UDP localport=any enable=yes"
               " profile=domain remoteip=any"}},
      // A rule added disabled.
      {"0,\"Acme Web\",1,,8080,0,1,,2,1,enable=No",
       "",
       {kDelete + "name=\"Acme Web\" dir=in protocol=TCP localport=8080",
        kAdd + "name=\"Acme Web\" dir=in action=allow protocol=TCP localport=8080 enable=no"
               " profile=private remoteip=localsubnet"}},
      // ICMP echo: one rule, its protocol on the delete and the add alike.
      {"0,\"Acme Ping\",1,,,,1,,3,1,\"icmp=v4:8,any\"",
       "",
       {kDelete + "name=\"Acme Ping\" dir=in protocol=icmpv4:8,any",
        kAdd + "name=\"Acme Ping\" dir=in action=allow protocol=icmpv4:8,any enable=yes"
               " profile=any remoteip=localsubnet"}},
      {"0,Ping6,1,,,,0,,3,1,icmp=V6",
       "",
       {kDelete + "name=\"Ping6\" dir=in protocol=icmpv6",
        kAdd + "name=\"Ping6\" dir=in action=allow protocol=icmpv6 enable=yes profile=any"
               " remoteip=any"}},
      // Leading zeros dropped, "any" in lower case, the bounds of a byte.
      {"1,P,1,,,,,,,1,\"icmp=V4:008,ANY\"",
       "",
       {kDelete + "name=\"P\" dir=in protocol=icmpv4:8,any"}},
      {"1,P,1,,,,,,,1,\"icmp=v6:128,0\"",
       "",
       {kDelete + "name=\"P\" dir=in protocol=icmpv6:128,0"}},
      {"1,P,1,,,,,,,1,\"icmp=v4:000,00\"", "", {kDelete + "name=\"P\" dir=in protocol=icmpv4:0,0"}},
      {"1,P,1,,,,,,,1,\"icmp=v4:255,255\"",
       "",
       {kDelete + "name=\"P\" dir=in protocol=icmpv4:255,255"}},
      // On a delete, remoteport beside icmp and edge beside dir=out are no
      // fault, and the add-only options' values are not read.
      {"1,\"Acme Ping\",1,,,,,,,1,\"icmp=v4:8,any\",remoteport=80,dir=out,edge=yes,action=deny,"
       "enable=0,interfacetype=x,localip=",
       "",
       {kDelete + "name=\"Acme Ping\" dir=out protocol=icmpv4:8,any"}},
      {"1,App,0,C:\\a.exe,,,,,,1,edge=deferapp,localip=\"\"\"\"",
       "",
       {kDelete + "name=\"App\" dir=in program=\"C:\\a.exe\""}},
      // Local addresses expanded, after the description.
      {"0,Web,1,,80,0,2,10.0.0.5,3,1,localip=$L$,description=Web",
       "L,\"192.168.1.0/24,FE80::1\"",
       {kDelete + "name=\"Web\" dir=in protocol=TCP localport=80",
        kAdd + "name=\"Web\" dir=in action=allow protocol=TCP localport=80 enable=yes profile=any"
               " remoteip=\"10.0.0.5\" description=\"Web\" localip=\"192.168.1.0/24,FE80::1\""}},
      // Interface types, any included when given.
      {"0,Web,1,,80,1,0,,3,1,interfacetype=Wireless",
       "",
       {kDelete + "name=\"Web\" dir=in protocol=UDP localport=80",
        kAdd + "name=\"Web\" dir=in action=allow protocol=UDP localport=80 enable=yes profile=any"
               " remoteip=any interfacetype=wireless"}},
      {"0,Web,1,,80,1,0,,3,1,interfacetype=ANY",
       "",
       {kDelete + "name=\"Web\" dir=in protocol=UDP localport=80",
        kAdd + "name=\"Web\" dir=in action=allow protocol=UDP localport=80 enable=yes profile=any"
               " remoteip=any interfacetype=any"}},
      // edge=no written when given; deferring to a program.
      {"0,Web,1,,80,0,0,,3,1,edge=No",
       "",
       {kDelete + "name=\"Web\" dir=in protocol=TCP localport=80",
        kAdd + "name=\"Web\" dir=in action=allow protocol=TCP localport=80 enable=yes profile=any"
               " remoteip=any edge=no"}},
      {"0,App,0,C:\\a.exe,,,0,,3,1,edge=DeferApp,DIR=In",
       "",
       {kDelete + "name=\"App\" dir=in program=\"C:\\a.exe\"",
        kAdd + "name=\"App\" dir=in action=allow program=\"C:\\a.exe\" enable=yes profile=any"
               " remoteip=any edge=deferapp"}},
      {"0,App,0,C:\\a.exe,,,0,,3,1,edge=deferuser",
       "",
       {kDelete + "name=\"App\" dir=in program=\"C:\\a.exe\"",
        kAdd + "name=\"App\" dir=in action=allow program=\"C:\\a.exe\" enable=yes profile=any"
               " remoteip=any edge=deferuser"}},
      // Everything together: clause order whatever the field order.
      {"0,Acme,1,,\"80,443\",0,2,$A$,1,1,edge=yes,interfacetype=lan,localip=10.1.1.1,enable=no,"
       "action=block,description=D,service=S,remoteport=1024-2048",
       "A,\"10.0.0.1,10.0.0.2\"",
       {kDelete + "name=\"Acme\" dir=in protocol=TCP localport=80,443",
        kAdd + "name=\"Acme\" dir=in action=block protocol=TCP localport=80,443 enable=no"
               " profile=domain remoteip=\"10.0.0.1,10.0.0.2\" remoteport=1024-2048 service=\"S\""
               " description=\"D\" localip=\"10.1.1.1\" interfacetype=lan edge=yes"}},
      {"0,\"Acme Ping\",1,,,,2,fe80::/64,2,1,localip=$L$,\"icmp=v6:128,0\",interfacetype=ras,"
       "action=block,enable=no,dir=out,description=Echo",
       "L,\"fe80::1\"",
       {kDelete + "name=\"Acme Ping\" dir=out protocol=icmpv6:128,0",
        kAdd + "name=\"Acme Ping\" dir=out action=block protocol=icmpv6:128,0 enable=no"
               " profile=private remoteip=\"fe80::/64\" description=\"Echo\" localip=\"fe80::1\""
               " interfacetype=ras"}},
      // "|" is the advanced firewall's fault alone: the old context keeps it.
      {"0,\"A|B\",1,,80,0,2,\"10.0.0.1|x\",3",
       "",
       {"netsh.exe firewall add portopening protocol = TCP port = 80 name = \"A|B\""
        " scope = CUSTOM addresses = \"10.0.0.1|x\" profile = ALL"}},
      // A delete does not expand the description, so "|" there is no fault.
      {"1,Web,1,,80,0,,,,1,description=a|b,service=$S$",
       "S,\"a|b\"",
       {kDelete + "name=\"Web\" dir=in protocol=TCP localport=80"}},
  };
  for (const OptionCase& row : cases) {
    SCOPED_TRACE(row.settings);
    const test::ComposedCommands composed = ComposeFromTexts(row.settings, row.variables);
    EXPECT_EQ(composed.refusal, "");
    EXPECT_EQ(CommandLines(composed), row.expected);
  }
}

// interfacetype takes netsh's four words, in any letter case, and nothing
// else: no other interface word netsh has elsewhere, nor a near miss.
TEST(AdvancedFirewallOptions, InterfaceTypeTakesOnlyItsFourWords) {
  const auto settings = [](const std::string& word) {
    return "0,Web,1,,80,0,0,,3,1,interfacetype=" + word;
  };
  for (const char* word : {"any", "wireless", "lan", "ras", "LAN", "Ras"}) {
    SCOPED_TRACE(word);
    const test::ComposedCommands composed = ComposeFromTexts(settings(word));
    ASSERT_EQ(composed.refusal, "");
    std::string lower = word;
    for (char& letter : lower) letter = static_cast<char>(std::tolower(letter));
    EXPECT_NE(composed.commands.at(1).command_line.find(" interfacetype=" + lower),
              std::string::npos);
  }
  for (const char* word :
       {"wan", "WAN", "ethernet", "wired", "wlan", "wifi", "vpn", "dialup", "all", "none", "lans",
        "ra", "\"any,lan\"", "\"lan ras\"", "", "\"lan \""}) {
    SCOPED_TRACE(word);
    EXPECT_NE(ComposeFromTexts(settings(word))
                  .refusal.find("interfacetype takes any, wireless, lan or ras"),
              std::string::npos);
  }
}

TEST(AdvancedFirewallOptions, RefuseRulesTheFirewallWouldNotTake) {
  const RefusalCase cases[] = {
      // Keyword values, never expanded.
      {"0,Web,1,,80,0,0,,3,1,action=deny", "", RefusalKind::kOptionValueNotTaken, 10},
      {"0,Web,1,,80,0,0,,3,1,action=", "", RefusalKind::kOptionValueNotTaken, 10},
      {"0,Web,1,,80,0,0,,3,1,action=$A$", "A,block", RefusalKind::kOptionValueNotTaken, 10},
      {"0,Web,1,,80,0,0,,3,1,\"action=block \"", "", RefusalKind::kOptionValueNotTaken, 10},
      {"0,Web,1,,80,0,0,,3,1,edge=maybe", "", RefusalKind::kOptionValueNotTaken, 10},
      {"0,Web,1,,80,0,0,,3,1,interfacetype=ethernet", "", RefusalKind::kOptionValueNotTaken, 10},
      {"0,Web,1,,80,0,0,,3,1,enable=1", "", RefusalKind::kOptionValueNotTaken, 10},
      {"0,Web,1,,80,0,0,,3,1,enable=true", "", RefusalKind::kOptionValueNotTaken, 10},
      {"0,Web,1,,80,0,0,,3,1,action=block,ACTION=allow", "", RefusalKind::kOptionGivenTwice, 11},
      {"1,Web,1,,80,0,0,,3,1,edge=yes,Edge=no", "", RefusalKind::kOptionGivenTwice, 11},
      // Edge traversal: inbound only; deferring needs a program.
      {"0,Web,1,,80,0,0,,3,1,edge=yes,dir=out", "", RefusalKind::kEdgeOnOutbound, 10},
      {"0,App,0,C:\\a.exe,,,0,,3,1,DIR=OUT,edge=no", "", RefusalKind::kEdgeOnOutbound, 11},
      {"0,Web,1,,80,0,0,,3,1,edge=deferapp", "", RefusalKind::kEdgeDefersWithoutProgram, 10},
      {"0,Web,1,,80,0,0,,3,1,edge=DeferUser", "", RefusalKind::kEdgeDefersWithoutProgram, 10},
      {"0,P,1,,,,0,,3,1,icmp=v4,edge=deferuser", "", RefusalKind::kEdgeDefersWithoutProgram, 11},
      // ICMP values, on deletes too.
      {"1,P,1,,,,,,,1,icmp=v5", "", RefusalKind::kOptionValueNotTaken, 10},
      {"1,P,1,,,,,,,1,icmp=", "", RefusalKind::kOptionValueNotTaken, 10},
      {"1,P,1,,,,,,,1,icmp=icmpv4", "", RefusalKind::kOptionValueNotTaken, 10},
      {"1,P,1,,,,,,,1,icmp=v4:8", "", RefusalKind::kOptionValueNotTaken, 10},
      {"1,P,1,,,,,,,1,icmp=v4:", "", RefusalKind::kOptionValueNotTaken, 10},
      {"1,P,1,,,,,,,1,\"icmp=v4:8,\"", "", RefusalKind::kOptionValueNotTaken, 10},
      {"1,P,1,,,,,,,1,\"icmp=v4:,0\"", "", RefusalKind::kOptionValueNotTaken, 10},
      {"1,P,1,,,,,,,1,\"icmp=v4:256,0\"", "", RefusalKind::kOptionValueNotTaken, 10},
      {"1,P,1,,,,,,,1,\"icmp=v4:8,256\"", "", RefusalKind::kOptionValueNotTaken, 10},
      {"1,P,1,,,,,,,1,\"icmp=v4:0008,0\"", "", RefusalKind::kOptionValueNotTaken, 10},
      {"1,P,1,,,,,,,1,\"icmp=v4:8,0000\"", "", RefusalKind::kOptionValueNotTaken, 10},
      {"1,P,1,,,,,,,1,\"icmp=v4:-1,0\"", "", RefusalKind::kOptionValueNotTaken, 10},
      {"1,P,1,,,,,,,1,\"icmp=v4:+8,0\"", "", RefusalKind::kOptionValueNotTaken, 10},
      {"1,P,1,,,,,,,1,\"icmp=v4: 8,0\"", "", RefusalKind::kOptionValueNotTaken, 10},
      {"1,P,1,,,,,,,1,\"icmp=v4:8,any \"", "", RefusalKind::kOptionValueNotTaken, 10},
      {"1,P,1,,,,,,,1,\"icmp=v4:8,0,0\"", "", RefusalKind::kOptionValueNotTaken, 10},
      {"1,P,1,,,,,,,1,\"icmp=v4;8,0\"", "", RefusalKind::kOptionValueNotTaken, 10},
      {"1,P,1,,,,,,,1,\"icmp=v4:8,anyway\"", "", RefusalKind::kOptionValueNotTaken, 10},
      {"1,P,1,,,,,,,1,\"icmp=v4:any,0\"", "", RefusalKind::kOptionValueNotTaken, 10},
      {"1,P,1,,,,,,,1,icmp=$I$", "I,v4", RefusalKind::kOptionValueNotTaken, 10},
      {"1,P,1,,,,,,,1,icmp=v4,icmp=v6", "", RefusalKind::kOptionGivenTwice, 11},
      // One ICMP rule: a port exception without ports or protocol.
      {"0,P,0,C:\\a.exe,,,0,,3,1,icmp=v4", "", RefusalKind::kIcmpOnProgram, 10},
      {"1,P,0,C:\\a.exe,,,,,,1,icmp=v4", "", RefusalKind::kIcmpOnProgram, 10},
      {"0,P,1,,80,,0,,3,1,icmp=v4", "", RefusalKind::kIcmpWithPort, 10},
      {"1,P,1,,any,,,,,1,icmp=v4", "", RefusalKind::kIcmpWithPort, 10},
      {"0,P,1,,$E$,,0,,3,1,icmp=v4", "E,\"\"", RefusalKind::kIcmpWithPort, 10},
      {"0,P,1,,,0,0,,3,1,icmp=v4", "", RefusalKind::kIcmpWithProtocol, 10},
      {"1,P,1,,,2,,,,1,icmp=v6", "", RefusalKind::kIcmpWithProtocol, 10},
      {"0,P,1,,,,0,,3,1,remoteport=80,icmp=v4", "", RefusalKind::kIcmpWithRemotePort, 11},
      {"0,P,1,,,,0,,3,1,icmp=v4,remoteport=", "", RefusalKind::kIcmpWithRemotePort, 10},
      // Local addresses, checked like Addresses.
      {"0,Web,1,,80,0,0,,3,1,localip=", "", RefusalKind::kAddressListEmpty, 10},
      {"0,Web,1,,80,0,0,,3,1,localip=$L$", "L,\"\"", RefusalKind::kAddressListEmpty, 10},
      {"0,Web,1,,80,0,0,,3,1,\"localip=a\"\"b\"", "", RefusalKind::kHoldsDoubleQuote, 10},
      {"0,Web,1,,80,0,0,,3,1,localip=C:\\", "", RefusalKind::kEndsInBackslash, 10},
      {"0,Web,1,,80,0,0,,3,1,localip=$L$", "L,\"a\x01\"", RefusalKind::kHoldsControlCharacter, 10},
      {"0,Web,1,,80,0,0,,3,1,localip=$L$", "L,$L$$L$", RefusalKind::kExpansionLoops, 10},
      // "|", which the firewall refuses in names, descriptions, services
      // and address lists.
      {"0,\"A|B\",1,,80,0,0,,3,1", "", RefusalKind::kHoldsPipe, kRuleName},
      {"1,$N$,1,,80,0,,,,1", "N,\"|\"", RefusalKind::kHoldsPipe, kRuleName},
      {"0,Web,1,,80,0,0,,3,1,description=a|b", "", RefusalKind::kHoldsPipe, 10},
      {"0,Web,1,,80,0,0,,3,1,service=$S$", "S,\"a|b\"", RefusalKind::kHoldsPipe, 10},
      {"0,Web,1,,80,0,0,,3,1,localip=|", "", RefusalKind::kHoldsPipe, 10},
      {"0,Web,1,,80,0,2,\"10.0.0.1|10.0.0.2\",3,1", "", RefusalKind::kHoldsPipe, kAddresses},
      {"0,Web,1,,80,0,2,$A$,3,1", "A,|", RefusalKind::kHoldsPipe, kAddresses},
      // A field's problem before an option's, an option's own before its
      // expansion.
      {"0,Web,1,,http,0,0,,3,1,action=deny", "", RefusalKind::kPortNotDecimal, kPort},
      {"0,Web,1,,80,0,0,,3,1,localip=,enable=maybe", "", RefusalKind::kOptionValueNotTaken, 11},
  };
  for (const RefusalCase& row : cases) ExpectRefused(row);
}

// How options count towards the command's length, and one more character
// is refused: firewall_command_test.cpp's table of the longest commands.

}  // namespace
}  // namespace corvane
