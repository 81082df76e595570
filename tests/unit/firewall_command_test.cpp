#include "firewall_command.h"

#include <gtest/gtest.h>

#include <string>

#include "comma_text.h"

namespace corvane {
namespace {

const StringList kNoVariables;

FirewallCommand Compose(const char* settings, const char* variables = "") {
  const StringList variable_list = ReadCommaText(variables);
  return ComposeFirewallCommand(ReadCommaText(settings), VariableIndex(variable_list));
}

struct CommandCase {
  const char* settings;
  const char* variables;
  const char* expected;
};

TEST(ComposeFirewallCommand, ComposesTheNetshLine) {
  const CommandCase cases[] = {
      // Deletes carry the exception and the profile only.
      {"1,,1,,53,1,0,,3", "",
       "netsh.exe firewall delete portopening protocol = UDP port = 53 profile = ALL"},
      {"1,Ignored,0,C:\\App\\app.exe,,,0,,1", "",
       "netsh.exe firewall delete allowedprogram program = \"C:\\App\\app.exe\" profile = DOMAIN"},
      {",x,1,,80,0,1,y,2", "",
       "netsh.exe firewall delete portopening protocol = TCP port = 80 profile = STANDARD"},
      {"add,x,1,,80,0,1,y,0", "",
       "netsh.exe firewall delete portopening protocol = TCP port = 80 profile = CURRENT"},
      {"\" 0\",x,1,,80,0,1,y,0", "",
       "netsh.exe firewall delete portopening protocol = TCP port = 80 profile = CURRENT"},
      {"00,x,1,,80,0,1,y,0", "",
       "netsh.exe firewall delete portopening protocol = TCP port = 80 profile = CURRENT"},
      // Protocol codes.
      {"1,,1,,80,2,,,", "",
       "netsh.exe firewall delete portopening protocol = ALL port = 80 profile = ALL"},
      {"1,,1,,80,,,,", "",
       "netsh.exe firewall delete portopening protocol = ALL port = 80 profile = ALL"},
      // Adds, every scope case.
      {"0,Web,1,,8080,0,0,,0", "",
       "netsh.exe firewall add portopening protocol = TCP port = 8080 name = \"Web\" scope = ALL"
       " profile = CURRENT"},
      {"0,Web,1,,8080,1,1,,1", "",
       "netsh.exe firewall add portopening protocol = UDP port = 8080 name = \"Web\""
       " scope = SUBNET profile = DOMAIN"},
      {"0,Web,1,,8080,1,2,\"10.0.0.1,10.0.0.2\",3", "",
       "netsh.exe firewall add portopening protocol = UDP port = 8080 name = \"Web\""
       " scope = CUSTOM addresses = \"10.0.0.1,10.0.0.2\" profile = ALL"},
      {"0,Web,1,,8080,1,2,,3", "",
       "netsh.exe firewall add portopening protocol = UDP port = 8080 name = \"Web\" profile = "
       "ALL"},
      {"0,Web,1,,8080,1,2,$NONE$,3", "NONE,\"\"",
       "netsh.exe firewall add portopening protocol = UDP port = 8080 name = \"Web\""
       " scope = CUSTOM addresses = \"\" profile = ALL"},
      {"0,\"My App\",0,$DIR$\\app.exe,,,0,,", "DIR,\"C:\\Program Files\\My App\\\"",
       "netsh.exe firewall add allowedprogram program = \"C:\\Program Files\\My App\\app.exe\""
       " name = \"My App\" scope = ALL profile = ALL"},
      // Expanded fields: name, path, port, addresses; codes never.
      {"0,$N$,1,,$P$,0,2,$A$,0", "N,Svc,P,443,A,LocalSubnet",
       "netsh.exe firewall add portopening protocol = TCP port = 443 name = \"Svc\""
       " scope = CUSTOM addresses = \"LocalSubnet\" profile = CURRENT"},
      {"1,,1,,$p$,0,,,$C$", "P,21,C,0",
       "netsh.exe firewall delete portopening protocol = TCP port = 21 profile = ALL"},
      // Backslash folding.
      {"1,,0,C:\\\\Apps\\\\a.exe,,,,,", "",
       "netsh.exe firewall delete allowedprogram program = \"C:\\Apps\\a.exe\" profile = ALL"},
      {"1,,0,C:\\\\\\a.exe,,,,,", "",
       "netsh.exe firewall delete allowedprogram program = \"C:\\\\a.exe\" profile = ALL"},
      {"1,,0,C:\\\\\\\\a.exe,,,,,", "",
       "netsh.exe firewall delete allowedprogram program = \"C:\\\\a.exe\" profile = ALL"},
      {"1,,0,$DIR$\\a.exe,,,,,", "DIR,C:\\Apps\\",
       "netsh.exe firewall delete allowedprogram program = \"C:\\Apps\\a.exe\" profile = ALL"},
      {"0,A\\\\B,0,x.exe,,,0,,", "",
       "netsh.exe firewall add allowedprogram program = \"x.exe\" name = \"A\\B\" scope = ALL"
       " profile = ALL"},
      // Network paths keep exactly two leading backslashes.
      {"1,,0,\\\\server\\share\\a.exe,,,,,", "",
       "netsh.exe firewall delete allowedprogram program = \"\\\\server\\share\\a.exe\" profile = "
       "ALL"},
      {"1,,0,\\\\\\\\server\\\\share\\\\a.exe,,,,,", "",
       "netsh.exe firewall delete allowedprogram program = \"\\\\server\\share\\a.exe\" profile = "
       "ALL"},
      {"1,,0,\\\\\\server\\a.exe,,,,,", "",
       "netsh.exe firewall delete allowedprogram program = \"\\\\server\\a.exe\" profile = ALL"},
      {"1,,0,$SHARE$\\a.exe,,,,,", "SHARE,\\\\server\\share",
       "netsh.exe firewall delete allowedprogram program = \"\\\\server\\share\\a.exe\" profile = "
       "ALL"},
      {"1,,0,\\a.exe,,,,,", "",
       "netsh.exe firewall delete allowedprogram program = \"\\a.exe\" profile = ALL"},
      // Ports: leading zeros are digits too; values pass unchanged.
      {"1,,1,,00080,0,,,", "",
       "netsh.exe firewall delete portopening protocol = TCP port = 00080 profile = ALL"},
      {"1,,1,,65535,0,,,", "",
       "netsh.exe firewall delete portopening protocol = TCP port = 65535 profile = ALL"},
      {"1,,1,,0000000000000000000000004,0,,,", "",
       "netsh.exe firewall delete portopening protocol = TCP port = 0000000000000000000000004"
       " profile = ALL"},
      // Fields that the command does not carry are not checked.
      {"1,\"bad\"\"name\",1,,53,1,,\"x\"\"y\",", "",
       "netsh.exe firewall delete portopening protocol = UDP port = 53 profile = ALL"},
      {"0,ok,0,C:\\a.exe,not-a-port,,0,\"x\"\"y\",", "",
       "netsh.exe firewall add allowedprogram program = \"C:\\a.exe\" name = \"ok\" scope = ALL"
       " profile = ALL"},
      // More than nine fields: the rest is not read.
      {"1,,1,,53,1,0,,3,extra,more", "",
       "netsh.exe firewall delete portopening protocol = UDP port = 53 profile = ALL"},
  };
  for (const CommandCase& row : cases) {
    SCOPED_TRACE(row.settings);
    const FirewallCommand command = Compose(row.settings, row.variables);
    EXPECT_EQ(command.refusal, "");
    EXPECT_EQ(command.command_line, row.expected);
  }
}

struct RefusalCase {
  const char* settings;
  const char* variables;
  const char* reason_holds;
};

TEST(ComposeFirewallCommand, RefusesSettingsThatWouldChangeTheCommand) {
  const RefusalCase cases[] = {
      {"", "", "hold 0 fields"},
      {"1,,1,,53,1,0,", "", "hold 8 fields"},
      {"0,\"a\"\" profile = ALL\",1,,53,1,0,,", "", "RuleName holds a double quote"},
      {"0,$N$,1,,53,1,0,,", "N,\"x\"\" y\"", "RuleName holds a double quote"},
      {"0,\"a\nb\",1,,53,1,0,,", "", "RuleName holds a control character"},
      {"0,\"a\tb\",1,,53,1,0,,", "", "RuleName holds a control character"},
      {"0,a\\,1,,53,1,0,,", "", "RuleName ends in a backslash"},
      {"0,a\\\\\\,1,,53,1,0,,", "", "RuleName ends in a backslash"},
      {"1,,0,\"C:\\a\"\".exe\",,,,,", "", "ProgramPath holds a double quote"},
      {"1,,0,C:\\dir\\,,,,,", "", "ProgramPath ends in a backslash"},
      {"1,,0,$DIR$,,,,,", "DIR,C:\\dir\\", "ProgramPath ends in a backslash"},
      {"1,,0,\\\\,,,,,", "", "ProgramPath ends in a backslash"},
      {"0,n,1,,53,1,2,\"1.2.3.4\"\" scope\",", "", "Addresses holds a double quote"},
      {"0,n,1,,53,1,2,$A$,", "A,\"\x1b\"", "Addresses holds a control character"},
      {"1,,1,,,1,0,,", "", "Port is empty"},
      {"1,,1,,$P$,1,0,,", "", "\"$P$\" is not a decimal port number"},
      {"1,,1,,53;x,1,0,,", "", "is not a decimal port number"},
      {"1,,1,,\"53 \",1,0,,", "", "is not a decimal port number"},
      {"1,,1,,-1,1,0,,", "", "is not a decimal port number"},
      {"1,,1,,0,1,0,,", "", "outside 1 to 65535"},
      {"1,,1,,65536,1,0,,", "", "outside 1 to 65535"},
      {"1,,1,,99999999999999999999,1,0,,", "", "outside 1 to 65535"},
      {"1,,1,,$P$,1,0,,", "P,$P$$P$", "Port does not settle"},
      {"0,$N$,1,,53,1,0,,", "N,x$N$", "RuleName does not settle"},
  };
  for (const RefusalCase& row : cases) {
    SCOPED_TRACE(row.settings);
    const FirewallCommand command = Compose(row.settings, row.variables);
    EXPECT_TRUE(command.Refused());
    EXPECT_NE(command.refusal.find(row.reason_holds), std::string::npos) << command.refusal;
    EXPECT_EQ(command.command_line, "");
  }
}

TEST(ComposeFirewallCommand, RefusesCommandsLongerThanWindowsTakes) {
  const std::string name(20000, 'n');
  const std::string path = "C:\\" + std::string(20000, 'p') + ".exe";
  const std::string settings = "0," + name + ",0," + path + ",,,0,,";
  const FirewallCommand command =
      ComposeFirewallCommand(ReadCommaText(settings.c_str()), VariableIndex(kNoVariables));
  EXPECT_NE(command.refusal.find("Windows takes at most 32766"), std::string::npos)
      << command.refusal;

  const std::string fits =
      "0," + std::string(16000, 'n') + ",0,C:\\" + std::string(16000, 'p') + ".exe,,,0,,";
  EXPECT_FALSE(
      ComposeFirewallCommand(ReadCommaText(fits.c_str()), VariableIndex(kNoVariables)).Refused());
}

TEST(FoldBackslashes, FoldsPairsOnceFromTheLeft) {
  const std::pair<const char*, const char*> cases[] = {
      {"", ""},           {"\\", "\\"},         {"\\\\", "\\"},
      {"\\\\\\", "\\\\"}, {"\\\\\\\\", "\\\\"}, {"a\\\\b\\c", "a\\b\\c"},
  };
  for (const auto& [text, expected] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(FoldBackslashes(text), expected);
  }
}

}  // namespace
}  // namespace corvane
