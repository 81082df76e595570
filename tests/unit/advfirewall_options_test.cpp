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
    const FirewallCommands composed = ComposeFromTexts(row.settings, row.variables);
    EXPECT_EQ(composed.refusal, "");
    EXPECT_EQ(CommandLines(composed), row.expected);
  }
}

TEST(AdvancedFirewallOptions, RefuseWhatNetshWouldReadOtherwise) {
  const RefusalCase cases[] = {
      // Fields that are no option, on adds and deletes alike.
      {"0,Web,1,,80,0,0,,3,1,group=Acme", "",
       "field 10 \"group=Acme\" is not an option Corvane knows"},
      {"1,Web,1,,80,0,0,,3,1,,out", "", "field 11 \"out\" is not an option"},
      {"1,Web,1,,80,0,0,,3,1,\"dir = out\"", "", "field 10 \"dir = out\" is not an option"},
      {"1,Web,1,,80,0,0,,3,1,=in", "", "field 10 \"=in\" is not an option"},
      {"1,Web,1,,80,0,0,,3,1,dir=out,DIR=in", "", "field 11 \"DIR=in\" gives dir a second time"},
      {"1,Web,1,,80,0,0,,3,1,service=a,Service=b", "", "field 11 \"Service=b\" gives service"},
      {"1,Web,1,,80,0,0,,3,1,dir=up", "", "field 10 \"dir=up\": dir takes in or out"},
      {"1,Web,1,,80,0,0,,3,1,dir=", "", "field 10 \"dir=\": dir takes in or out"},
      {"1,Web,1,,80,0,0,,3,1,dir=$D$", "D,out", "dir takes in or out"},
      // Service names that are every service, or none.
      {"0,Web,1,,80,0,0,,3,1,service=", "", "Option service (field 10) is empty"},
      {"0,Web,1,,80,0,0,,3,1,service=$S$", "S,\"\"", "Option service (field 10) is empty"},
      {"0,Web,1,,80,0,0,,3,1,service=Any", "", "is \"Any\", which netsh takes for every service"},
      {"0,Web,1,,80,0,0,,3,1,service=*", "", "is \"*\", which netsh takes for every service"},
      {"0,Web,1,,80,0,0,,3,1,\"service=a\"\" b\"", "", "service (field 10) holds a double quote"},
      // Remote ports: rules with a protocol only, never any or empty.
      {"0,App,0,C:\\a.exe,,,0,,3,1,remoteport=443", "",
       "Option remoteport (field 10) needs a Protocol"},
      {"0,Web,1,,80,0,0,,3,1,remoteport=any", "", "remoteport (field 10) is \"any\""},
      {"0,Web,1,,80,0,0,,3,1,remoteport=", "", "remoteport (field 10) is empty"},
      {"0,Web,1,,80,0,0,,3,1,remoteport=$R$", "R,$R$x", "remoteport (field 10) does not settle"},
      {"0,Web,1,,80,0,0,,3,1,\"remoteport=1,0\"", "", "\"0\", which is outside 1 to 65535"},
      // Descriptions are checked as quoted values.
      {"0,Web,1,,80,0,0,,3,1,\"description=a\"\"b\"", "", "description (field 10) holds a double"},
      {"0,Web,1,,80,0,0,,3,1,description=C:\\dir\\", "", "description (field 10) ends in a backsl"},
      {"0,Web,1,,80,0,0,,3,1,description=$D$", "D,\"a\tb\"", "holds a control character"},
      {"0,Web,1,,80,0,0,,3,1,description=$D$", "D,\"a\x7f\"", "holds a control character"},
      {"0,Web,1,,80,0,0,,3,1,\"service=a\x7f\"", "", "service (field 10) holds a control char"},
      // Port list faults.
      {"0,Web,1,,\"80, 443\",0,0,,3,1", "", "Port \"80, 443\" holds a blank"},
      {"0,Web,1,,\"80,,443\",0,0,,3,1", "", "it holds an empty item"},
      {"0,Web,1,,\"80,\",0,0,,3,1", "", "it holds an empty item"},
      {"0,Web,1,,\"0,80\",0,0,,3,1", "", "\"0\", which is outside 1 to 65535"},
      {"0,Web,1,,\"80,65536\",0,0,,3,1", "", "\"65536\", which is outside 1 to 65535"},
      {"0,Web,1,,90-80,0,0,,3,1", "", "\"90-80\", a range whose first port is above its last"},
      {"0,Web,1,,10-9,0,0,,3,1", "", "\"10-9\", a range whose first port is above its last"},
      {"0,Web,1,,\"80,443-80\",0,0,,3,1", "", "\"443-80\", a range whose first port is above"},
      {"0,Web,1,,0100-099,0,0,,3,1", "", "\"0100-099\", a range whose first port is above"},
      {"0,Web,1,,80,0,0,,3,1,remoteport=10-9", "", "\"10-9\", a range whose first port is above"},
      {"0,Web,1,,\"80,+443\",0,0,,3,1", "", "\"+443\", which is not a decimal port number"},
      {"0,Web,1,,-80,0,0,,3,1", "", "\"-80\", which is not a decimal port number nor a range"},
      {"0,Web,1,,80-,0,0,,3,1", "", "\"80-\", which is not a decimal port number nor a range"},
      {"0,Web,1,,\"80,http\",0,0,,3,1", "", "\"http\", which is not a decimal port number"},
      {"0,Web,1,,1-2-3,0,0,,3,1", "", "\"1-2-3\", which is not a decimal port number nor a range"},
      {"0,Web,1,,anything,0,0,,3,1", "", "Port \"anything\" is not a decimal port number"},
      // The old context keeps its single port.
      {"0,Web,1,,\"80,443\",0,0,,3", "", "Port \"80,443\" is not a decimal port number"},
      {"0,Web,1,,any,0,0,,3", "", "Port \"any\" is not a decimal port number"},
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
      // Local addresses expanded and folded, after the description.
      {"0,Web,1,,80,0,2,10.0.0.5,3,1,localip=$L$,description=Web",
       "L,\"192.168.1.0/24,10.0.0.1\\\\x\"",
       {kDelete + "name=\"Web\" dir=in protocol=TCP localport=80",
        kAdd +
            "name=\"Web\" dir=in action=allow protocol=TCP localport=80 enable=yes profile=any"
            " remoteip=\"10.0.0.5\" description=\"Web\" localip=\"192.168.1.0/24,10.0.0.1\\x\""}},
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
    const FirewallCommands composed = ComposeFromTexts(row.settings, row.variables);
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
    const FirewallCommands composed = ComposeFromTexts(settings(word));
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
      {"0,Web,1,,80,0,0,,3,1,action=deny", "", "field 10 \"action=deny\": action takes allow or"},
      {"0,Web,1,,80,0,0,,3,1,action=", "", "action takes allow or block"},
      {"0,Web,1,,80,0,0,,3,1,action=$A$", "A,block", "action takes allow or block"},
      {"0,Web,1,,80,0,0,,3,1,\"action=block \"", "", "action takes allow or block"},
      {"0,Web,1,,80,0,0,,3,1,edge=maybe", "", "edge takes yes, no, deferapp or deferuser"},
      {"0,Web,1,,80,0,0,,3,1,interfacetype=ethernet", "", "interfacetype takes any, wireless, lan"},
      {"0,Web,1,,80,0,0,,3,1,enable=1", "", "field 10 \"enable=1\": enable takes yes or no"},
      {"0,Web,1,,80,0,0,,3,1,enable=true", "", "enable takes yes or no"},
      {"0,Web,1,,80,0,0,,3,1,action=block,ACTION=allow", "",
       "field 11 \"ACTION=allow\" gives action"},
      {"1,Web,1,,80,0,0,,3,1,edge=yes,Edge=no", "", "field 11 \"Edge=no\" gives edge a second"},
      // Edge traversal: inbound only; deferring needs a program.
      {"0,Web,1,,80,0,0,,3,1,edge=yes,dir=out", "",
       "field 10 \"edge=yes\": edge traversal is for"
       " inbound rules; netsh takes none with dir=out"},
      {"0,App,0,C:\\a.exe,,,0,,3,1,DIR=OUT,edge=no", "", "field 11 \"edge=no\": edge traversal is"},
      {"0,Web,1,,80,0,0,,3,1,edge=deferapp", "",
       "defers to the program, so the rule needs a"
       " program exception (RuleKind 0) and no ports"},
      {"0,Web,1,,80,0,0,,3,1,edge=DeferUser", "",
       "field 10 \"edge=DeferUser\": the firewall defers"},
      {"0,P,1,,,,0,,3,1,icmp=v4,edge=deferuser", "", "field 11 \"edge=deferuser\": the firewall"},
      // ICMP values, on deletes too.
      {"1,P,1,,,,,,,1,icmp=v5", "", "field 10 \"icmp=v5\": icmp takes v4 or v6"},
      {"1,P,1,,,,,,,1,icmp=", "", "icmp takes v4 or v6"},
      {"1,P,1,,,,,,,1,icmp=icmpv4", "", "icmp takes v4 or v6"},
      {"1,P,1,,,,,,,1,icmp=v4:8", "", "icmp takes v4 or v6, optionally followed by :TYPE,CODE"},
      {"1,P,1,,,,,,,1,icmp=v4:", "", "icmp takes"},
      {"1,P,1,,,,,,,1,\"icmp=v4:8,\"", "", "icmp takes"},
      {"1,P,1,,,,,,,1,\"icmp=v4:,0\"", "", "icmp takes"},
      {"1,P,1,,,,,,,1,\"icmp=v4:256,0\"", "", "icmp takes"},
      {"1,P,1,,,,,,,1,\"icmp=v4:8,256\"", "", "icmp takes"},
      {"1,P,1,,,,,,,1,\"icmp=v4:0008,0\"", "", "icmp takes"},
      {"1,P,1,,,,,,,1,\"icmp=v4:8,0000\"", "", "icmp takes"},
      {"1,P,1,,,,,,,1,\"icmp=v4:-1,0\"", "", "icmp takes"},
      {"1,P,1,,,,,,,1,\"icmp=v4:+8,0\"", "", "icmp takes"},
      {"1,P,1,,,,,,,1,\"icmp=v4: 8,0\"", "", "icmp takes"},
      {"1,P,1,,,,,,,1,\"icmp=v4:8,any \"", "", "icmp takes"},
      {"1,P,1,,,,,,,1,\"icmp=v4:8,0,0\"", "", "icmp takes"},
      {"1,P,1,,,,,,,1,\"icmp=v4;8,0\"", "", "icmp takes"},
      {"1,P,1,,,,,,,1,\"icmp=v4:8,anyway\"", "", "icmp takes"},
      {"1,P,1,,,,,,,1,\"icmp=v4:any,0\"", "", "icmp takes"},
      {"1,P,1,,,,,,,1,icmp=$I$", "I,v4", "icmp takes"},
      {"1,P,1,,,,,,,1,icmp=v4,icmp=v6", "", "field 11 \"icmp=v6\" gives icmp a second time"},
      // One ICMP rule: a port exception without ports or protocol.
      {"0,P,0,C:\\a.exe,,,0,,3,1,icmp=v4", "", "icmp is for port exceptions; RuleKind makes this"},
      {"1,P,0,C:\\a.exe,,,,,,1,icmp=v4", "", "icmp is for port exceptions"},
      {"0,P,1,,80,,0,,3,1,icmp=v4", "",
       "field 10 \"icmp=v4\": an ICMP rule has no ports, so Port"
       " must be empty"},
      {"1,P,1,,any,,,,,1,icmp=v4", "", "so Port must be empty"},
      {"0,P,1,,$E$,,0,,3,1,icmp=v4", "E,\"\"", "so Port must be empty"},
      {"0,P,1,,,0,0,,3,1,icmp=v4", "",
       "icmp gives the protocol, so Protocol must be empty (one"
       " rule, not one per protocol)"},
      {"1,P,1,,,2,,,,1,icmp=v6", "", "so Protocol must be empty"},
      {"0,P,1,,,,0,,3,1,remoteport=80,icmp=v4", "",
       "field 11 \"icmp=v4\": an ICMP rule has no"
       " ports, so remoteport must be absent"},
      {"0,P,1,,,,0,,3,1,icmp=v4,remoteport=", "", "so remoteport must be absent"},
      // Local addresses, checked like Addresses.
      {"0,Web,1,,80,0,0,,3,1,localip=", "", "Option localip (field 10) expands to an empty text"},
      {"0,Web,1,,80,0,0,,3,1,localip=$L$", "L,\"\"", "localip (field 10) expands to an empty"},
      {"0,Web,1,,80,0,0,,3,1,\"localip=a\"\"b\"", "", "localip (field 10) holds a double quote"},
      {"0,Web,1,,80,0,0,,3,1,localip=C:\\", "", "localip (field 10) ends in a backslash"},
      {"0,Web,1,,80,0,0,,3,1,localip=$L$", "L,\"a\x01\"", "localip (field 10) holds a control"},
      {"0,Web,1,,80,0,0,,3,1,localip=$L$", "L,$L$$L$", "localip (field 10) does not settle"},
      // "|", which the firewall refuses in names, descriptions, services
      // and address lists.
      {"0,\"A|B\",1,,80,0,0,,3,1", "", "RuleName holds \"|\", which the firewall does not take"},
      {"1,$N$,1,,80,0,,,,1", "N,\"|\"", "RuleName holds \"|\", which the firewall does not take"},
      {"0,Web,1,,80,0,0,,3,1,description=a|b", "",
       "Option description (field 10) holds \"|\","
       " which the firewall does not take"},
      {"0,Web,1,,80,0,0,,3,1,service=$S$", "S,\"a|b\"", "Option service (field 10) holds \"|\""},
      {"0,Web,1,,80,0,0,,3,1,localip=|", "", "Option localip (field 10) holds \"|\""},
      {"0,Web,1,,80,0,2,\"10.0.0.1|10.0.0.2\",3,1", "",
       "Addresses holds \"|\", which the firewall"},
      {"0,Web,1,,80,0,2,$A$,3,1", "A,|", "Addresses holds \"|\""},
      // A field's problem before an option's, an option's own before its
      // expansion.
      {"0,Web,1,,http,0,0,,3,1,action=deny", "", "Port \"http\" is not a decimal port number"},
      {"0,Web,1,,80,0,0,,3,1,localip=,enable=maybe", "", "field 11 \"enable=maybe\": enable takes"},
  };
  for (const RefusalCase& row : cases) ExpectRefused(row);
}

// How options count towards the command's length, and one more character
// is refused: firewall_command_test.cpp's table of the longest commands.

}  // namespace
}  // namespace corvane
