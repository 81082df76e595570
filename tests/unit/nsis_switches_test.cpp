// The NSIS plug-in's pure part: the switches read from the stack, the
// settings text they make, and that text's executing call, which must give
// netsh what the engine's call with the equivalent settings gives.
#include <gtest/gtest.h>

// A rule row names only the properties it sets.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

#include <algorithm>
#include <optional>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include "commands/firewall_api_changes.h"
#include "nsis/nsis_item.h"
#include "nsis/rule_settings.h"
#include "nsis/switch_list.h"
#include "report/nsis_words.h"
#include "run_time_execute.h"
#include "settings/checked_fields.h"
#include "settings/firewall_settings.h"
#include "settings/setting_codes.h"
#include "test_support.h"

namespace corvane::nsis {
namespace {

using Items = std::vector<std::string>;

// The stack, top first, as items of the call's encoding.
struct Stack {
  explicit Stack(const Items& texts) {
    for (const std::string& text : texts) items.push_back(NsisItem{text, std::nullopt});
  }
  StackItems Reader() const {
    return [this](std::size_t depth) { return depth < items.size() ? &items[depth] : nullptr; };
  }
  std::vector<NsisItem> items;
};

const std::string kWriteAddresses =
    " (write IPv4 or IPv6 addresses, each with an optional /PREFIX or, for IPv4, /MASK, ranges "
    "such as \"10.0.0.1-10.0.0.9\", or localsubnet, dns, dhcp, wins or defaultgateway, separated "
    "by commas without blanks)";
const std::string kWriteLocalAddresses =
    " (write IPv4 or IPv6 addresses, each with an optional /PREFIX or, for IPv4, /MASK, or ranges "
    "such as \"10.0.0.1-10.0.0.9\", separated by commas without blanks; localsubnet, dns, dhcp, "
    "wins and defaultgateway are remote addresses only)";

// A mistake's words, or "" for none.
std::string Words(const std::optional<CallMistake>& mistake) {
  return mistake ? CallMistakeText(*mistake) : std::string();
}

SwitchList Read(const Items& texts) {
  const Stack stack(texts);
  return ReadSwitchList(stack.Reader());
}

TEST(NsisSwitchList, TakesTheCallsOwnItemsThroughEnd) {
  struct Row {
    Items stack;
    std::size_t item_count;
    bool quiet;
    std::string mistake;
  };
  const Row rows[] = {
      {{"/NAME", "Acme", "/PROGRAM", "C:\\a.exe", "/END", "sentinel"}, 5, false, ""},
      // Any ASCII case, for switches and /END alike.
      {{"/name", "Acme", "/Port", "80", "/end", "sentinel"}, 5, false, ""},
      {{"/QUIET", "/NAME", "Acme", "/END"}, 4, true, ""},
      // A value may be /END's look-alike only when it is no switch word.
      {{"/DESCRIPTION", "/ENDS", "/END"}, 3, false, ""},
      {{"/END", "/NAME", "x"}, 1, false, ""},
      // Mistakes, with the stack still taken off through /END.
      {{"/NAME", "Acme", "/FOO", "bar", "/END", "s"}, 5, false, "unknown switch \"/FOO\""},
      {{"/NAME", "a", "/NAME", "b", "/END"}, 5, false, "/NAME is given twice"},
      {{"/NAME", "/PROGRAM", "C:\\a.exe", "/END"}, 4, false, "/NAME has no value"},
      // /QUIET is a switch word too: never a value.
      {{"/NAME", "/QUIET", "/PROGRAM", "C:\\a.exe", "/END"}, 5, false, "/NAME has no value"},
      {{"/NAME", "a", "/PORT", "/END", "s"}, 4, false, "/PORT has no value"},
      {{"/NAME", "a", "/QUIET", "/END"}, 4, false, "/QUIET must be the first switch"},
      {{"/FOO", "/END"}, 2, false, "unknown switch \"/FOO\""},
      {{"/FOO\x01", "x", "/END"}, 3, false, "unknown switch \"/FOO?\""},
      {{"/FOO\x7F", "x", "/END"}, 3, false, "unknown switch \"/FOO?\""},
      // No /END: nothing taken, whatever else was wrong.
      {{"/NAME", "Acme", "sentinel"},
       0,
       false,
       "no /END after the switches (the stack is left as it was)"},
      {{"/NAME", "a", "/NAME", "b"},
       0,
       false,
       "no /END after the switches (the stack is left as it was)"},
      {{}, 0, false, "no /END after the switches (the stack is left as it was)"},
      {{"/NAME"}, 0, false, "no /END after the switches (the stack is left as it was)"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::PrintToString(row.stack));
    const SwitchList list = Read(row.stack);
    EXPECT_EQ(list.item_count, row.item_count);
    EXPECT_EQ(list.quiet, row.quiet);
    EXPECT_EQ(Words(list.mistake), row.mistake);
  }
  const SwitchList list = Read({"/name", "Acme", "/PROGRAM", "C:\\a.exe", "/END"});
  ASSERT_TRUE(list.Value(Switch::kName));
  EXPECT_EQ(list.Value(Switch::kName)->text, "Acme");
  EXPECT_EQ(list.Value(Switch::kProgram)->text, "C:\\a.exe");
  EXPECT_FALSE(list.Value(Switch::kPort));
}

RuleSettings Build(RuleAction action, const Items& switches) {
  Items stack = switches;
  stack.push_back("/END");
  const SwitchList list = Read(stack);
  EXPECT_EQ(Words(list.mistake), "");
  return BuildRuleSettings(action, list, TextEncoding::kUtf8);
}

// Every switch, the settings text it makes, and the engine's settings
// that mean the same, so that both calls can be compared.
struct SettingsRow {
  Items switches;
  StringList fields;
  std::string engine_settings;
};

const SettingsRow kAdds[] = {
    {{"/NAME", "Acme Server", "/PROGRAM", "C:\\Program Files\\Acme\\server.exe", "/PROFILE",
      "private,public"},
     {"0", "Acme Server", "0", R"(C:\\Program Files\\Acme\\server.exe)", "", "", "0", "",
      "private,public", "1"},
     R"(0,"Acme Server",0,"C:\Program Files\Acme\server.exe",,,0,,"private,public",1)"},
    {{"/NAME", "Acme Web", "/PORT", "8080-8090", "/PROTOCOL", "tcp", "/REMOTEIP", "localsubnet"},
     {"0", "Acme Web", "1", "", "8080-8090", "0", "1", "", "3", "1"},
     R"(0,"Acme Web",1,,8080-8090,0,1,,3,1)"},
    {{"/NAME", "Acme Ping", "/ICMP", "v4:8,any"},
     {"0", "Acme Ping", "1", "", "", "", "0", "", "3", "1", "icmp=v4:8,any"},
     R"(0,"Acme Ping",1,,,,0,,3,1,"icmp=v4:8,any")"},
    {{"/NAME", "Acme Helper", "/PROGRAM", "C:\\Acme\\helper.exe", "/DIR", "out", "/ACTION",
      "block"},
     {"0", "Acme Helper", "0", R"(C:\\Acme\\helper.exe)", "", "", "0", "", "3", "1", "dir=out",
      "action=block"},
     R"(0,"Acme Helper",0,C:\Acme\helper.exe,,,0,,3,1,dir=out,action=block)"},
    // Words in any case, written in lower case; codes for the single
    // profiles the codes name.
    {{"/NAME", "DNS", "/PORT", "53", "/PROTOCOL", "BOTH", "/PROFILE", "Current", "/REMOTEIP",
      "ANY"},
     {"0", "DNS", "1", "", "53", "2", "0", "", "0", "1"},
     R"(0,DNS,1,,53,2,0,,0,1)"},
    {{"/NAME", "Web", "/PORT", "80,443", "/PROTOCOL", "udp", "/PROFILE", "DOMAIN", "/REMOTEIP",
      "10.0.0.5,10.0.0.6"},
     {"0", "Web", "1", "", "80,443", "1", "2", "10.0.0.5,10.0.0.6", "1", "1"},
     R"(0,Web,1,,"80,443",1,2,"10.0.0.5,10.0.0.6",1,1)"},
    {{"/NAME", "Web", "/PORT", "80", "/PROTOCOL", "tcp", "/PROFILE", "Any", "/REMOTEIP",
      "LocalSubnet"},
     {"0", "Web", "1", "", "80", "0", "1", "", "3", "1"},
     R"(0,Web,1,,80,0,1,,3,1)"},
    {{"/NAME", "Web", "/PORT", "80", "/PROTOCOL", "tcp", "/PROFILE", "private"},
     {"0", "Web", "1", "", "80", "0", "0", "", "2", "1"},
     R"(0,Web,1,,80,0,0,,2,1)"},
    {{"/NAME", "Web", "/PORT", "80", "/PROTOCOL", "tcp", "/PROFILE", "Public,Domain"},
     {"0", "Web", "1", "", "80", "0", "0", "", "public,domain", "1"},
     R"(0,Web,1,,80,0,0,,"public,domain",1)"},
    // Every option, under its own name.
    {{"/NAME", "Acme Remote", "/PORT", "5900", "/PROTOCOL", "tcp", "/ENABLE", "No", "/EDGE", "yes",
      "/LOCALIP", "192.168.1.10", "/INTERFACETYPE", "LAN", "/REMOTEPORT", "1024-65535",
      "/DESCRIPTION", "Acme remote, desk"},
     {"0", "Acme Remote", "1", "", "5900", "0", "0", "", "3", "1", "enable=no", "edge=yes",
      "localip=192.168.1.10", "interfacetype=lan", "remoteport=1024-65535",
      "description=Acme remote, desk"},
     R"(0,"Acme Remote",1,,5900,0,0,,3,1,enable=no,edge=yes,localip=192.168.1.10,interfacetype=lan,remoteport=1024-65535,"description=Acme remote, desk")"},
    {{"/NAME", "Acme Agent", "/PROGRAM", "C:\\Windows\\System32\\svchost.exe", "/SERVICE",
      "AcmeAgent", "/REMOTEIP", "localsubnet"},
     {"0", "Acme Agent", "0", R"(C:\\Windows\\System32\\svchost.exe)", "", "", "1", "", "3", "1",
      "service=AcmeAgent"},
     R"(0,"Acme Agent",0,C:\Windows\System32\svchost.exe,,,1,,3,1,service=AcmeAgent)"},
    // A program with a protocol and ports: one rule for both.
    {{"/NAME", "Acme Server", "/PROGRAM", "C:\\Acme\\server.exe", "/PORT", "8443", "/PROTOCOL",
      "tcp"},
     {"0", "Acme Server", "0", R"(C:\\Acme\\server.exe)", "8443", "0", "0", "", "3", "1"},
     R"(0,"Acme Server",0,C:\Acme\server.exe,8443,0,0,,3,1)"},
    // /REMOTEIP's own words in any case; an address list's words as its
    // items, which the executing call writes in lower case.
    {{"/NAME", "Web", "/PORT", "80", "/PROTOCOL", "tcp", "/REMOTEIP", "LocalSubnet"},
     {"0", "Web", "1", "", "80", "0", "1", "", "3", "1"},
     R"(0,Web,1,,80,0,1,,3,1)"},
    {{"/NAME", "Web", "/PORT", "80", "/PROTOCOL", "tcp", "/REMOTEIP", "aNy"},
     {"0", "Web", "1", "", "80", "0", "0", "", "3", "1"},
     R"(0,Web,1,,80,0,0,,3,1)"},
    {{"/NAME", "Web", "/PORT", "80", "/PROTOCOL", "tcp", "/REMOTEIP",
      "LocalSubnet,10.0.0.0/255.0.0.0,fe80::1-fe80::9", "/LOCALIP", "FE80::1,10.0.0.5"},
     {"0", "Web", "1", "", "80", "0", "2", "LocalSubnet,10.0.0.0/255.0.0.0,fe80::1-fe80::9", "3",
      "1", "localip=FE80::1,10.0.0.5"},
     R"(0,Web,1,,80,0,2,"localsubnet,10.0.0.0/255.0.0.0,fe80::1-fe80::9",3,1,"localip=FE80::1,10.0.0.5")"},
    // netsh is the default road, also when named.
    {{"/NAME", "Web", "/PORT", "80", "/PROTOCOL", "tcp", "/VIA", "Netsh"},
     {"0", "Web", "1", "", "80", "0", "0", "", "3", "1"},
     R"(0,Web,1,,80,0,0,,3,1)"},
    // A dollar sign is the installer's own: it goes as it is.
    {{"/NAME", "Acme $5", "/PROGRAM", "C:\\$x\\a.exe"},
     {"0", "Acme $5", "0", R"(C:\\$x\\a.exe)", "", "", "0", "", "3", "1"},
     R"(0,"Acme $5",0,C:\$x\a.exe,,,0,,3,1)"},
};

const SettingsRow kRemoves[] = {
    // What a delete does not use is left out: addresses, profile, options
    // but dir and icmp.
    {{"/NAME", "Acme Server", "/PROGRAM", "C:\\Acme\\server.exe", "/PROFILE", "private,public",
      "/REMOTEIP", "10.0.0.1", "/DESCRIPTION", "x"},
     {"1", "Acme Server", "0", R"(C:\\Acme\\server.exe)", "", "", "", "", "", "1"},
     R"(1,"Acme Server",0,C:\Acme\server.exe,,,,,,1)"},
    {{"/NAME", "Acme Helper", "/PROGRAM", "C:\\Acme\\helper.exe", "/DIR", "OUT", "/ACTION", "block",
      "/EDGE", "yes"},
     {"1", "Acme Helper", "0", R"(C:\\Acme\\helper.exe)", "", "", "", "", "", "1", "dir=out"},
     R"(1,"Acme Helper",0,C:\Acme\helper.exe,,,,,,1,dir=out)"},
    {{"/NAME", "Acme Ping", "/ICMP", "v4:8,any", "/REMOTEIP", "localsubnet"},
     {"1", "Acme Ping", "1", "", "", "", "", "", "", "1", "icmp=v4:8,any"},
     R"(1,"Acme Ping",1,,,,,,,1,"icmp=v4:8,any")"},
    {{"/NAME", "DNS", "/PORT", "53", "/PROTOCOL", "both"},
     {"1", "DNS", "1", "", "53", "2", "", "", "", "1"},
     R"(1,DNS,1,,53,2,,,,1)"},
};

// /VIA api: Interface 2, which alone takes /GROUP; a remove leaves the group
// out, as it leaves out the description.
const SettingsRow kThroughApi[] = {
    {{"/NAME", "Acme Server", "/PROGRAM", "C:\\Acme\\server.exe", "/VIA", "API", "/GROUP",
      "Acme Suite", "/DESCRIPTION", "x"},
     {"0", "Acme Server", "0", R"(C:\\Acme\\server.exe)", "", "", "0", "", "3", "2",
      "description=x", "group=Acme Suite"},
     R"(0,"Acme Server",0,C:\Acme\server.exe,,,0,,3,2,description=x,"group=Acme Suite")"},
    {{"/NAME", "DNS", "/PORT", "53", "/PROTOCOL", "both", "/VIA", "api"},
     {"0", "DNS", "1", "", "53", "2", "0", "", "3", "2"},
     R"(0,DNS,1,,53,2,0,,3,2)"},
};
const SettingsRow kRemovesThroughApi[] = {
    {{"/NAME", "Acme Server", "/PROGRAM", "C:\\Acme\\server.exe", "/VIA", "api", "/GROUP",
      "Acme Suite"},
     {"1", "Acme Server", "0", R"(C:\\Acme\\server.exe)", "", "", "", "", "", "2"},
     R"(1,"Acme Server",0,C:\Acme\server.exe,,,,,,2)"},
};

TEST(NsisRuleSettings, MapsEverySwitchToItsField) {
  for (const SettingsRow& row : kAdds) {
    SCOPED_TRACE(row.engine_settings);
    const RuleSettings built = Build(RuleAction::kAdd, row.switches);
    EXPECT_EQ(Words(built.mistake), "");
    EXPECT_EQ(built.fields, row.fields);
  }
  for (const SettingsRow& row : kRemoves) {
    SCOPED_TRACE(row.engine_settings);
    const RuleSettings built = Build(RuleAction::kRemove, row.switches);
    EXPECT_EQ(Words(built.mistake), "");
    EXPECT_EQ(built.fields, row.fields);
  }
  for (const auto& [action, rows] :
       {std::pair{RuleAction::kAdd, std::span<const SettingsRow>(kThroughApi)},
        std::pair{RuleAction::kRemove, std::span<const SettingsRow>(kRemovesThroughApi)}}) {
    for (const SettingsRow& row : rows) {
      SCOPED_TRACE(row.engine_settings);
      const RuleSettings built = Build(action, row.switches);
      EXPECT_EQ(Words(built.mistake), "");
      EXPECT_EQ(built.fields, row.fields);
    }
  }
}

// The executing call of an NSIS call's fields, and of the engine's settings
// text, each with its status.
std::uint32_t RunFields(test::CallRecorder& recorder, const StringList& fields,
                        TextEncoding encoding = TextEncoding::kUtf8) {
  return static_cast<std::uint32_t>(RunTimeExecuteFields(recorder, NsisWords(), encoding, fields,
                                                         test::CallRecorder::Progress()));
}
std::uint32_t RunText(test::CallRecorder& recorder, const std::string& settings) {
  std::uint32_t status = 99;
  RunTimeExecuteWith(recorder, TextEncoding::kUtf8, "", settings.c_str(),
                     test::CallRecorder::Progress(), &status, nullptr);
  return status;
}

// Through the API the fields make the firewall's rules the engine's call
// with the equivalent settings makes, and start no process.
TEST(NsisRuleSettings, ThroughTheApiMakesTheEnginesCallsRules) {
  const auto run = [](const auto& settings, std::uint32_t& status) {
    test::CallRecorder recorder;
    const test::MemoryFirewall firewall(std::vector<FirewallRule>{
        {.name = "acme server", .application_name = "C:\\Acme\\server.exe"}});
    recorder.SetFirewall(firewall);
    if constexpr (std::is_same_v<std::decay_t<decltype(settings)>, StringList>) {
      status = RunFields(recorder, settings);
    } else {
      status = RunText(recorder, settings);
    }
    EXPECT_EQ(recorder.Starts(), std::vector<std::string>{});
    return firewall.Rules();
  };
  for (const auto& rows : {std::span<const SettingsRow>(kThroughApi),
                           std::span<const SettingsRow>(kRemovesThroughApi)}) {
    for (const SettingsRow& row : rows) {
      SCOPED_TRACE(row.engine_settings);
      std::uint32_t status = 0;
      std::uint32_t engine_status = 0;
      EXPECT_EQ(run(row.fields, status), run(row.engine_settings, engine_status));
      EXPECT_EQ(status, 0u);
      EXPECT_EQ(engine_status, 0u);
    }
  }
  std::uint32_t status = 0;
  const std::vector<FirewallRule> grouped = run(kThroughApi[0].fields, status);
  ASSERT_EQ(grouped.size(), 1u);
  EXPECT_EQ(grouped[0].grouping, "Acme Suite");
  EXPECT_EQ(run(kRemovesThroughApi[0].fields, status), std::vector<FirewallRule>{});
}

// The fields' executing call starts what the engine's call with the
// equivalent settings starts, byte for byte, and ends with the same status.
TEST(NsisRuleSettings, MakesTheEnginesCallsCommands) {
  const auto run = [](const auto& settings, std::uint32_t& status) {
    test::CallRecorder recorder;
    if constexpr (std::is_same_v<std::decay_t<decltype(settings)>, StringList>) {
      status = RunFields(recorder, settings);
    } else {
      status = RunText(recorder, settings);
    }
    return recorder.Starts();
  };
  for (const auto& rows :
       {std::span<const SettingsRow>(kAdds), std::span<const SettingsRow>(kRemoves)}) {
    for (const SettingsRow& row : rows) {
      SCOPED_TRACE(row.engine_settings);
      std::uint32_t status = 0;
      std::uint32_t engine_status = 0;
      const std::vector<std::string> starts = run(row.fields, status);
      EXPECT_EQ(starts, run(row.engine_settings, engine_status));
      EXPECT_EQ(status, engine_status);
      EXPECT_EQ(status, 0u);
      EXPECT_FALSE(starts.empty());
    }
  }
  // A quote or a comma in a value is the installer's own character: one
  // field, which the executing call refuses in a name as the engine's call
  // does, and takes in a description.
  const RuleSettings quoted = Build(RuleAction::kAdd, {"/NAME", "x\" y", "/PROGRAM", "C:\\a.exe"});
  EXPECT_EQ(quoted.fields,
            (StringList{"0", R"(x" y)", "0", R"(C:\\a.exe)", "", "", "0", "", "3", "1"}));
  std::uint32_t status = 0;
  EXPECT_EQ(run(quoted.fields, status), std::vector<std::string>{});
  EXPECT_EQ(status, 1u);
  const RuleSettings comma =
      Build(RuleAction::kAdd, {"/NAME", "a,b", "/PROGRAM", "C:\\a.exe", "/DESCRIPTION", "x,y"});
  std::uint32_t engine_status = 99;
  const std::vector<std::string> starts = run(comma.fields, status);
  EXPECT_EQ(starts,
            run(std::string(R"(0,"a,b",0,C:\a.exe,,,0,,3,1,"description=x,y")"), engine_status));
  EXPECT_EQ(starts.size(), 2u);
  EXPECT_EQ(engine_status, 0u);
}

// The engine's call folds every two backslashes into one; a switch's value
// is the installer's own and reaches netsh as written.
TEST(NsisRuleSettings, BackslashesReachTheCommandsAsWritten) {
  struct Row {
    std::string name;
    std::string program;
  };
  const Row rows[] = {
      {"a\\\\b", "C:\\dir\\\\app.exe"},
      {"a\\b\\\\\\c", "\\\\server\\share\\\\a.exe"},
      {"\\\\x", "\\\\?\\C:\\a.exe"},
      {"x", "\\a.exe"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name + " " + row.program);
    for (const TextEncoding encoding : {TextEncoding::kAnsi, TextEncoding::kUtf8}) {
      const Stack stack({"/NAME", row.name, "/PROGRAM", row.program, "/END"});
      const RuleSettings built =
          BuildRuleSettings(RuleAction::kAdd, ReadSwitchList(stack.Reader()), encoding);
      ASSERT_EQ(Words(built.mistake), "");
      test::CallRecorder recorder;
      EXPECT_EQ(RunFields(recorder, built.fields, encoding), 0u);
      EXPECT_EQ(
          recorder.Starts(),
          (std::vector<std::string>{"netsh.exe advfirewall firewall delete rule name=\"" +
                                        row.name + "\" dir=in program=\"" + row.program + "\"",
                                    "netsh.exe advfirewall firewall add rule name=\"" + row.name +
                                        "\" dir=in action=allow program=\"" + row.program +
                                        "\" enable=yes profile=any remoteip=any"}));
    }
  }
  // Three backslashes would come out as two: no path starts so.
  EXPECT_EQ(Words(Build(RuleAction::kAdd, {"/NAME", "a", "/PROGRAM", "\\\\\\x\\a.exe"}).mistake),
            "/PROGRAM \"\\\\\\x\\a.exe\" starts with more than two backslashes (a network path "
            "starts with two)");
}

// A description's backslashes reach the rule as written, through netsh and
// through the firewall's API alike.
TEST(NsisRuleSettings, ADescriptionsBackslashesReachTheRuleAsWritten) {
  for (const char* description : {"a\\b", "a\\\\b", "a\\\\b\\c", "\\\\x"}) {
    SCOPED_TRACE(description);
    test::CallRecorder recorder;
    const RuleSettings built = Build(RuleAction::kAdd, {"/NAME", "Web", "/PORT", "80", "/PROTOCOL",
                                                        "tcp", "/DESCRIPTION", description});
    ASSERT_EQ(Words(built.mistake), "");
    EXPECT_EQ(RunFields(recorder, built.fields), 0u);
    ASSERT_EQ(recorder.Starts().size(), 2u);
    EXPECT_TRUE(recorder.Starts()[1].ends_with(std::string(" description=\"") + description + "\""))
        << recorder.Starts()[1];

    StringList through_api = built.fields;
    through_api[kInterface] = interface_code::kFirewallApi;
    const StringList no_variables;
    const VariableIndex index(no_variables, TextEncoding::kAnsi);
    const CheckedFields fields = ExpandAndCheckFields(through_api, index);
    ASSERT_FALSE(fields.refusal.has_value());
    const std::vector<FirewallApiChange> changes =
        FirewallApiChanges(through_api, fields, kAllActiveProfiles);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].rule->description, description);
  }
}

// A profile list and a program's protocol and ports reach the commands as
// asked, never as a wider rule.
TEST(NsisRuleSettings, AProfileListAndAProgramsPortsNarrowTheRule) {
  test::CallRecorder recorder;
  const RuleSettings built =
      Build(RuleAction::kAdd, {"/NAME", "Acme Server", "/PROGRAM", "C:\\Acme\\server.exe", "/PORT",
                               "8443", "/PROTOCOL", "tcp", "/PROFILE", "private,public"});
  EXPECT_EQ(RunFields(recorder, built.fields), 0u);
  EXPECT_EQ(recorder.Starts(),
            (std::vector<std::string>{
                "netsh.exe advfirewall firewall delete rule name=\"Acme Server\" dir=in"
                " program=\"C:\\Acme\\server.exe\" protocol=TCP localport=8443",
                "netsh.exe advfirewall firewall add rule name=\"Acme Server\" dir=in action=allow"
                " program=\"C:\\Acme\\server.exe\" protocol=TCP localport=8443 enable=yes"
                " profile=private,public remoteip=any"}));
}

TEST(NsisRuleSettings, NamesEachMistakeInTheCall) {
  struct Row {
    Items switches;
    std::string mistake;
  };
  const Row rows[] = {
      {{"/PROGRAM", "C:\\a.exe"}, "/NAME is missing"},
      {{"/NAME", "a"}, "one of /PROGRAM, /PORT or /ICMP must say what the rule is for"},
      {{"/NAME", "a", "/PROGRAM", "C:\\a.exe", "/ICMP", "v4"},
       "/PROGRAM and /ICMP cannot both say what the rule is for"},
      {{"/NAME", "a", "/PORT", "80", "/PROTOCOL", "tcp", "/ICMP", "v4"},
       "/PORT and /ICMP cannot both say what the rule is for"},
      {{"/NAME", "a", "/ICMP", "v4", "/PROTOCOL", "tcp"},
       "/PROTOCOL cannot go with /ICMP, which gives the protocol"},
      {{"/NAME", "a", "/PORT", "80"}, "/PORT needs /PROTOCOL (tcp, udp or both)"},
      {{"/NAME", "a", "/PROGRAM", "C:\\a.exe", "/PORT", "80"},
       "/PORT needs /PROTOCOL (tcp, udp or both)"},
      {{"/NAME", "a", "/PORT", "80", "/PROTOCOL", "ftp"},
       "/PROTOCOL \"ftp\" is not tcp, udp or both"},
      {{"/NAME", "a", "/PORT", "80", "/PROTOCOL", "tcp", "/PROFILE", "all"},
       "/PROFILE \"all\" is not any, current, domain, private, public or a comma list of domain,"
       " private and public"},
      {{"/NAME", "a", "/PORT", "80", "/PROTOCOL", "tcp", "/PROFILE", "private,,public"},
       "/PROFILE \"private,,public\" is not any, current, domain, private, public or a comma list"
       " of domain, private and public"},
      {{"/NAME", "a", "/PORT", "80", "/PROTOCOL", "tcp", "/PROFILE", "private,any"},
       "/PROFILE \"private,any\" is not any, current, domain, private, public or a comma list of"
       " domain, private and public"},
      {{"/NAME", "a", "/PROGRAM", "C:\\a.exe", "/DIR", "inbound"},
       "/DIR \"inbound\" is not in or out"},
      {{"/NAME", "a", "/PROGRAM", "C:\\a.exe", "/ACTION", "deny"},
       "/ACTION \"deny\" is not allow or block"},
      {{"/NAME", "a", "/PROGRAM", "C:\\a.exe", "/ENABLE", "true"},
       "/ENABLE \"true\" is not yes or no"},
      {{"/NAME", "a", "/PROGRAM", "C:\\a.exe", "/EDGE", "maybe"},
       "/EDGE \"maybe\" is not yes, no, deferapp or deferuser"},
      {{"/NAME", "a", "/PROGRAM", "C:\\a.exe", "/INTERFACETYPE", "wifi"},
       "/INTERFACETYPE \"wifi\" is not any, wireless, lan or ras"},
      // An empty value would widen the rule: no remote addresses is not any.
      {{"/NAME", "a", "/PROGRAM", "C:\\a.exe", "/REMOTEIP", ""}, "/REMOTEIP is empty"},
      {{"/NAME", "", "/PROGRAM", "C:\\a.exe"}, "/NAME is empty"},
      // Address lists as the executing call checks them, on a remove too.
      {{"/NAME", "a", "/PROGRAM", "C:\\a.exe", "/REMOTEIP", "localsubent"},
       "/REMOTEIP \"localsubent\" is not an address list: item 1, \"localsubent\", is no "
       "address, range or keyword" +
           kWriteAddresses},
      {{"/NAME", "a", "/PROGRAM", "C:\\a.exe", "/REMOTEIP", "10.0.0.5;10.0.0.6"},
       "/REMOTEIP \"10.0.0.5;10.0.0.6\" is not an address list: item 1, \"10.0.0.5;10.0.0.6\", "
       "is no address, range or keyword" +
           kWriteAddresses},
      {{"/NAME", "a", "/PROGRAM", "C:\\a.exe", "/REMOTEIP", "local subnet"},
       "/REMOTEIP \"local subnet\" is not an address list: item 1, \"local subnet\", is no "
       "address, range or keyword" +
           kWriteAddresses},
      {{"/NAME", "a", "/PROGRAM", "C:\\a.exe", "/REMOTEIP", "any,10.0.0.5"},
       "/REMOTEIP \"any,10.0.0.5\" is not an address list: item 1, \"any\", is no address, "
       "range or keyword" +
           kWriteAddresses},
      {{"/NAME", "a", "/PROGRAM", "C:\\a.exe", "/REMOTEIP", "10.0.0.5,\t"},
       "/REMOTEIP \"10.0.0.5,?\" is not an address list: item 2, \"?\", is no address, range "
       "or keyword" +
           kWriteAddresses},
      {{"/NAME", "a", "/PROGRAM", "C:\\a.exe", "/LOCALIP", "any"},
       "/LOCALIP \"any\" is not an address list: item 1, \"any\", is no address, range or "
       "keyword" +
           kWriteLocalAddresses},
      {{"/NAME", "a", "/PROGRAM", "C:\\a.exe", "/LOCALIP", "10.0.0.9-10.0.0.1"},
       "/LOCALIP \"10.0.0.9-10.0.0.1\" is not an address list: item 1, \"10.0.0.9-10.0.0.1\", "
       "is a range whose first address is above its last" +
           kWriteLocalAddresses},
      {{"/NAME", "a", "/PROGRAM", "C:\\a.exe", "/LOCALIP", "fe80::/129,"},
       "/LOCALIP \"fe80::/129,\" is not an address list: item 1, \"fe80::/129\", has a prefix "
       "length past its family's (0 to 32 for IPv4, 0 to 128 for IPv6)" +
           kWriteLocalAddresses},
      // Local addresses take no keywords: those name remote ends.
      {{"/NAME", "a", "/PROGRAM", "C:\\a.exe", "/LOCALIP", "localsubnet"},
       "/LOCALIP \"localsubnet\" is not a local address list: item 1, \"localsubnet\", is a "
       "keyword of remote addresses, which /REMOTEIP takes and /LOCALIP does not" +
           kWriteLocalAddresses},
      {{"/NAME", "a", "/PROGRAM", "C:\\a.exe", "/LOCALIP", "10.0.0.5,DNS", "/VIA", "api"},
       "/LOCALIP \"10.0.0.5,DNS\" is not a local address list: item 2, \"DNS\", is a keyword of "
       "remote addresses, which /REMOTEIP takes and /LOCALIP does not" +
           kWriteLocalAddresses},
      {{"/NAME", "a", "/PROGRAM", ""}, "/PROGRAM is empty"},
      {{"/NAME", "a", "/PROGRAM", "C:\\a.exe", "/VIA", "com"},
       "/VIA \"com\" is not netsh, api or auto"},
      {{"/NAME", "a", "/PROGRAM", "C:\\a.exe", "/GROUP", "Acme"},
       "/GROUP needs /VIA api: netsh cannot set a rule's group"},
      {{"/NAME", "a", "/PROGRAM", "C:\\a.exe", "/VIA", "netsh", "/GROUP", "Acme"},
       "/GROUP needs /VIA api: netsh cannot set a rule's group"},
      {{"/NAME", "a", "/PROGRAM", "C:\\a.exe", "/VIA", "api", "/GROUP", ""}, "/GROUP is empty"},
      // A misspelt /VIA is its own mistake, not the group's.
      {{"/NAME", "a", "/PROGRAM", "C:\\a.exe", "/VIA", "aip", "/GROUP", "x"},
       "/VIA \"aip\" is not netsh, api or auto"},
      {{"/NAME", "a", "/PROGRAM", "C:\\a.exe", "/GROUP", "x", "/VIA", "NETSH"},
       "/GROUP needs /VIA api: netsh cannot set a rule's group"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.mistake);
    for (const RuleAction action : {RuleAction::kAdd, RuleAction::kRemove}) {
      const RuleSettings built = Build(action, row.switches);
      EXPECT_EQ(Words(built.mistake), row.mistake);
      EXPECT_EQ(built.fields, StringList{});
    }
  }
  // An empty description is a description of none.
  EXPECT_EQ(
      Words(Build(RuleAction::kAdd, {"/NAME", "a", "/PROGRAM", "C:\\a.exe", "/DESCRIPTION", ""})
                .mistake),
      "");
}

// What the executing call itself refuses or warns of, in an NSIS call's
// report: worded with the switches the script wrote, never with a field.
TEST(NsisRuleSettings, TheCallsReportNamesSwitches) {
  struct Row {
    Items switches;
    std::string line;
  };
  const Row rows[] = {
      {{"/NAME", "a|b", "/PROGRAM", "C:\\a.exe"},
       "Corvane: refused: /NAME holds \"|\", which the firewall does not take"},
      {{"/NAME", "a", "/PROGRAM", "C:\\a.exe", "/REMOTEPORT", "443"},
       "Corvane: refused: /REMOTEPORT needs /PROTOCOL (tcp, udp or both)"},
      {{"/NAME", "a", "/PORT", "80x", "/PROTOCOL", "tcp"},
       "Corvane: refused: /PORT \"80x\" is not a decimal port number"},
      {{"/NAME", "a", "/PORT", "80", "/PROTOCOL", "tcp", "/EDGE", "deferapp"},
       "Corvane: refused: /EDGE \"deferapp\": the firewall defers to the program, so the rule "
       "needs /PROGRAM and no /PORT"},
      {{"/NAME", "a", "/PROGRAM", "C:\\a\\"},
       "Corvane: refused: /PROGRAM ends in a backslash, which would escape its closing quote"},
      {{"/NAME", "a", "/PROGRAM", "app.exe"},
       "Corvane: warning: /PROGRAM \"app.exe\" is not a full path; taken as written, though the "
       "firewall matches a program by its full path (start it with X:\\, \\\\server\\, "
       "\\\\?\\ or %NAME%\\, e.g. $INSTDIR\\app.exe)"},
      {{"/NAME", "a", "/PORT", "80", "/PROTOCOL", "tcp", "/REMOTEPORT", "443"},
       "Corvane: warning: /REMOTEPORT \"443\" on an inbound rule is the connecting client's "
       "port, which is usually random; taken as written (the port this rule opens goes in /PORT; "
       "for a rule that reaches a server's port, add /DIR out)"},
      {{"/NAME", "a $B$", "/PROGRAM", "C:\\a.exe"},
       "Corvane: warning: /NAME \"a $B$\" holds \"$B$\", which stays as written: Corvane "
       "expands no $NAME$ of an NSIS call, whose variables NSIS expands itself, such as "
       "$INSTDIR"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    const RuleSettings built = Build(RuleAction::kAdd, row.switches);
    ASSERT_EQ(Words(built.mistake), "");
    test::CallRecorder recorder;
    RunFields(recorder, built.fields);
    const std::vector<std::string>& report = recorder.Report();
    EXPECT_NE(std::find(report.begin(), report.end(), row.line), report.end())
        << testing::PrintToString(report);
    for (const std::string& line : report) EXPECT_EQ(line.find("field "), std::string::npos);
  }
}

// Every kind of call mistake is worded, with the switches alone.
TEST(NsisCallMistakes, AreWordedWithSwitchesAlone) {
  for (std::size_t kind = 0; kind < kCallMistakeKindCount; ++kind) {
    std::optional<CallMistake> first;
    CallMistake* mistake = NoteMistake(first, static_cast<CallMistakeKind>(kind), "/PORT", "8\t0");
    ASSERT_NE(mistake, nullptr);
    EXPECT_EQ(NoteMistake(first, CallMistakeKind::kNoEnd), nullptr) << "the first is kept";
    mistake->words = "tcp, udp or both";
    mistake->refusal = FieldRefusal(RefusalKind::kAddressListEmptyItem, kAddresses, "a,", "");
    const std::string text = CallMistakeText(*first);
    SCOPED_TRACE(text);
    EXPECT_FALSE(text.empty());
    for (const std::string_view engine_word : {"field ", "Interface", "{", "}", "\t"}) {
      EXPECT_EQ(text.find(engine_word), std::string::npos) << engine_word;
    }
  }
}

TEST(NsisRuleSettings, AValueThatUtf8CannotCarryIsNamedWithItsUnit) {
  Stack stack({"/NAME", "a", "/PROGRAM", "C:\\x.exe", "/END"});
  stack.items[3] = ItemFromUtf16(u"C:\\x\xD800y.exe");
  const SwitchList list = ReadSwitchList(stack.Reader());
  ASSERT_EQ(Words(list.mistake), "");
  EXPECT_EQ(Words(BuildRuleSettings(RuleAction::kAdd, list, TextEncoding::kUtf8).mistake),
            "/PROGRAM holds U+D800 at unit 4, an unpaired surrogate, which UTF-8 cannot carry");
}

TEST(NsisItemFromUtf16, ConvertsPairsAndNamesTheFirstUnpairedSurrogate) {
  struct Row {
    std::u16string text;
    std::string utf8;
    std::optional<std::size_t> position;
    std::uint32_t unit;
  };
  const Row rows[] = {
      {u"", "", std::nullopt, 0},
      {u"Acme", "Acme", std::nullopt, 0},
      {u"Caf\u00E9 \u674E\u660E", "Caf\xC3\xA9 \xE6\x9D\x8E\xE6\x98\x8E", std::nullopt, 0},
      {u"\U0001F600!", "\xF0\x9F\x98\x80!", std::nullopt, 0},
      {u"a\xD83D", "a\xEF\xBF\xBD", 1, 0xD83D},
      {u"\xDE00x", "\xEF\xBF\xBDx", 0, 0xDE00},
      // The ends of both halves' ranges.
      {u"\xDBFF", "\xEF\xBF\xBD", 0, 0xDBFF},
      {u"x\xDFFF", "x\xEF\xBF\xBD", 1, 0xDFFF},
      {u"\U0010FFFF", "\xF4\x8F\xBF\xBF", std::nullopt, 0},
      {u"\xD7FF\xE000", "\xED\x9F\xBF\xEE\x80\x80", std::nullopt, 0},
      {u"ab\xD83D\xD83D\xDE00\xDC00", "ab\xEF\xBF\xBD\xF0\x9F\x98\x80\xEF\xBF\xBD", 2, 0xD83D},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.utf8);
    const NsisItem item = ItemFromUtf16(row.text);
    EXPECT_EQ(item.text, row.utf8);
    ASSERT_EQ(item.fault.has_value(), row.position.has_value());
    if (item.fault) {
      EXPECT_EQ(item.fault->position, *row.position);
      EXPECT_EQ(item.fault->unit, row.unit);
    }
  }
}

}  // namespace
}  // namespace corvane::nsis
