#include "settings/settings_warnings.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "commands/compose_firewall_commands.h"
#include "lists/comma_text.h"
#include "report/nsis_words.h"
#include "report/refusal_words.h"
#include "report/warning_words.h"
#include "settings/firewall_settings.h"
#include "settings/setting_codes.h"
#include "test_support.h"

namespace corvane {
namespace {

using Texts = std::vector<std::string>;

// The warnings for settings that must be accepted.
Texts WarningsFor(const std::string& settings_text, const std::string& variables_text = "") {
  const StringList settings = ReadCommaText(settings_text.c_str(), TextEncoding::kAnsi);
  const StringList variables = ReadCommaText(variables_text.c_str(), TextEncoding::kAnsi);
  const VariableIndex index(variables, TextEncoding::kAnsi);
  // Filled by ComposeFirewallCommands and read by SettingsWarnings, so composing has to come
  // first.
  CheckedFields fields;
  const FirewallCommands composed =
      ComposeFirewallCommands(settings, index, kAllActiveProfiles, &fields);
  // A refused row would make its warnings meaningless, so it fails here with the refusal's own
  // words. value_or supplies an empty refusal so that the message can be built in either case.
  EXPECT_FALSE(composed.Refused()) << RefusalText(composed.refusal.value_or(Refusal{}));
  return SettingsWarnings(settings, fields, index);
}

const std::string kCustomScopeWithoutAddresses =
    " is a custom scope, but Addresses is empty; taken as any remote address, with no address "
    "clause (write Scope 0 for ALL, or give Addresses a list such as \"10.0.0.5,10.0.0.6\")";
const std::string kIgnoredExtra =
    " is ignored: fields after the tenth are options, read only with Interface 1 or 2 "
    "(write Interface 1 or 2 to use them; an empty field, such as a trailing comma, stays "
    "harmless)";
const std::string kNotAnAddress =
    ", which is no address, range or keyword; taken as written, though netsh may refuse the add "
    "(write IPv4 or IPv6 addresses, each with an optional /PREFIX or, for IPv4, /MASK, ranges "
    "such as \"10.0.0.1-10.0.0.9\", or localsubnet, dns, dhcp, wins or defaultgateway, "
    "separated by commas without blanks)";
const std::string kEveryAddress =
    ", whose /0 takes every address of its family; taken as written (";
// Follows the reference as it was written, so $Ver_2$ keeps its capitals although names match
// regardless of case.
const std::string kUnknownReference =
    ", which names no variable handed over; it stays as written (hand that variable over, or "
    "check the name's spelling)";
// Also used for near misses: C:app.exe has a drive but no backslash after it, and
// %ProgramFiles%app.exe has none after the closing percent sign.
const std::string kNotAFullPath =
    " is not a full path; taken as written, though the firewall matches a program by its full "
    "path (start it with X:\\, \\\\server\\, \\\\?\\ or %NAME%\\, e.g. $INSTALLDIR$\\app.exe with "
    "INSTALLDIR handed over)";
// Serves two beginnings: the name field left empty, and a name such as $NAME$ that only becomes
// empty when it is expanded.
const std::string kEmptyName =
    "; the exception is added with an empty name (give it one, such as \"Acme Server\", for the "
    "firewall's list to show)";
// Applies to an add that is inbound by default as well as to one that says DIR=IN.
const std::string kInboundRemotePort =
    " on an inbound rule is the connecting client's port, which is usually random; taken as "
    "written (the port this rule opens goes in Port; for a rule that reaches a server's port, add "
    "dir=out)";

struct WarningCase {
  const char* settings;
  const char* variables;
  // In the order they are given, which for several warnings follows the order of the fields.
  Texts warnings;
};

TEST(SettingsWarnings, NameEachAcceptedMistake) {
  const WarningCase cases[] = {
      // A port list left unquoted shifts every field after Port.
      {"0,Web,1,,80,443,0,0,,3,1",
       "",
       {"Protocol \"443\" is not a protocol code; taken as ALL (write 0 TCP, 1 UDP, 2 ALL; an "
        "unquoted list shifts the fields after it: quote it, \"80,443\")",
        "Profile \"\" is not a profile code; taken as ALL (write 0 CURRENT, 1 DOMAIN, 2 "
        "STANDARD, 3 ALL)",
        "Interface \"3\" is not an interface code; taken as netsh firewall (write 0 netsh "
        "firewall, 1 advanced firewall, 2 the firewall's API)",
        "field 10 \"1\"" + kIgnoredExtra}},
      // An address list left unquoted spills into Profile.
      {"0,Web,1,,80,0,2,10.0.0.5,10.0.0.6",
       "",
       {"Profile \"10.0.0.6\" is not a profile code; taken as ALL (write 0 CURRENT, 1 DOMAIN, 2 "
        "STANDARD, 3 ALL; an unquoted list shifts the fields after it: quote it, "
        "\"10.0.0.5,10.0.0.6\")"}},
      {"add,Web,1,,80,0,0,,3",
       "",
       {"Action \"add\" is not an action code; taken as delete (write 0 add, 1 delete)"}},
      {"1,,port,,80,0,0,,3",
       "",
       {"RuleKind \"port\" is not a rule kind code; taken as port exception (write 0 program "
        "exception, 1 port exception)"}},
      {"0,Web,1,,80,tcp,0,,3",
       "",
       {"Protocol \"tcp\" is not a protocol code; taken as ALL (write 0 TCP, 1 UDP, 2 ALL)"}},
      // An empty Protocol is no spilled port: no hint to quote a list.
      {"0,Web,1,,80,,0,,3",
       "",
       {"Protocol \"\" is not a protocol code; taken as ALL (write 0 TCP, 1 UDP, 2 ALL)"}},
      {"0,Web,1,,80,0,\" 0\",,3",
       "",
       {"Scope \" 0\" is not a scope code; taken as CUSTOM (write 0 ALL, 1 SUBNET, 2 CUSTOM)",
        "Scope \" 0\"" + kCustomScopeWithoutAddresses}},
      {"0,Web,1,,80,0,5,10.0.0.5,3",
       "",
       {"Scope \"5\" is not a scope code; taken as CUSTOM (write 0 ALL, 1 SUBNET, 2 CUSTOM)"}},
      {"1,,1,,80,0,0,,00",
       "",
       {"Profile \"00\" is not a profile code; taken as ALL (write 0 CURRENT, 1 DOMAIN, 2 "
        "STANDARD, 3 ALL)"}},
      {"1,,1,,80,0,0,,3,yes",
       "",
       {"Interface \"yes\" is not an interface code; taken as netsh firewall (write 0 netsh "
        "firewall, 1 advanced firewall, 2 the firewall's API)"}},
      // Fields after the tenth are read only with the advanced firewall (one
      // holding "=" is refused as an option without it).
      {"0,Web,1,,80,0,0,,3,0,out,,\"description x\"",
       "",
       {"field 10 \"out\"" + kIgnoredExtra, "field 12 \"description x\"" + kIgnoredExtra}},
      // A lone dollar sign before a reference leaves it a reference, and a
      // doubled one names no variable, so the reference after it is named.
      {"0,\"Cost $5 $ITEM$\",1,,80,0,0,,3",
       "",
       {"RuleName \"Cost $5 $ITEM$\" holds \"$ITEM$\"" + kUnknownReference}},
      {"0,App,0,$$INSTDIR$\\app.exe,,,0,,3",
       "",
       {"ProgramPath \"$$INSTDIR$\\app.exe\" holds \"$INSTDIR$\"" + kUnknownReference}},
      {"0,\"Acme App\",0,$INSTDIR$\\app.exe,,,0,,3",
       "INSTALLDIR,C:\\Acme",
       {"ProgramPath \"$INSTDIR$\\app.exe\" holds \"$INSTDIR$\"" + kUnknownReference}},
      // Names match regardless of case; the first unknown one is named.
      {"0,\"$app$ $Ver_2$\",1,,$port$,0,2,\"$NET$,$lan$\",3",
       "APP,Acme,PORT,80,NET,10.0.0.0/8",
       {"RuleName \"Acme $Ver_2$\" holds \"$Ver_2$\"" + kUnknownReference,
        "Addresses \"10.0.0.0/8,$lan$\" holds \"$lan$\"" + kUnknownReference}},
      {"0,Web,1,,80,0,0,,3,1,\"description=For $WHO$\",service=$SVC$",
       "SVC,Acme",
       {"Option description \"For $WHO$\" holds \"$WHO$\"" + kUnknownReference}},
      {"0,Web,1,,80,0,0,,3,1,service=$LAN$,edge=yes",
       "",
       {"Option service \"$LAN$\" holds"
        " \"$LAN$\"" +
        kUnknownReference}},
      {"0,Web,1,,80,0,2,,3", "", {"Scope \"2\"" + kCustomScopeWithoutAddresses}},
      // Address items the advanced firewall refuses, passed on as written.
      {"0,Web,1,,80,0,2,\"10.0.0.5;10.0.0.6\",3",
       "",
       {"Addresses \"10.0.0.5;10.0.0.6\" holds item 1, \"10.0.0.5;10.0.0.6\"" + kNotAnAddress}},
      {"0,Web,1,,80,0,2,$A$,3,0",
       "A,\"10.0.0.5,local subnet\"",
       {"Addresses \"10.0.0.5,local subnet\" holds item 2, \"local subnet\"" + kNotAnAddress}},
      {"0,Web,1,,80,0,2,\"10.0.0.5,\",3",
       "",
       {"Addresses \"10.0.0.5,\" holds item 2, \"\"" + kNotAnAddress}},
      {"0,Web,1,,80,0,0,,3,1,remoteport=443",
       "",
       {"Option remoteport \"443\"" + kInboundRemotePort}},
      {"0,Web,1,,80,0,0,,3,1,DIR=IN,remoteport=1000-2000",
       "",
       {"Option remoteport \"1000-2000\"" + kInboundRemotePort}},
      // A /0 item takes every address of its family, in either context and
      // either list; the first one is named.
      {"0,Web,1,,80,0,2,\"10.0.0.5,0.0.0.0/0,::/0\",3,1",
       "",
       {"Addresses \"10.0.0.5,0.0.0.0/0,::/0\" holds item 2, \"0.0.0.0/0\"" + kEveryAddress +
        "write Scope 0 if that is meant)"}},
      {"0,Web,1,,80,0,2,::/0,3,2",
       "",
       {"Addresses \"::/0\" holds item 1, \"::/0\"" + kEveryAddress +
        "write Scope 0 if that is meant)"}},
      {"0,Web,1,,80,0,2,10.0.0.0/0.0.0.0,3",
       "",
       {"Addresses \"10.0.0.0/0.0.0.0\" holds item 1, \"10.0.0.0/0.0.0.0\"" + kEveryAddress +
        "write Scope 0 if that is meant)"}},
      {"0,Web,1,,80,0,0,,3,1,localip=$L$",
       "L,10.1.0.0/0",
       {"Option localip \"10.1.0.0/0\" holds item 1, \"10.1.0.0/0\"" + kEveryAddress +
        "leave localip out if that is meant)"}},
      {"0,App,0,app.exe,,,0,,3", "", {"ProgramPath \"app.exe\"" + kNotAFullPath}},
      {"1,,0,bin\\app.exe,,,0,,3", "", {"ProgramPath \"bin\\app.exe\"" + kNotAFullPath}},
      {"0,App,0,C:app.exe,,,0,,3,1", "", {"ProgramPath \"C:app.exe\"" + kNotAFullPath}},
      {"0,App,0,\\\\\\app.exe,,,0,,3", "", {"ProgramPath \"\\\\app.exe\"" + kNotAFullPath}},
      {"0,App,0,%%\\app.exe,,,0,,3", "", {"ProgramPath \"%%\\app.exe\"" + kNotAFullPath}},
      {"0,App,0,%ProgramFiles%app.exe,,,0,,3",
       "",
       {"ProgramPath \"%ProgramFiles%app.exe\"" + kNotAFullPath}},
      {"0,,0,C:\\app.exe,,,0,,3", "", {"RuleName is empty" + kEmptyName}},
      {"0,$NAME$,1,,80,0,0,,3",
       "NAME,",
       {"RuleName \"$NAME$\" expands to an empty text" + kEmptyName}},
  };
  for (const WarningCase& row : cases) {
    SCOPED_TRACE(row.settings);
    EXPECT_EQ(WarningsFor(row.settings, row.variables), row.warnings);
  }
}

TEST(SettingsWarnings, LeaveWhatIsMeantAlone) {
  const WarningCase cases[] = {
      // What the README shows.
      {"1,,1,,53,1,0,,3", "", {}},
      {"0,\"Acme Server\",0,$INSTALLDIR$\\server.exe,,,1,,3",
       "INSTALLDIR,\"C:\\Program Files\\Acme\\\"",
       {}},
      {"0,\"Acme Web\",1,,$PORT$,0,2,\"10.0.0.5,10.0.0.6\",1", "PORT,8443", {}},
      {"0,Web,1,,80,0,2,\"LocalSubnet,10.0.0.0/255.0.0.0,fe80::/64\",1", "", {}},
      {"0,\"Acme Web\",1,,$PORT$,0,2,\"10.0.0.5,10.0.0.6\",1,1", "PORT,8443", {}},
      {"0,Web,1,,80,0,0,,0", "", {}},
      {"1,,0,$SHARE$\\tool.exe,,,,,1", "SHARE,\\\\server\\apps", {}},
      {"0,\"Acme Server\",0,C:\\Acme\\server.exe,,,1,,3,1", "", {}},
      {"1,\"Acme Server\",0,C:\\Acme\\server.exe,,,,,,1", "", {}},
      {"0,Web,1,,8443,0,2,\"10.0.0.5,10.0.0.6\",2,1", "", {}},
      {"0,DNS,1,,53,2,0,,0,1", "", {}},
      {"1,DNS,1,,53,2,,,,1", "", {}},
      {"0,\"Acme Sync\",1,,\"5000-5010,6000\",2,0,,3,1,\"description=Acme file sync\"", "", {}},
      {"0,\"Acme Update\",1,,any,0,0,,3,1,dir=out,remoteport=443", "", {}},
      {"0,\"Acme Agent\",0,C:\\Windows\\System32\\svchost.exe,,,1,,3,1,service=AcmeAgent", "", {}},
      {"1,\"Acme Update\",1,,any,0,,,,1,DIR=Out,remoteport=443", "", {}},
      {"0,\"Acme Server\",0,$INSTALLDIR$\\acme-server.exe,,,1,,3,1", "INSTALLDIR,C:\\Acme", {}},
      {"0,\"Acme P2P\",1,,\"6881-6889\",2,0,,3,1,edge=yes,\"description=Acme peer link\"", "", {}},
      {"0,\"Acme Tool\",0,C:\\Acme\\tool.exe,,,0,,3,1,dir=out,action=block", "", {}},
      {"0,\"Acme Remote\",1,,5900,0,1,,2,1,enable=no,interfacetype=lan,localip=192.168.1.10",
       "",
       {}},
      {"0,\"Acme Server\",0,C:\\Acme\\server.exe,8080,0,0,,3,1", "", {}},
      {"0,Web,1,,8443,0,1,,\"public,Private\",1", "", {}},
      {"0,\"Acme Server\",0,C:\\Acme\\server.exe,8080,0,0,,\"private,public\",1", "", {}},
      // Prefixes and masks short of /0; a delete reads no address at all.
      {"0,Web,1,,80,0,2,\"10.0.0.0/1,::/1,10.0.0.0/128.0.0.0\",3", "", {}},
      {"1,Web,1,,80,0,2,0.0.0.0/0,3,1,localip=::/0", "", {}},
      // Fields the commands do not carry are not read, so not warned of.
      {"1,,1,$X$,80,0,junk,,3", "", {}},
      {"0,App,0,C:\\app.exe,$X$,junk,0,$Y$,3", "", {}},
      {"1,Web,1,,80,0,9,,junk,1,remoteport=443", "", {}},
      // A trailing comma or an empty placeholder is harmless.
      {"0,Web,1,,80,0,0,,3,0,", "", {}},
      // An empty tenth field is no tenth field.
      {"0,Web,1,,80,0,0,,3,", "", {}},
      {"0,Web,1,,80,0,0,,3,1,,", "", {}},
      // Every full path form.
      {"0,App,0,c:\\app.exe,,,0,,3", "", {}},
      {"0,App,0,\\\\server\\share\\app.exe,,,0,,3", "", {}},
      {"0,App,0,\\\\?\\C:\\app.exe,,,0,,3", "", {}},
      {"0,App,0,%ProgramFiles%\\Acme\\app.exe,,,0,,3,1", "", {}},
      // An outbound rule names the server's port; a dollar sign that is no
      // reference, or an empty name, is no mistake.
      {"0,Web,1,,any,0,0,,3,1,dir=out,remoteport=443", "", {}},
      {"0,\"Cost $5 $ 6\",0,\"C:\\$WIN $x-y$\\a.exe\",,,0,,3", "", {}},
      {"0,\"$$\",1,,80,0,0,,3", ",Web", {}},
      // A handed-over variable whose value is its own reference leaves it.
      {"0,$app$,1,,80,0,0,,3", "APP,$App$", {}},
      // An ICMP rule leaves Port and Protocol empty, as it must.
      {"0,\"Acme Ping\",1,,,,1,,3,1,\"icmp=v4:8,any\"", "", {}},
      {"1,\"Acme Ping\",1,,,,,,,1,icmp=v6", "", {}},
  };
  for (const WarningCase& row : cases) {
    SCOPED_TRACE(row.settings);
    EXPECT_EQ(WarningsFor(row.settings, row.variables), row.warnings);
  }
}

// In the old firewall context a code that is not documented is taken as the
// table says: the commands are those of the documented code with that
// meaning, and the warning says so. (The advanced firewall refuses it.)
TEST(SettingsWarnings, TakeAnUnknownCodeAsTheReaderDoes) {
  struct CodeRow {
    std::size_t field;
    const char* base;  // settings with the field's text as %
    // The documented code whose meaning the table also gives to unknown texts, such as 1 (delete)
    // for Action.
    const char* documented_for_otherwise;
  };
  // Each base is complete for any code put in. The RuleKind row has both a program and a port, so
  // either kind finds what it needs, and the Scope row has an address, so that CUSTOM does not
  // bring a second warning about empty addresses.
  const CodeRow rows[] = {
      {kAction, "%,Web,1,,80,0,0,,3", "1"},   {kRuleKind, "0,Web,%,C:\\a.exe,80,0,0,,3", "1"},
      {kProtocol, "0,Web,1,,80,%,0,,3", "2"}, {kScope, "0,Web,1,,80,0,%,10.0.0.1,3", "2"},
      {kProfile, "0,Web,1,,80,0,0,,%", "3"},  {kInterface, "0,Web,1,,80,0,0,,3,%", "0"},
  };
  for (const CodeRow& row : rows) {
    // False asks for the codes of the old firewall context. The table is used without a null
    // check, so a row may only name a field that has codes.
    const CodeTable& table = *CodeTableOf(row.field, false);
    const auto with = [&](std::string_view code) {
      std::string settings = row.base;
      // Replaces the first percent sign only, so a base must hold no other one before it.
      settings.replace(settings.find('%'), 1, code);
      return settings;
    };
    for (const FieldCode& documented : table.documented) {
      SCOPED_TRACE(with(documented.code));
      // Each documented code must pass without a warning, or the warnings below could come from
      // the base itself.
      EXPECT_EQ(WarningsFor(with(documented.code)), Texts{});
    }
    // Looks up the table entry for the row's code. The lambda runs at once so that the result can
    // be bound to a const reference.
    const FieldCode& meant = [&]() -> const FieldCode& {
      for (const FieldCode& documented : table.documented) {
        if (documented.code == row.documented_for_otherwise) return documented;
      }
      // A reference has to be returned in any case, so a code that is missing from the table is
      // recorded as a failure and the first entry stands in.
      ADD_FAILURE() << "no code " << row.documented_for_otherwise;
      return table.documented.front();
    }();
    // Ties the row to the table: if the default meaning is changed there, the row's code has to
    // change with it.
    EXPECT_EQ(meant.meaning, table.otherwise);
    // Codes are compared as text and not as numbers: a leading zero or a blank kept by quotes
    // makes 1 an unknown code. In the settings the third one reads " 1" with its quotes, since an
    // unquoted blank would be trimmed.
    for (const char* unknown : {"7", "x", "\" 1\"", "01"}) {
      SCOPED_TRACE(with(unknown));
      const Texts warnings = WarningsFor(with(unknown));
      // Must stop here when there is no warning, because front() on an empty list is undefined.
      ASSERT_FALSE(warnings.empty());
      // A search backwards from position 0 can match only at the start, so this asks that the
      // warning begins with the field's name.
      EXPECT_EQ(warnings.front().rfind(std::string(FieldName(row.field)) + " ", 0), 0u);
      // The opening bracket after the meaning makes sure that the whole meaning was matched and
      // not just the beginning of a longer one.
      EXPECT_NE(warnings.front().find("; taken as " + std::string(table.otherwise) + " ("),
                std::string::npos);
      // The warning's claim is checked against the result: for Action, "x" must compose the same
      // delete command as "1".
      EXPECT_EQ(test::CommandLines(test::ComposeFromTexts(with(unknown))),
                test::CommandLines(test::ComposeFromTexts(with(meant.code))));
    }
  }
}

// Every warning kind in an NSIS call's words names switches: never a field,
// a code, nor the engine's variables, which an NSIS script never wrote.
TEST(SettingsWarnings, NameAnNsisCallsSwitchesNeverAField) {
  for (std::size_t kind = 0; kind < kWarningKindCount; ++kind) {
    for (const std::optional<OptionKey> option :
         {std::optional<OptionKey>(), std::optional<OptionKey>(OptionKey::kRemotePort)}) {
      for (std::size_t field = 0; field <= kKnownFieldCount; ++field) {
        SettingsWarning warning;
        warning.kind = static_cast<WarningKind>(kind);
        warning.field = field;
        warning.option = option;
        warning.value = "v";
        warning.part = "p";
        warning.note = "1";
        const std::string text = NsisWarningText(warning);
        SCOPED_TRACE(text);
        EXPECT_NE(WarningText(warning), text);
        for (const std::string_view engine_word :
             {"field ", "Interface", "RuleKind", "Option ", "(write 0", "$INSTALLDIR$",
              "hand that variable over", "{", "}"}) {
          EXPECT_EQ(text.find(engine_word), std::string::npos) << engine_word;
        }
      }
    }
  }
}

}  // namespace
}  // namespace corvane
