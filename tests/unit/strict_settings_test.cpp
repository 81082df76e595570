// The advanced firewall's settings take only their documented forms: a
// mistake is refused, never installed as another rule. The old firewall
// context keeps its defaults, but refuses options without Interface 1.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "commands/compose_firewall_commands.h"
#include "settings/firewall_settings.h"
#include "settings/setting_codes.h"
#include "test_support.h"

namespace corvane {
namespace {

using test::CommandLines;
using test::ComposeFromTexts;
using Lines = std::vector<std::string>;

// The common beginnings of the two commands; the rows add the name and the clauses that follow.
const std::string kDelete = "netsh.exe advfirewall firewall delete rule ";
const std::string kAdd = "netsh.exe advfirewall firewall add rule ";
// The helpers below run each row in both encodings, and both must give the same outcome.
constexpr TextEncoding kEncodings[] = {TextEncoding::kAnsi, TextEncoding::kUtf8};

// A refusal as its record has it: the words are the wording table's.
struct Refused {
  const char* settings;
  const char* variables;
  RefusalKind kind;
  // Counted from zero: Interface, the tenth field, is 9, so the first option after it is 10.
  std::size_t field;
  std::string part = {};                         // the part at fault
  std::optional<std::string> shifted_from = {};  // the field a list spilled from
};

// Composes the row in each encoding and compares the refusal's record part by part. A row that
// leaves out the part or shifted_from expects them empty, so a detail that is reported
// unexpectedly fails too.
void ExpectRefusedWith(const Refused& row) {
  for (const TextEncoding encoding : kEncodings) {
    SCOPED_TRACE(std::string(row.settings) + (encoding == TextEncoding::kUtf8 ? " (UTF-8)" : ""));
    const test::ComposedCommands composed =
        ComposeFromTexts(row.settings, row.variables, kAllActiveProfiles, encoding);
    // Needed before the record is read below. ASSERT leaves only this helper, so the caller's
    // other rows still run.
    ASSERT_TRUE(composed.record.has_value());
    EXPECT_EQ(composed.record->kind, row.kind) << composed.refusal;
    EXPECT_EQ(composed.record->field, row.field) << composed.refusal;
    EXPECT_EQ(composed.record->part, row.part) << composed.refusal;
    EXPECT_EQ(composed.record->shifted_from, row.shifted_from) << composed.refusal;
    // A refusal must leave no commands at all, not even those composed before the fault was found.
    EXPECT_TRUE(composed.commands.empty());
  }
}

// Settings that must be accepted, with the full command lines in the order they run.
struct Composed {
  const char* settings;
  Lines commands;
};

void ExpectComposed(const Composed& row) {
  for (const TextEncoding encoding : kEncodings) {
    SCOPED_TRACE(std::string(row.settings) + (encoding == TextEncoding::kUtf8 ? " (UTF-8)" : ""));
    // The active profiles are given as "domain" alone, so a profile=any in the expected lines
    // cannot have come from them.
    const test::ComposedCommands composed = ComposeFromTexts(row.settings, "", "domain", encoding);
    EXPECT_EQ(composed.refusal, "");
    EXPECT_EQ(CommandLines(composed), row.commands);
  }
}

TEST(OptionsWithoutInterfaceOne, AreRefusedWhereverTheyStand) {
  const Refused cases[] = {
      // The tenth field forgotten: the options slide into Interface.
      {"0,Tool,0,C:\\tool.exe,,,0,,3,dir=out,action=block", "",
       RefusalKind::kInterfaceWrittenAsOption, kInterface},
      {"1,,1,,53,1,0,,3,0,dir=out", "", RefusalKind::kOptionWithoutInterface, 10},
      {"0,Web,1,,80,0,0,,3,,out,remoteport=443", "", RefusalKind::kOptionWithoutInterface, 11},
      {"0,Web,1,,80,0,0,,3,3,=", "", RefusalKind::kOptionWithoutInterface, 10},
      // group= is an option like any other there.
      {"0,Web,1,,80,0,0,,3,0,group=Acme", "", RefusalKind::kOptionWithoutInterface, 10},
      // Interface 2 reads options as Interface 1 does.
      {"0,Web,1,,80,0,0,,3,2,=", "", RefusalKind::kUnknownOption, 10},
      {"0,Web,1,,80,0,0,,3,\" 1\",\"description=a b\"", "", RefusalKind::kOptionWithoutInterface,
       10},
      // The fields before them are checked first.
      {"0,Web,1,,80x,0,0,,3,0,dir=out", "", RefusalKind::kPortNotDecimal, kPort},
  };
  for (const Refused& row : cases) ExpectRefusedWith(row);
}

// The refusal says which interfaces take the option: group= Interface 2
// alone, in any case of its key; the others 1 or 2.
TEST(OptionsWithoutInterfaceOne, SayWhichInterfacesTakeThem) {
  struct Row {
    const char* settings;
    const char* needs;
  };
  const Row rows[] = {
      {"0,Web,1,,80,0,0,,3,0,group=Acme", "group needs Interface 2"},
      {"0,Web,1,,80,0,0,,3,5,Group=Acme", "group needs Interface 2"},
      {"0,Web,1,,80,0,0,,3,GROUP=Acme", "group needs Interface 2 there"},
      {"0,Web,1,,80,0,0,,3,0,dir=out", "options need Interface 1 or 2"},
      {"0,Web,1,,80,0,0,,3,groups=Acme", "options need Interface 1 or 2 there"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.settings);
    const std::string refusal = ComposeFromTexts(row.settings).refusal;
    EXPECT_TRUE(refusal.ends_with(row.needs)) << refusal;
  }
}

TEST(OptionsWithoutInterfaceOne, LeaveOtherExtraFieldsUnread) {
  // None of the extra fields holds an equals sign, so they are ignored. Interface "01" is not the
  // code 1 either and leaves the old netsh firewall command in use.
  const Composed cases[] = {
      {"1,,1,,53,1,0,,3,0,out,\"x y\",",
       {"netsh.exe firewall delete portopening protocol = UDP"
        " port = 53 profile = ALL"}},
      {"1,,1,,53,1,0,,3,01",
       {"netsh.exe firewall delete portopening protocol = UDP port = 53"
        " profile = ALL"}},
      {"1,,1,,53,1,0,,3,",
       {"netsh.exe firewall delete portopening protocol = UDP port = 53"
        " profile = ALL"}},
  };
  for (const Composed& row : cases) ExpectComposed(row);
}

// Every code field the commands use, with each undocumented text a slip gives.
TEST(AdvancedFirewallCodes, AreRefusedUnlessDocumented) {
  struct CodeRow {
    std::size_t field;
    const char* base;  // settings with the field's text as %
    // Whether every documented code is accepted there (a custom scope needs
    // addresses that the others refuse).
    bool documented_accepted = true;
  };
  // Protocol is tried on adds and deletes of both rule kinds, as each of these uses it. The delete
  // rows leave Scope and Profile empty because a delete does not read them.
  const CodeRow rows[] = {
      {kAction, "%,Web,1,,80,0,0,,3,1"},
      {kRuleKind, "0,Web,%,C:\\a.exe,80,0,0,,3,1"},
      {kProtocol, "0,Web,1,,80,%,0,,3,1"},
      {kProtocol, "1,Web,1,,80,%,,,,1"},
      {kProtocol, "0,App,0,C:\\a.exe,80,%,0,,3,1"},
      {kProtocol, "1,App,0,C:\\a.exe,,%,,,,1"},
      {kScope, "0,Web,1,,80,0,%,,3,1", false},
      {kProfile, "0,Web,1,,80,0,0,,%,1"},
  };
  for (const CodeRow& row : rows) {
    const auto with = [&](std::string_view code) {
      std::string settings = row.base;
      settings.replace(settings.find('%'), 1, code);
      return settings;
    };
    // True asks for the codes of the advanced firewall. The table is used without a null check, so
    // a row may only name a field that has codes.
    for (const FieldCode& documented : CodeTableOf(row.field, true)->documented) {
      // Leaves the whole loop: the Scope row has no addresses, so code 2 would be refused there
      // for a reason other than the code.
      if (!row.documented_accepted) break;
      SCOPED_TRACE(with(documented.code));
      EXPECT_FALSE(ComposeFromTexts(with(documented.code)).Refused());
    }
    // $C$ stands for a variable that holds 1. Expanded it would be a documented code in each of
    // these fields, so its refusal shows that codes are taken as written.
    for (const char* unknown : {"7", "x", "\" 1\"", "01", "$C$", "add", "-1"}) {
      for (const TextEncoding encoding : kEncodings) {
        SCOPED_TRACE(with(unknown));
        const test::ComposedCommands composed =
            ComposeFromTexts(with(unknown), "C,1", kAllActiveProfiles, encoding);
        ASSERT_TRUE(composed.record.has_value());
        // The kind is not compared, because Profile takes word lists and reports its own kinds: 9
        // there is an unknown word, not kNotACode.
        EXPECT_EQ(composed.record->field, row.field) << composed.refusal;
        // The fault lies in one of the ten fields, so the record must not name an option.
        EXPECT_FALSE(composed.record->option.has_value());
        // The message begins with the field's name followed by the opening quote of the text at
        // fault.
        EXPECT_EQ(composed.refusal.rfind(std::string(FieldName(row.field)) + " \"", 0), 0u)
            << composed.refusal;
        // The message must also list the valid codes, which start at 0.
        EXPECT_NE(composed.refusal.find("(write 0 "), std::string::npos) << composed.refusal;
        EXPECT_TRUE(composed.commands.empty());
      }
    }
  }
}

TEST(AdvancedFirewallCodes, NameTheFieldAndWhatWentWrong) {
  // Empty as written and empty after expansion are told apart: scope 2 with no Addresses is a
  // fault of Scope, but with $NONE$ that expands to nothing it is a fault of Addresses. Likewise
  // $LAN$ under scope 1 is refused although it expands to nothing, since the field was filled in.
  // When 8443 follows an unquoted 8080, the fault is in Protocol and shifted_from names the Port
  // it spilled from.
  const Refused cases[] = {
      {"add,Web,1,,80,0,0,,3,1", "", RefusalKind::kNotACode, kAction},
      {"0,Web,,,80,0,0,,3,1", "", RefusalKind::kCodeEmpty, kRuleKind},
      // An unquoted port list shifts the fields after Port.
      {"0,Web,1,,8080,8443,0,,3,1", "", RefusalKind::kNotACode, kProtocol, "", "8080"},
      {"0,Web,1,,80,,0,,3,1", "", RefusalKind::kProtocolMissing, kProtocol},
      {"1,Web,1,,80,,,,,1", "", RefusalKind::kProtocolMissing, kProtocol},
      {"0,App,0,C:\\a.exe,8080,,0,,3,1", "", RefusalKind::kProtocolMissingForPorts, kProtocol,
       "8080"},
      // A code is never expanded, whatever the variables hold.
      {"0,Web,1,,80,$PROTO$,0,,3,1", "PROTO,0", RefusalKind::kNotACode, kProtocol},
      {"0,Web,1,,80,0,2,,3,1", "", RefusalKind::kCustomScopeWithoutAddresses, kScope},
      {"0,Web,1,,80,0,2,$NONE$,3,1", "NONE,\"\"", RefusalKind::kAddressListEmpty, kAddresses},
      {"0,Web,1,,80,0,0,10.0.0.5,3,1", "", RefusalKind::kAddressesWithoutCustomScope, kAddresses,
       "0"},
      {"0,Web,1,,80,0,1,$LAN$,3,1", "LAN,\"\"", RefusalKind::kAddressesWithoutCustomScope,
       kAddresses, "1"},
      {"0,Web,1,,80,0,0,,9,1", "", RefusalKind::kProfileListUnknownWord, kProfile, "9"},
      {"0,Web,1,,80,0,0,,,1", "", RefusalKind::kCodeEmpty, kProfile},
      // An unquoted address list shifts the fields after Addresses.
      {"0,Web,1,,80,0,2,10.0.0.5,10.0.0.6,1", "", RefusalKind::kProfileListUnknownWord, kProfile,
       "10.0.0.6", "10.0.0.5"},
  };
  for (const Refused& row : cases) ExpectRefusedWith(row);
}

TEST(AdvancedFirewallCodes, TheFirstFaultInFieldOrderIsReported) {
  // Each row holds more than one fault except the last, which shows that options are reached once
  // the ten fields pass. In the first, Action x is reported before the variable that refers to
  // itself and the three codes of 9 are looked at. In the second, the doubled quote inside a
  // quoted name reads as one quote, and that is found before Protocol 9.
  const Refused cases[] = {
      {"x,$LOOP$,1,,80,9,9,,9,1", "LOOP,$LOOP$$LOOP$", RefusalKind::kNotACode, kAction},
      {"0,\"a\"\"b\",1,,80,9,0,,3,1", "", RefusalKind::kHoldsDoubleQuote, kRuleName},
      {"0,Web,1,,80x,9,0,,3,1", "", RefusalKind::kPortNotDecimal, kPort},
      {"0,Web,1,,80,0,0,,9,1,group=x", "", RefusalKind::kProfileListUnknownWord, kProfile, "9"},
      {"0,Web,1,,80,0,0,,3,1,dir=up", "", RefusalKind::kOptionValueNotTaken, 10},
  };
  for (const Refused& row : cases) ExpectRefusedWith(row);
}

// A delete checks what it uses as strictly as an add, so the uninstall line
// that repeats an accepted add with Action 1 is accepted, and one whose rule
// an add would refuse is refused for the same reason.
TEST(AdvancedFirewallCodes, DeletesCheckWhatTheyUseAsAddsDo) {
  // Each text must begin with 0, since the delete is made by overwriting that first character.
  const char* accepted[] = {
      "0,Web,1,,80,0,0,,3,1",
      "0,Web,1,,\"80,443\",2,2,\"10.0.0.5,10.0.0.6\",\"private,public\",1,dir=out",
      "0,\"Acme Server\",0,C:\\Acme\\server.exe,8080,0,0,,3,1",
      "0,\"Acme Server\",0,C:\\Acme\\server.exe,,2,0,,public,1,remoteport=443",
      "0,Ping,1,,,,1,,3,1,\"icmp=v4:8,any\"",
  };
  for (const char* add : accepted) {
    std::string remove = add;
    remove[0] = '1';
    SCOPED_TRACE(remove);
    EXPECT_FALSE(ComposeFromTexts(add).Refused()) << ComposeFromTexts(add).refusal;
    EXPECT_FALSE(ComposeFromTexts(remove).Refused()) << ComposeFromTexts(remove).refusal;
  }
  // The faults lie in what a delete uses too: the rule kind, the protocol and the icmp option. A
  // bad Scope or Profile would not belong here, because a delete does not read them.
  const char* refused[] = {
      "0,Web,1,,80,,0,,3,1",
      "0,Web,1,,80,3,0,,3,1",
      "0,Web,2,,80,0,0,,3,1",
      "0,App,0,C:\\a.exe,80,,0,,3,1",
      "0,App,0,C:\\a.exe,,x,0,,3,1",
      "0,Web,1,,80,tcp,0,,3,1",
      "0,Ping,0,C:\\a.exe,,,0,,3,1,icmp=v4",
  };
  for (const char* add : refused) {
    std::string remove = add;
    remove[0] = '1';
    SCOPED_TRACE(remove);
    const test::ComposedCommands added = ComposeFromTexts(add);
    // Without this the comparison below could pass on two accepted settings, whose refusal texts
    // are both empty.
    EXPECT_TRUE(added.Refused());
    // The texts must be equal to the letter, so a refusal of this kind must not mention the
    // action.
    EXPECT_EQ(ComposeFromTexts(remove).refusal, added.refusal);
  }
}

TEST(ProfileLists, NameTheirProfilesInNetshsOrder) {
  // The list is matched regardless of case and always written in lower case as domain, private,
  // public: "PUBLIC,domain,PrIvAtE" comes out as domain,private,public. The delete row holds a
  // blank and an unknown word, both of which an add would refuse, to show that the field is not
  // read there.
  const Composed cases[] = {
      {"0,Web,1,,80,0,0,,\"public,Private\",1",
       {kDelete + "name=\"Web\" dir=in protocol=TCP localport=80",
        kAdd + "name=\"Web\" dir=in action=allow protocol=TCP localport=80 enable=yes"
               " profile=private,public remoteip=any"}},
      {"0,Web,1,,80,0,0,,public,1",
       {kDelete + "name=\"Web\" dir=in protocol=TCP localport=80",
        kAdd + "name=\"Web\" dir=in action=allow protocol=TCP localport=80 enable=yes"
               " profile=public remoteip=any"}},
      {"0,Web,1,,80,0,0,,\"PUBLIC,domain,PrIvAtE\",1",
       {kDelete + "name=\"Web\" dir=in protocol=TCP localport=80",
        kAdd + "name=\"Web\" dir=in action=allow protocol=TCP localport=80 enable=yes"
               " profile=domain,private,public remoteip=any"}},
      {"0,Web,1,,80,0,0,,Domain,1",
       {kDelete + "name=\"Web\" dir=in protocol=TCP localport=80",
        kAdd + "name=\"Web\" dir=in action=allow protocol=TCP localport=80 enable=yes"
               " profile=domain remoteip=any"}},
      // A delete matches whatever the profiles: the list is not read there.
      {"1,Web,1,,80,0,,,\"public, x\",1",
       {kDelete + "name=\"Web\" dir=in protocol=TCP localport=80"}},
  };
  for (const Composed& row : cases) ExpectComposed(row);
}

TEST(ProfileLists, TakeTheThreeWordsOnceEachAndNothingElse) {
  struct ProfileRow {
    const char* profile;
    RefusalKind kind;
    const char* part;
  };
  const ProfileRow cases[] = {
      {"any", RefusalKind::kProfileListUnknownWord, "any"},
      {"private, public", RefusalKind::kProfileListBlank, ""},
      {"private,,public", RefusalKind::kProfileListEmptyItem, ""},
      {"private,", RefusalKind::kProfileListEmptyItem, ""},
      {",public", RefusalKind::kProfileListEmptyItem, ""},
      {"private,\tpublic", RefusalKind::kProfileListBlank, ""},
      {"Public,public", RefusalKind::kProfileListRepeated, "public"},
      // Named as the list first wrote it, not as repeated.
      {"public,PUBLIC", RefusalKind::kProfileListRepeated, "public"},
      {"domain,private,public,domain", RefusalKind::kProfileListRepeated, "domain"},
      {"private,3", RefusalKind::kProfileListUnknownWord, "3"},
      {"home", RefusalKind::kProfileListUnknownWord, "home"},
      {"$P$", RefusalKind::kProfileListUnknownWord, "$P$"},
  };
  for (const ProfileRow& row : cases) {
    const std::string settings = std::string("0,Web,1,,80,0,0,,\"") + row.profile + "\",1";
    ExpectRefusedWith({settings.c_str(), "P,public", row.kind, kProfile, row.part});
  }
}

TEST(ProgramRulesWithPorts, MatchTheProgramOnItsProtocolAndPorts) {
  // Protocol 2 makes two pairs, TCP then UDP, each a delete followed by its add. The direction
  // goes into both commands of a pair, while remoteport and edge go only into the add. A protocol
  // with no port writes no localport clause, and ANY is written in lower case. Profile 2 comes out
  // as private and scope 1 as localsubnet.
  const Composed cases[] = {
      {"0,\"Acme Server\",0,C:\\Acme\\server.exe,8080,0,0,,3,1",
       {"netsh.exe advfirewall firewall delete rule name=\"Acme Server\" dir=in"
        " program=\"C:\\Acme\\server.exe\" protocol=TCP localport=8080",
        "netsh.exe advfirewall firewall add rule name=\"Acme Server\" dir=in action=allow"
        " program=\"C:\\Acme\\server.exe\" protocol=TCP localport=8080 enable=yes profile=any"
        " remoteip=any"}},
      // A protocol alone; both protocols, a rule each.
      {"0,App,0,C:\\a.exe,,1,1,,2,1",
       {kDelete + "name=\"App\" dir=in program=\"C:\\a.exe\" protocol=UDP",
        kAdd + "name=\"App\" dir=in action=allow program=\"C:\\a.exe\" protocol=UDP enable=yes"
               " profile=private remoteip=localsubnet"}},
      {"0,App,0,C:\\a.exe,\"80,8000-8010\",2,0,,3,1,dir=out,remoteport=443",
       {kDelete + "name=\"App\" dir=out program=\"C:\\a.exe\" protocol=TCP localport=80,8000-8010",
        kAdd + "name=\"App\" dir=out action=allow program=\"C:\\a.exe\" protocol=TCP"
               " localport=80,8000-8010 enable=yes profile=any remoteip=any remoteport=443",
        kDelete + "name=\"App\" dir=out program=\"C:\\a.exe\" protocol=UDP localport=80,8000-8010",
        kAdd + "name=\"App\" dir=out action=allow program=\"C:\\a.exe\" protocol=UDP"
               " localport=80,8000-8010 enable=yes profile=any remoteip=any remoteport=443"}},
      {"1,App,0,C:\\a.exe,ANY,0,,,,1",
       {kDelete + "name=\"App\" dir=in program=\"C:\\a.exe\" protocol=TCP localport=any"}},
      // Edge traversal yes or no goes with ports too.
      {"0,App,0,C:\\a.exe,5000,1,0,,3,1,edge=yes",
       {kDelete + "name=\"App\" dir=in program=\"C:\\a.exe\" protocol=UDP localport=5000",
        kAdd + "name=\"App\" dir=in action=allow program=\"C:\\a.exe\" protocol=UDP"
               " localport=5000 enable=yes profile=any remoteip=any edge=yes"}},
      // The old context's program exception still reads neither field.
      {"0,App,0,C:\\a.exe,8080,0,0,,3",
       {"netsh.exe firewall add allowedprogram program = \"C:\\a.exe\" name = \"App\""
        " scope = ALL profile = ALL"}},
  };
  for (const Composed& row : cases) ExpectComposed(row);
}

TEST(ProgramRulesWithPorts, RefuseWhatNetshCouldNotMatch) {
  const Refused cases[] = {
      {"0,App,0,C:\\a.exe,80x,0,0,,3,1", "", RefusalKind::kPortNotDecimal, kPort},
      {"0,App,0,C:\\a.exe,\"80, 443\",0,0,,3,1", "", RefusalKind::kPortListBlank, kPort},
      {"0,App,0,C:\\a.exe,$P$,0,0,,3,1", "P,\"\"", RefusalKind::kPortEmpty, kPort},
      {"0,App,0,C:\\a.exe,,,0,,3,1,remoteport=443", "", RefusalKind::kRemotePortWithoutProtocol,
       10},
      {"0,App,0,C:\\a.exe,80,0,0,,3,1,edge=deferapp", "", RefusalKind::kEdgeDefersWithoutProgram,
       10},
      {"0,App,0,C:\\a.exe,,0,0,,3,1,edge=DeferUser,remoteport=443", "",
       RefusalKind::kEdgeDefersWithoutProgram, 10},
      {"0,App,0,C:\\a.exe,,0,0,,3,1,icmp=v4", "", RefusalKind::kIcmpOnProgram, 10},
  };
  for (const Refused& row : cases) ExpectRefusedWith(row);
  // The refusal names the option, not only its field.
  EXPECT_EQ(ComposeFromTexts("0,App,0,C:\\a.exe,,,0,,3,1,remoteport=443", "").record->option,
            OptionKey::kRemotePort);
}

// An address list, as Addresses (Scope 2) and as localip, through a
// variable so that the expanded text is what is checked.
struct AddressPlace {
  const char* settings;
  std::size_t field;
  const char* add_clause;  // before the list in the add, which quotes it
};
constexpr AddressPlace kAddressPlaces[] = {
    {"0,Web,1,,80,0,2,$A$,3,1", kAddresses, " remoteip="},
    {"0,Web,1,,80,0,0,,3,1,localip=$A$", 10, " localip="},
};

std::string AddressVariables(const std::string& list) { return "A,\"" + list + "\""; }

struct WrittenAddressRow {
  const char* list;
  const char* written;  // as the add writes it
};

void ExpectAddressListWritten(const AddressPlace& place, const WrittenAddressRow& row) {
  for (const TextEncoding encoding : kEncodings) {
    SCOPED_TRACE(std::string(place.settings) + " with " + row.list +
                 (encoding == TextEncoding::kUtf8 ? " (UTF-8)" : ""));
    const test::ComposedCommands composed =
        ComposeFromTexts(place.settings, AddressVariables(row.list), kAllActiveProfiles, encoding);
    ASSERT_EQ(composed.refusal, "");
    ASSERT_EQ(composed.commands.size(), 2u);
    const std::string clause = std::string(place.add_clause) + "\"" + row.written + "\"";
    EXPECT_NE(composed.commands[1].command_line.find(clause), std::string::npos)
        << composed.commands[1].command_line;
  }
}

TEST(AddressLists, TakeAddressesPrefixesMasksAndRanges) {
  const WrittenAddressRow rows[] = {
      {"10.0.0.5", "10.0.0.5"},
      {"0.0.0.0", "0.0.0.0"},
      {"255.255.255.255", "255.255.255.255"},
      {"10.0.0.0/24", "10.0.0.0/24"},
      {"10.0.0.0/0", "10.0.0.0/0"},
      {"10.0.0.0/32", "10.0.0.0/32"},
      {"10.0.0.0/255.255.255.0", "10.0.0.0/255.255.255.0"},
      {"10.0.0.0/255.255.255.255", "10.0.0.0/255.255.255.255"},
      {"10.0.0.0/0.0.0.0", "10.0.0.0/0.0.0.0"},
      {"10.0.0.0/255.254.0.0", "10.0.0.0/255.254.0.0"},
      {"10.0.0.1-10.0.0.9", "10.0.0.1-10.0.0.9"},
      {"10.0.0.9-10.0.0.9", "10.0.0.9-10.0.0.9"},
      {"9.255.255.255-10.0.0.0", "9.255.255.255-10.0.0.0"},
      {"::", "::"},
      {"::1", "::1"},
      {"fe80::", "fe80::"},
      {"FE80::aBcD", "FE80::aBcD"},
      {"2001:db8:0:0:0:0:0:1", "2001:db8:0:0:0:0:0:1"},
      {"2001:db8::1:0:0:1", "2001:db8::1:0:0:1"},
      {"1:2:3:4:5:6::8", "1:2:3:4:5:6::8"},
      {"::ffff:10.0.0.5", "::ffff:10.0.0.5"},
      {"0:0:0:0:0:ffff:10.0.0.5", "0:0:0:0:0:ffff:10.0.0.5"},
      {"fe80::/64", "fe80::/64"},
      {"::/0", "::/0"},
      {"2001:db8::/128", "2001:db8::/128"},
      {"64:ff9b::10.0.0.0/96", "64:ff9b::10.0.0.0/96"},
      {"fe80::1-fe80::ff", "fe80::1-fe80::ff"},
      {"fe80::ff-fe81::1", "fe80::ff-fe81::1"},
  };
  for (const AddressPlace& place : kAddressPlaces) {
    for (const WrittenAddressRow& row : rows) ExpectAddressListWritten(place, row);
  }
}

// The firewall's local addresses take no keywords: they name remote ends.
const WrittenAddressRow kKeywordRows[] = {
    {"localsubnet", "localsubnet"},
    {"LocalSubnet", "localsubnet"},
    {"DNS", "dns"},
    {"Dhcp", "dhcp"},
    {"wINS", "wins"},
    {"DefaultGateway", "defaultgateway"},
    {"10.0.0.5,fe80::/64,LOCALSUBNET,10.1.0.0/255.255.0.0,Dns",
     "10.0.0.5,fe80::/64,localsubnet,10.1.0.0/255.255.0.0,dns"},
};

TEST(AddressLists, TakeNetshsWordsAsRemoteAddresses) {
  for (const WrittenAddressRow& row : kKeywordRows) {
    ExpectAddressListWritten(kAddressPlaces[0], row);
  }
}

TEST(AddressLists, RefuseNetshsWordsAsLocalAddressesOnEitherInterface) {
  for (const char* settings :
       {"0,Web,1,,80,0,0,,3,1,localip=$A$", "0,Web,1,,80,0,0,,3,2,localip=$A$"}) {
    for (const WrittenAddressRow& row : kKeywordRows) {
      SCOPED_TRACE(std::string(settings) + " with " + row.list);
      const test::ComposedCommands composed =
          ComposeFromTexts(settings, AddressVariables(row.list), kAllActiveProfiles);
      ASSERT_TRUE(composed.record.has_value());
      EXPECT_EQ(composed.record->kind, RefusalKind::kAddressListRemoteKeyword) << composed.refusal;
      EXPECT_EQ(composed.record->field, 10u);
      EXPECT_EQ(composed.record->value, row.list);
      EXPECT_TRUE(composed.commands.empty());
    }
  }
  // The item and its place, past the addresses before it.
  const test::ComposedCommands composed =
      ComposeFromTexts("0,Web,1,,80,0,0,,3,1,localip=$A$",
                       AddressVariables("10.0.0.5,fe80::/64,Wins"), kAllActiveProfiles);
  ASSERT_TRUE(composed.record.has_value());
  EXPECT_EQ(composed.record->part, "Wins");
  EXPECT_EQ(composed.record->note, "3");
}

TEST(AddressLists, RefuseAnyOtherItemNamingItAndItsPlace) {
  struct Row {
    const char* list;
    RefusalKind kind;
    const char* item;
    const char* position;
  };
  using enum RefusalKind;
  const Row rows[] = {
      // Slips of the keyword, and separators other than commas.
      {"localsubent", kAddressListItemNotAddress, "localsubent", "1"},
      {"local subnet", kAddressListItemNotAddress, "local subnet", "1"},
      {"localsubnet2", kAddressListItemNotAddress, "localsubnet2", "1"},
      {"any", kAddressListItemNotAddress, "any", "1"},
      {"*", kAddressListItemNotAddress, "*", "1"},
      {"10.0.0.5;10.0.0.6", kAddressListItemNotAddress, "10.0.0.5;10.0.0.6", "1"},
      {"10.0.0.5 10.0.0.6", kAddressListItemNotAddress, "10.0.0.5 10.0.0.6", "1"},
      {"10.0.0.5, 10.0.0.6", kAddressListItemNotAddress, " 10.0.0.6", "2"},
      {"10.0.0.5 ,10.0.0.6", kAddressListItemNotAddress, "10.0.0.5 ", "1"},
      {" 10.0.0.5", kAddressListItemNotAddress, " 10.0.0.5", "1"},
      {"10.0.0.5,::1,10.0.0.0/8,gateway", kAddressListItemNotAddress, "gateway", "4"},
      // Empty items.
      {"10.0.0.5,,10.0.0.6", kAddressListEmptyItem, "", "2"},
      {"10.0.0.5,", kAddressListEmptyItem, "", "2"},
      {",10.0.0.5", kAddressListEmptyItem, "", "1"},
      // IPv4.
      {"10.0.0.256", kAddressListItemNotAddress, "10.0.0.256", "1"},
      {"10.0.0", kAddressListItemNotAddress, "10.0.0", "1"},
      {"10.0.0.5.6", kAddressListItemNotAddress, "10.0.0.5.6", "1"},
      {"010.0.0.5", kAddressListItemNotAddress, "010.0.0.5", "1"},
      {"10.0.0.+5", kAddressListItemNotAddress, "10.0.0.+5", "1"},
      {"10.0..5", kAddressListItemNotAddress, "10.0..5", "1"},
      // IPv6.
      {"1:2:3:4:5:6:7:8:9", kAddressListItemNotAddress, "1:2:3:4:5:6:7:8:9", "1"},
      {"1:2:3:4:5:6:7", kAddressListItemNotAddress, "1:2:3:4:5:6:7", "1"},
      {"1:2:3:4:5:6:7::8", kAddressListItemNotAddress, "1:2:3:4:5:6:7::8", "1"},
      {"1::2::3", kAddressListItemNotAddress, "1::2::3", "1"},
      {"fe80:::1", kAddressListItemNotAddress, "fe80:::1", "1"},
      {":1::", kAddressListItemNotAddress, ":1::", "1"},
      {"fe80::1:", kAddressListItemNotAddress, "fe80::1:", "1"},
      {"12345::", kAddressListItemNotAddress, "12345::", "1"},
      {"fe80::g", kAddressListItemNotAddress, "fe80::g", "1"},
      {"fe80::1%3", kAddressListItemNotAddress, "fe80::1%3", "1"},
      {"::10.0.0.5:1", kAddressListItemNotAddress, "::10.0.0.5:1", "1"},
      {"1:2:3:4:5:6:7:10.0.0.5", kAddressListItemNotAddress, "1:2:3:4:5:6:7:10.0.0.5", "1"},
      // Prefixes at and past their range, and masks.
      {"10.0.0.0/33", kAddressListPrefixOutOfRange, "10.0.0.0/33", "1"},
      {"10.0.0.0/1000", kAddressListPrefixOutOfRange, "10.0.0.0/1000", "1"},
      {"fe80::/129", kAddressListPrefixOutOfRange, "fe80::/129", "1"},
      {"10.0.0.0/", kAddressListItemNotAddress, "10.0.0.0/", "1"},
      {"10.0.0.0/x", kAddressListItemNotAddress, "10.0.0.0/x", "1"},
      {"10.0.0.0/024", kAddressListItemNotAddress, "10.0.0.0/024", "1"},
      {"10.0.0.0/-1", kAddressListItemNotAddress, "10.0.0.0/-1", "1"},
      {"10.0.0.0/24/8", kAddressListItemNotAddress, "10.0.0.0/24/8", "1"},
      {"fe80::/255.255.0.0", kAddressListItemNotAddress, "fe80::/255.255.0.0", "1"},
      {"10.0.0.0/255.0.255.0", kAddressListMaskNotContiguous, "10.0.0.0/255.0.255.0", "1"},
      {"10.0.0.0/0.255.255.255", kAddressListMaskNotContiguous, "10.0.0.0/0.255.255.255", "1"},
      {"10.0.0.0/255.255.256.0", kAddressListItemNotAddress, "10.0.0.0/255.255.256.0", "1"},
      {"dns/24", kAddressListItemNotAddress, "dns/24", "1"},
      // Ranges in both orders and of mixed families.
      {"10.0.0.9-10.0.0.1", kAddressListRangeReversed, "10.0.0.9-10.0.0.1", "1"},
      {"10.0.1.0-10.0.0.255", kAddressListRangeReversed, "10.0.1.0-10.0.0.255", "1"},
      {"fe80::ff-fe80::1", kAddressListRangeReversed, "fe80::ff-fe80::1", "1"},
      {"10.0.0.1-::1", kAddressListRangeMixed, "10.0.0.1-::1", "1"},
      {"::1-10.0.0.1", kAddressListRangeMixed, "::1-10.0.0.1", "1"},
      {"10.0.0.1-", kAddressListItemNotAddress, "10.0.0.1-", "1"},
      {"-10.0.0.1", kAddressListItemNotAddress, "-10.0.0.1", "1"},
      {"10.0.0.1-10.0.0.5-10.0.0.9", kAddressListItemNotAddress, "10.0.0.1-10.0.0.5-10.0.0.9", "1"},
      {"10.0.0.0/24-10.0.1.0", kAddressListItemNotAddress, "10.0.0.0/24-10.0.1.0", "1"},
      {"dns-wins", kAddressListItemNotAddress, "dns-wins", "1"},
  };
  for (const AddressPlace& place : kAddressPlaces) {
    for (const Row& row : rows) {
      for (const TextEncoding encoding : kEncodings) {
        SCOPED_TRACE(std::string(place.settings) + " with " + row.list +
                     (encoding == TextEncoding::kUtf8 ? " (UTF-8)" : ""));
        const test::ComposedCommands composed = ComposeFromTexts(
            place.settings, AddressVariables(row.list), kAllActiveProfiles, encoding);
        ASSERT_TRUE(composed.record.has_value());
        EXPECT_EQ(composed.record->kind, row.kind) << composed.refusal;
        EXPECT_EQ(composed.record->field, place.field);
        EXPECT_EQ(composed.record->value, row.list);
        EXPECT_EQ(composed.record->part, row.item);
        EXPECT_EQ(composed.record->note, row.position);
        EXPECT_TRUE(composed.commands.empty());
      }
    }
  }
}

// A mask's ones come first, to its last bit: a hole anywhere is refused,
// in the last octet and in its lowest bit too.
TEST(AddressLists, TakeAMaskOnlyWhenItsOnesComeFirstToTheLastBit) {
  struct Row {
    const char* mask;
    bool taken;
  };
  const Row rows[] = {
      {"255.255.255.1", false},   {"255.255.255.3", false},   {"255.255.255.129", false},
      {"255.255.255.253", false}, {"255.255.255.127", false}, {"255.255.255.2", false},
      {"255.255.254.1", false},   {"255.255.0.255", false},   {"0.0.0.1", false},
      {"128.0.0.1", false},       {"255.255.255.254", true},  {"255.255.255.252", true},
      {"255.255.255.128", true},  {"255.255.255.255", true},  {"254.0.0.0", true},
      {"255.255.255.0", true},
  };
  for (const AddressPlace& place : kAddressPlaces) {
    for (const Row& row : rows) {
      const std::string list = std::string("10.0.0.0/") + row.mask;
      SCOPED_TRACE(std::string(place.settings) + " with " + list);
      const test::ComposedCommands composed =
          ComposeFromTexts(place.settings, AddressVariables(list), kAllActiveProfiles);
      EXPECT_EQ(!composed.Refused(), row.taken) << composed.refusal;
      if (row.taken) continue;
      ASSERT_TRUE(composed.record.has_value());
      EXPECT_EQ(composed.record->kind, RefusalKind::kAddressListMaskNotContiguous);
      EXPECT_EQ(composed.record->part, list);
    }
  }
}

TEST(AddressLists, AreTheAddsAloneAndTheOldContextsAsWritten) {
  const Composed cases[] = {
      // A delete reads neither Addresses nor localip.
      {"1,Web,1,,80,0,2,localsubent,3,1,localip=x",
       {kDelete + "name=\"Web\" dir=in protocol=TCP localport=80"}},
      // The old context passes its addresses on as they are (it warns).
      {"0,Web,1,,80,0,2,\"10.0.0.5;10.0.0.6\",3",
       {"netsh.exe firewall add portopening protocol = TCP port = 80 name = \"Web\" scope = "
        "CUSTOM addresses = \"10.0.0.5;10.0.0.6\" profile = ALL"}},
      {"0,Web,1,,80,0,2,\"LocalSubnet,10.0.0.9-10.0.0.1\",3,0",
       {"netsh.exe firewall add portopening protocol = TCP port = 80 name = \"Web\" scope = "
        "CUSTOM addresses = \"LocalSubnet,10.0.0.9-10.0.0.1\" profile = ALL"}},
      // Its names are names: it never deletes by one.
      {"0,\" all\",1,,80,0,0,,3",
       {"netsh.exe firewall add portopening protocol = TCP port = 80 name = \" all\" scope = "
        "ALL profile = ALL"}},
  };
  for (const Composed& row : cases) ExpectComposed(row);
}

}  // namespace
}  // namespace corvane
