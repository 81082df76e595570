// The advanced firewall's options after the tenth field, and its port lists.
#include <gtest/gtest.h>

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
      // With any other Interface, fields after the tenth are not read.
      {"1,,1,,53,1,0,,3,0,dir=out,edge=yes",
       "",
       {"netsh.exe firewall delete portopening protocol = UDP port = 53 profile = ALL"}},
      {"0,Web,1,,80,0,0,,3,,remoteport=443",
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
      {"0,Web,1,,80,0,0,,3,1,edge=yes", "", "field 10 \"edge=yes\" is not an option Corvane knows"},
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
      // Remote ports: port exceptions only, never any or empty.
      {"0,App,0,C:\\a.exe,,,0,,3,1,remoteport=443", "", "is for port exceptions"},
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

TEST(AdvancedFirewallOptions, CountTowardsTheCommandLength) {
  // The add is the longest command: a description that brings it to exactly
  // 32,766 characters is composed, one more character refused.
  const auto settings = [](std::size_t description_length) {
    return "0,Web,1,,80,0,0,,3,1,description=" + std::string(description_length, 'd');
  };
  const std::size_t base = ComposeFromTexts(settings(1)).commands.at(1).command_line.size() - 1;
  const FirewallCommands longest = ComposeFromTexts(settings(kMaxCommandLength - base));
  ASSERT_EQ(longest.refusal, "");
  EXPECT_EQ(longest.commands.at(1).command_line.size(), 32766u);
  EXPECT_NE(ComposeFromTexts(settings(kMaxCommandLength - base + 1))
                .refusal.find("would be 32767 bytes long; Windows takes at most 32766"),
            std::string::npos);
}

}  // namespace
}  // namespace corvane
