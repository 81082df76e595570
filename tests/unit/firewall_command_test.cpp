#include <gtest/gtest.h>

#include <string>

#include "commands/compose_firewall_commands.h"
#include "lists/comma_text.h"
#include "lists/text_encoding.h"
#include "platform/active_profiles.h"
#include "refusal_case.h"
#include "settings/backslash_folding.h"
#include "settings/profile_list.h"
#include "test_support.h"

namespace corvane {
namespace {

using test::CommandLines;
using test::ComposeFromTexts;
using test::ExpectRefused;
using test::RefusalCase;
using Lines = std::vector<std::string>;

// One row for the older netsh firewall syntax, where one settings text gives exactly one command.
// Settings that give several commands need AdvancedCase.
struct CommandCase {
  // Nine comma-separated fields by position: action, name, exception kind (1 port, 0 program),
  // program path, port, protocol, scope, addresses, profile. A field in double quotes may hold
  // commas, and a doubled quote inside it stands for one quote.
  const char* settings;
  // Alternating names and values, so "P,21,C,0" sets P to 21 and C to 0. A value written as two
  // quotes is a defined but empty variable, which differs from having no variable.
  const char* variables;
  // The whole command line, compared character for character, including the spaces around each
  // equals sign.
  const char* expected;
};

// Follows the fields into the command. In "0,Web,1,,8080,1,1,,1" the action 0 adds, kind 1 gives
// portopening, protocol 1 gives UDP, scope 1 gives SUBNET and profile 1 gives DOMAIN. The action
// is compared as exact text: "add", "00", a space before 0 and an empty field all give a delete.
TEST(ComposeFirewallCommands, ComposesTheNetshFirewallLine) {
  // Some rows pin an order of steps. Scope 2 with an empty address field drops the scope clause,
  // yet $NONE$ expanding to nothing keeps it with empty quotes, so emptiness is judged before
  // expansion. Folding comes after expansion: DIR ending in a backslash, followed by "\a.exe",
  // gives two backslashes that become one. Variable names ignore case, as $p$ finds P. The profile
  // field $C$ stays unexpanded and gives ALL, where its value 0 would have given CURRENT.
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
    // Adds the settings text to a failure message, as the rows share the same assertion lines.
    SCOPED_TRACE(row.settings);
    const test::ComposedCommands composed = ComposeFromTexts(row.settings, row.variables);
    // Checked before the commands, so that a refused row shows its reason as well as the missing
    // command.
    EXPECT_EQ(composed.refusal, "");
    // Compares the complete list, so an extra command fails the row as surely as a wrong one.
    EXPECT_EQ(CommandLines(composed), Lines{row.expected});
    // Only an add's exit code tells whether the change failed.
    const bool add = std::string(row.expected).rfind("netsh.exe firewall add ", 0) == 0;
    // Must be an ASSERT: the next line indexes element 0, which is undefined on an empty vector. A
    // failure here leaves the test, so later rows do not run.
    ASSERT_EQ(composed.commands.size(), 1u);
    EXPECT_EQ(composed.commands[0].exit_code_counts, add);
  }
}

// The name and path are written between double quotes, as is a custom address list. A quote inside
// a value would end it early, and a backslash at its end would escape the closing quote, so text
// meant as data could become further netsh arguments. Such values are refused rather than
// repaired.
TEST(ComposeFirewallCommands, RefusesSettingsThatWouldChangeTheCommand) {
  // Values are checked after expansion and folding: three trailing backslashes fold to two and are
  // still refused, and a clean-looking $N$ is refused when N holds a quote. A port must be all
  // digits and from 1 to 65535. Twenty nines exceed 64 bits and still count as out of range rather
  // than wrapping to some valid port. Literals are split after \x7f where a hex digit follows,
  // because the escape would otherwise take in the "b" or "e".
  const RefusalCase cases[] = {
      {"", "", RefusalKind::kTooFewFields, kAction},
      {"1,,1,,53,1,0,", "", RefusalKind::kTooFewFields, kAction},
      {"0,\"a\"\" profile = ALL\",1,,53,1,0,,", "", RefusalKind::kHoldsDoubleQuote, kRuleName},
      {"0,$N$,1,,53,1,0,,", "N,\"x\"\" y\"", RefusalKind::kHoldsDoubleQuote, kRuleName},
      {"0,\"a\nb\",1,,53,1,0,,", "", RefusalKind::kHoldsControlCharacter, kRuleName},
      {"0,\"a\tb\",1,,53,1,0,,", "", RefusalKind::kHoldsControlCharacter, kRuleName},
      {"0,\"a\x7f"
       "b\",1,,53,1,0,,",
       "", RefusalKind::kHoldsControlCharacter, kRuleName},
      {"0,$N$,1,,53,1,0,,", "N,\x7f", RefusalKind::kHoldsControlCharacter, kRuleName},
      {"1,,0,\"C:\\a\x7f.exe\",,,,,", "", RefusalKind::kHoldsControlCharacter, kProgramPath},
      {"0,a\\,1,,53,1,0,,", "", RefusalKind::kEndsInBackslash, kRuleName},
      {"0,a\\\\\\,1,,53,1,0,,", "", RefusalKind::kEndsInBackslash, kRuleName},
      {"1,,0,\"C:\\a\"\".exe\",,,,,", "", RefusalKind::kHoldsDoubleQuote, kProgramPath},
      {"1,,0,C:\\dir\\,,,,,", "", RefusalKind::kEndsInBackslash, kProgramPath},
      {"1,,0,$DIR$,,,,,", "DIR,C:\\dir\\", RefusalKind::kEndsInBackslash, kProgramPath},
      {"1,,0,\\\\,,,,,", "", RefusalKind::kEndsInBackslash, kProgramPath},
      {"0,n,1,,53,1,2,\"1.2.3.4\"\" scope\",", "", RefusalKind::kHoldsDoubleQuote, kAddresses},
      {"0,n,1,,53,1,2,$A$,", "A,\"\x1b\"", RefusalKind::kHoldsControlCharacter, kAddresses},
      {"0,n,1,,53,1,2,\"1.2.3.4\x7f\",", "", RefusalKind::kHoldsControlCharacter, kAddresses},
      {"1,,1,,,1,0,,", "", RefusalKind::kPortEmpty, kPort},
      {"1,,1,,$P$,1,0,,", "", RefusalKind::kPortNotDecimal, kPort},
      {"1,,1,,53;x,1,0,,", "", RefusalKind::kPortNotDecimal, kPort},
      {"1,,1,,\"53 \",1,0,,", "", RefusalKind::kPortNotDecimal, kPort},
      {"1,,1,,-1,1,0,,", "", RefusalKind::kPortNotDecimal, kPort},
      {"1,,1,,0,1,0,,", "", RefusalKind::kPortOutOfRange, kPort},
      {"1,,1,,65536,1,0,,", "", RefusalKind::kPortOutOfRange, kPort},
      {"1,,1,,99999999999999999999,1,0,,", "", RefusalKind::kPortOutOfRange, kPort},
      {"1,,1,,$P$,1,0,,", "P,$P$$P$", RefusalKind::kExpansionLoops, kPort},
      {"0,$N$,1,,53,1,0,,", "N,x$N$", RefusalKind::kExpansionLoops, kRuleName},
  };
  for (const RefusalCase& row : cases) ExpectRefused(row);
}

// The limit applies to the composed command as a whole. Name and path each stay below 32,766 here,
// but together with the fixed text they exceed it.
TEST(ComposeFirewallCommands, RefusesCommandsLongerThanWindowsTakes) {
  const std::string name(20000, 'n');
  const std::string path = "C:\\" + std::string(20000, 'p') + ".exe";
  const test::ComposedCommands composed = ComposeFromTexts("0," + name + ",0," + path + ",,,0,,");
  // Looks for the stable end of the message only, so this test does not depend on the exact length
  // of the fixed text.
  EXPECT_NE(composed.refusal.find("Windows takes at most 32766"), std::string::npos)
      << composed.refusal;

  // The counterpart that must pass: 16,000 for the name, 16,007 for the path and 86 for the fixed
  // text make 32,093 characters.
  const std::string fits =
      "0," + std::string(16000, 'n') + ",0,C:\\" + std::string(16000, 'p') + ".exe,,,0,,";
  EXPECT_FALSE(ComposeFromTexts(fits).Refused());
}

// The longest command Windows takes, 32,766 characters (UTF-16 units in a
// UTF-8 call, bytes in an ANSI one), is composed; one more is refused. Each
// row's filler is brought to that length from a first composition, so the
// rows hold only what surrounds it: the old context's program path, a UTF-8
// command whose name is outside the Basic Multilingual Plane (two units for
// four bytes) and whose path is inside it (one unit for three), and the
// advanced firewall's add with a description or the newer clauses.
TEST(ComposeFirewallCommands, TakesTheLongestCommandWindowsTakesAndRefusesOneMore) {
  std::string utf8_name;
  for (int i = 0; i < 8000; ++i) utf8_name += "\xF0\x90\x90\x80";  // U+10400: 16,000 units
  std::string utf8_path = "C:\\";
  for (int i = 0; i < 10000; ++i) utf8_path += "服";  // 10,003 units
  struct LengthCase {
    const char* name;
    std::string before;  // the settings before the filler
    char filler;
    std::string after;
    std::size_t command;  // the longest one's index
    TextEncoding encoding;
  };
  const LengthCase cases[] = {
      {"old context, program path", "1,,0,C:", 'p', ",,,,,", 0, TextEncoding::kAnsi},
      {"UTF-8, counted in UTF-16 units", "0," + utf8_name + ",0," + utf8_path + ",,,2,", 'a', ",3",
       0, TextEncoding::kUtf8},
      {"advanced firewall, description", "0,Web,1,,80,0,0,,3,1,description=", 'd', "", 1,
       TextEncoding::kAnsi},
      {"advanced firewall, edge, interface type, action, local address",
       "0,Web,1,,80,2,0,,3,1,edge=yes,interfacetype=lan,action=block,localip=10.0.0.1,"
       "description=",
       '1', "", 1, TextEncoding::kAnsi},
      {"advanced firewall, ICMP, enable, local address",
       "0,Ping,1,,,,0,,3,1,\"icmp=v4:8,any\",enable=no,localip=10.0.0.1,description=", '1', "", 1,
       TextEncoding::kAnsi},
  };
  for (const LengthCase& row : cases) {
    SCOPED_TRACE(row.name);
    const bool utf8 = row.encoding == TextEncoding::kUtf8;
    const auto compose = [&row](std::size_t filler) {
      return ComposeFromTexts(row.before + std::string(filler, row.filler) + row.after, "",
                              kAllActiveProfiles, row.encoding);
    };
    const auto length = [utf8](const std::string& command) {
      return utf8 ? Utf16Length(command) : command.size();
    };
    const test::ComposedCommands first = compose(1);
    ASSERT_EQ(first.refusal, "");
    const std::size_t fits =
        1 + kMaxCommandLength - length(first.commands.at(row.command).command_line);
    const test::ComposedCommands longest = compose(fits);
    ASSERT_EQ(longest.refusal, "");
    EXPECT_EQ(length(longest.commands.at(row.command).command_line), 32766u);
    EXPECT_EQ(compose(fits + 1).refusal, std::string("the command would be 32767 ") +
                                             (utf8 ? "UTF-16 units" : "bytes") +
                                             " long; Windows takes at most 32766");
    if (!utf8) continue;
    // The same bytes in an ANSI call are counted as bytes.
    const std::string& bytes = longest.commands.at(row.command).command_line;
    EXPECT_EQ(bytes.size(), 32766u + 16000 + 20000);
    EXPECT_EQ(ComposeFromTexts(row.before + std::string(fits, row.filler) + row.after).refusal,
              "the command would be " + std::to_string(bytes.size()) +
                  " bytes long; Windows takes at most 32766");
  }
}

// One row for settings that can give several commands, whose order is part of the expectation.
struct AdvancedCase {
  const char* settings;
  const char* variables;
  std::vector<FirewallCommand> expected;  // the command and whether its exit code counts
};

// Marks a command whose exit code decides whether the change succeeded.
constexpr bool kCounts = true;
// Marks the deletes. netsh reports failure when a delete matches no rule, so counting that code
// would make the first add of a rule look failed.
constexpr bool kUnread = false;

TEST(ComposeFirewallCommands, ComposesTheAdvancedFirewallRules) {
  const std::string del = "netsh.exe advfirewall firewall delete rule ";
  const std::string add = "netsh.exe advfirewall firewall add rule ";
  const AdvancedCase cases[] = {
      // Program exception: the add replaces a rule of the same name and program.
      {"0,\"Acme Server\",0,$DIR$\\server.exe,,,0,,3,1",
       "DIR,\"C:\\Program Files\\Acme\\\"",
       {{del + "name=\"Acme Server\" dir=in program=\"C:\\Program Files\\Acme\\server.exe\"",
         kUnread},
        {add + "name=\"Acme Server\" dir=in action=allow"
               " program=\"C:\\Program Files\\Acme\\server.exe\" enable=yes profile=any"
               " remoteip=any",
         kCounts}}},
      {"1,\"Acme Server\",0,C:\\a.exe,,,,,,1",
       "",
       {{del + "name=\"Acme Server\" dir=in program=\"C:\\a.exe\"", kUnread}}},
      // A network path keeps its two leading backslashes.
      {"1,App,0,\\\\\\\\server\\\\share\\\\a.exe,,,,,,1",
       "",
       {{del + "name=\"App\" dir=in program=\"\\\\server\\share\\a.exe\"", kUnread}}},
      // Port exceptions, each protocol, each scope and profile code.
      {"0,Web,1,,8080,0,1,,1,1",
       "",
       {{del + "name=\"Web\" dir=in protocol=TCP localport=8080", kUnread},
        {add + "name=\"Web\" dir=in action=allow protocol=TCP localport=8080 enable=yes"
               " profile=domain remoteip=localsubnet",
         kCounts}}},
      {"0,$N$,1,,$P$,1,2,\"10.0.0.5,10.0.0.6\",2,1",
       "N,DNS,P,53",
       {{del + "name=\"DNS\" dir=in protocol=UDP localport=53", kUnread},
        {add + "name=\"DNS\" dir=in action=allow protocol=UDP localport=53 enable=yes"
               " profile=private remoteip=\"10.0.0.5,10.0.0.6\"",
         kCounts}}},
      // Protocol 2: TCP, then UDP; profile 3: any.
      {"0,Web,1,,80,2,0,,3,1",
       "",
       {{del + "name=\"Web\" dir=in protocol=TCP localport=80", kUnread},
        {add + "name=\"Web\" dir=in action=allow protocol=TCP localport=80 enable=yes"
               " profile=any remoteip=any",
         kCounts},
        {del + "name=\"Web\" dir=in protocol=UDP localport=80", kUnread},
        {add + "name=\"Web\" dir=in action=allow protocol=UDP localport=80 enable=yes"
               " profile=any remoteip=any",
         kCounts}}},
      {"1,Web,1,,80,2,,,,1",
       "",
       {{del + "name=\"Web\" dir=in protocol=TCP localport=80", kUnread},
        {del + "name=\"Web\" dir=in protocol=UDP localport=80", kUnread}}},
      // A delete carries neither scope nor profile, so neither is checked;
      // empty fields after the tenth are placeholders.
      {"1,Web,1,,80,0,2,\"x\"\"y\",\"bad\",1,,",
       "",
       {{del + "name=\"Web\" dir=in protocol=TCP localport=80", kUnread}}},
      // Names that only hold "all" are names.
      {"1,\"all x\",1,,80,0,,,,1",
       "",
       {{del + "name=\"all x\" dir=in protocol=TCP localport=80", kUnread}}},
      {"1,\"a ll\",1,,80,0,,,,1",
       "",
       {{del + "name=\"a ll\" dir=in protocol=TCP localport=80", kUnread}}},
      // Names that only start like "all" are names.
      {"1,Allow,1,,80,0,,,,1",
       "",
       {{del + "name=\"Allow\" dir=in protocol=TCP localport=80", kUnread}}},
      // An Interface other than exactly "1" keeps the netsh firewall command.
      {"1,,1,,53,1,0,,3,0",
       "",
       {{"netsh.exe firewall delete portopening protocol = UDP port = 53 profile = ALL", kUnread}}},
      {"1,,1,,53,1,0,,3,\" 1\"",
       "",
       {{"netsh.exe firewall delete portopening protocol = UDP port = 53 profile = ALL", kUnread}}},
      {"0,Web,1,,80,0,0,,0,",
       "",
       {{"netsh.exe firewall add portopening protocol = TCP port = 80 name = \"Web\""
         " scope = ALL profile = CURRENT",
         kCounts}}},
  };
  for (const AdvancedCase& row : cases) {
    SCOPED_TRACE(row.settings);
    const test::ComposedCommands composed = ComposeFromTexts(row.settings, row.variables);
    EXPECT_EQ(composed.refusal, "");
    EXPECT_EQ(composed.commands, row.expected);
  }
}

// Profile code 0 has no fixed word in the advanced syntax, so the composer writes the active
// profile list it is given. The older syntax writes CURRENT for the same code.
TEST(ComposeFirewallCommands, CurrentProfilesAreTheActiveOnes) {
  const std::pair<const char*, const char*> cases[] = {
      {"domain", "domain"}, {"domain,public", "domain,public"}, {"private", "private"}};
  for (const auto& [active, expected] : cases) {
    SCOPED_TRACE(active);
    const test::ComposedCommands composed = ComposeFromTexts("0,Web,1,,80,0,0,,0,1", "", active);
    // Guards the index below: element 0 is the delete, which carries no profile, and element 1 is
    // the add.
    ASSERT_EQ(composed.commands.size(), 2u);
    EXPECT_EQ(composed.commands[1].command_line,
              std::string("netsh.exe advfirewall firewall add rule name=\"Web\" dir=in"
                          " action=allow protocol=TCP localport=80 enable=yes profile=") +
                  expected + " remoteip=any");
  }
}

TEST(ComposeFirewallCommands, RefusesAdvancedFirewallSettingsThatWouldReachOtherRules) {
  const RefusalCase cases[] = {
      {"1,,1,,80,0,,,,1", "", RefusalKind::kNameEmpty, kRuleName},
      {"1,,0,C:\\a.exe,,,,,,1", "", RefusalKind::kNameEmpty, kRuleName},
      {"0,$N$,0,C:\\a.exe,,,0,,3,1", "N,\"\"", RefusalKind::kNameEmpty, kRuleName},
      {"1,all,1,,80,0,,,,1", "", RefusalKind::kNameAll, kRuleName},
      {"0,ALL,1,,80,0,0,,3,1", "", RefusalKind::kNameAll, kRuleName},
      {"1,$N$,0,C:\\a.exe,,,,,,1", "N,All", RefusalKind::kNameAll, kRuleName},
      // netsh takes blanks around the word, and any case, for every rule too.
      {"1,\" all\",1,,80,0,,,,1", "", RefusalKind::kNameAll, kRuleName},
      {"1,\"all \",0,C:\\a.exe,,,,,,1", "", RefusalKind::kNameAll, kRuleName},
      {"0,\"  aLL  \",1,,80,0,0,,3,1", "", RefusalKind::kNameAll, kRuleName},
      {"1,$N$,1,,80,0,,,,1", "N,\" All\"", RefusalKind::kNameAll, kRuleName},
      {"1,$A$$B$,1,,80,0,,,,1", "A,\" a\",B,ll", RefusalKind::kNameAll, kRuleName},
      {"0,Web,1,,80,0,2,$NONE$,3,1", "NONE,\"\"", RefusalKind::kAddressListEmpty, kAddresses},
      // The checks of the netsh firewall command hold here too.
      {"1,\"a\"\" b\",1,,80,0,,,,1", "", RefusalKind::kHoldsDoubleQuote, kRuleName},
      {"1,Web\\,1,,80,0,,,,1", "", RefusalKind::kEndsInBackslash, kRuleName},
      {"1,Web,0,C:\\dir\\,,,,,,1", "", RefusalKind::kEndsInBackslash, kProgramPath},
      {"0,Web,1,,65536,0,0,,3,1", "", RefusalKind::kPortOutOfRange, kPort},
      {"1,Web,1,,\"80 x\",0,,,,1", "", RefusalKind::kPortNotDecimal, kPort},
      {"0,Web,1,,80,0,2,\"1.2.3.4\"\" x\",3,1", "", RefusalKind::kHoldsDoubleQuote, kAddresses},
      {"0,Web,1,,80,0,2,\"1.2.3.4\x01\",3,1", "", RefusalKind::kHoldsControlCharacter, kAddresses},
      {"0,Web,1,,80,0,2,\"1.2.3.4\x7f\",3,1", "", RefusalKind::kHoldsControlCharacter, kAddresses},
      {"1,\"W\x7f"
       "eb\",1,,80,0,,,,1",
       "", RefusalKind::kHoldsControlCharacter, kRuleName},
      {"1,$N$,1,,80,0,,,,1", "N,$N$x", RefusalKind::kExpansionLoops, kRuleName},
      {"1,Web,1,,53,1,0,1", "", RefusalKind::kTooFewFields, kAction},
  };
  for (const RefusalCase& row : cases) ExpectRefused(row);
  // The netsh firewall context keeps its own rules: a delete needs no name.
  EXPECT_FALSE(ComposeFromTexts("1,,1,,80,0,,,,0").Refused());
}

// "domain,private,public" has 21 characters and "any" has 3, so switching to the full active list
// lengthens the add by 18, more than the 10 left free. "domain" adds only 3 and still fits.
TEST(ComposeFirewallCommands, ChecksCurrentProfilesAtTheLongestList) {
  // A name that leaves the add exactly 10 bytes short of the limit with
  // profile=any: every fixed list fits, the longest active list would not.
  const auto add_length = [](const std::string& settings) {
    // Index 1 is the add; the delete before it is shorter and has no profile clause.
    return ComposeFromTexts(settings).commands.at(1).command_line.size();
  };
  // Ends just before the profile field, so that "3,1" asks for any profile and "0,1" for the
  // current ones with everything else unchanged.
  const std::string tail = ",0,C:\\a.exe,,,0,,";
  const std::size_t base = add_length("0,n" + tail + "3,1");
  // The measured command already holds one "n", hence the 1. With a base of 123 characters the
  // name becomes 1 + 32766 - 10 - 123 = 32634 long.
  const std::string name(1 + kMaxCommandLength - 10 - base, 'n');
  // Confirms the arithmetic before the refusal below relies on it.
  EXPECT_EQ(add_length("0," + name + tail + "3,1"), kMaxCommandLength - 10);
  const test::ComposedCommands current = ComposeFromTexts("0," + name + tail + "0,1");
  EXPECT_NE(current.refusal.find("Windows takes at most"), std::string::npos) << current.refusal;
  // The same settings pass with a short active list, which shows that the refusal depends on the
  // list supplied and not on the name alone.
  EXPECT_FALSE(ComposeFromTexts("0," + name + tail + "0,1", "", "domain").Refused());
}

TEST(ActiveProfileList, NamesTheActiveProfilesInOrder) {
  const std::pair<std::uint32_t, const char*> cases[] = {
      {0x0, ""},
      {0x1, "domain"},
      {0x2, "private"},
      {0x4, "public"},
      {0x3, "domain,private"},
      {0x5, "domain,public"},
      {0x6, "private,public"},
      {0x7, "domain,private,public"},
      {0x7fffffff, "domain,private,public"},
      {0x8, ""},
  };
  for (const auto& [types, expected] : cases) {
    SCOPED_TRACE(types);
    EXPECT_EQ(ActiveProfileList(types), expected);
  }
  // The platform's bits name the same profiles, and all three are the
  // longest list a reading gives.
  EXPECT_EQ(ActiveProfileList(kDomainProfile), "domain");
  EXPECT_EQ(ActiveProfileList(kPrivateProfile), "private");
  EXPECT_EQ(ActiveProfileList(kPublicProfile), "public");
  EXPECT_EQ(ActiveProfileList(kAllProfiles), kAllActiveProfiles);
}

// The Interface 2 rules' profiles: the bits of a list's words, in any order
// and letter case, and nothing for a text the checks would refuse.
TEST(ProfileListBits, GivesTheBitsOfTheProfilesAListNames) {
  const std::pair<const char*, std::uint32_t> cases[] = {
      {"domain", 0x1},
      {"private,public", 0x6},
      {"Public,DOMAIN", 0x5},
      {"public,private,domain", 0x7},
      {"", 0x0},
      {"domain,domain", 0x0},
      {"domain,any", 0x0},
      {"domain,", 0x0},
  };
  for (const auto& [list, expected] : cases) {
    SCOPED_TRACE(list);
    EXPECT_EQ(ProfileListBits(list), expected);
  }
  for (std::uint32_t types = 1; types <= kAllProfiles; ++types) {
    SCOPED_TRACE(types);
    EXPECT_EQ(ProfileListBits(ActiveProfileList(types)), types);
  }
}

// Reads from the left and turns each pair into one backslash without looking at the result again.
// Three give two, a pair and a single one, and four give two rather than one. A lone backslash
// stays.
TEST(FoldBackslashes, FoldsPairsOnceFromTheLeft) {
  // Two leading backslashes fold to one here, so the exception for network paths is not part of
  // this function but of how the program path is composed.
  const std::pair<const char*, const char*> cases[] = {
      {"", ""},           {"\\", "\\"},         {"\\\\", "\\"},
      {"\\\\\\", "\\\\"}, {"\\\\\\\\", "\\\\"}, {"a\\\\b\\c", "a\\b\\c"},
  };
  for (const auto& [text, expected] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(FoldBackslashes(text, TextEncoding::kAnsi), expected);
  }
}

}  // namespace
}  // namespace corvane
