// The NSIS plug-in's pure part: the switches read from the stack, the
// settings text they make, and that text's executing call, which must give
// netsh what the engine's call with the equivalent settings gives.
#include <gtest/gtest.h>

// A rule row names only the properties it sets.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "nsis/nsis_item.h"
#include "nsis/rule_settings.h"
#include "nsis/switch_list.h"
#include "run_time_execute.h"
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
      {{"/NAME", "a", "/PORT", "/END", "s"}, 4, false, "/PORT has no value"},
      {{"/NAME", "a", "/QUIET", "/END"}, 4, false, "/QUIET must be the first switch"},
      {{"/FOO", "/END"}, 2, false, "unknown switch \"/FOO\""},
      {{"/FOO\x01", "x", "/END"}, 3, false, "unknown switch \"/FOO?\""},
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
    EXPECT_EQ(list.mistake, row.mistake);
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
  EXPECT_EQ(list.mistake, "");
  return BuildRuleSettings(action, list);
}

// Every switch, the settings text it makes, and the engine's settings
// that mean the same, so that both calls can be compared.
struct SettingsRow {
  Items switches;
  std::string settings;
  std::string engine_settings;
};

const SettingsRow kAdds[] = {
    {{"/NAME", "Acme Server", "/PROGRAM", "C:\\Program Files\\Acme\\server.exe", "/PROFILE",
      "private,public"},
     R"("0","Acme Server","0","C:\Program Files\Acme\server.exe","","","0","","private,public","1")",
     R"(0,"Acme Server",0,"C:\Program Files\Acme\server.exe",,,0,,"private,public",1)"},
    {{"/NAME", "Acme Web", "/PORT", "8080-8090", "/PROTOCOL", "tcp", "/REMOTEIP", "localsubnet"},
     R"("0","Acme Web","1","","8080-8090","0","1","","3","1")",
     R"(0,"Acme Web",1,,8080-8090,0,1,,3,1)"},
    {{"/NAME", "Acme Ping", "/ICMP", "v4:8,any"},
     R"("0","Acme Ping","1","","","","0","","3","1","icmp=v4:8,any")",
     R"(0,"Acme Ping",1,,,,0,,3,1,"icmp=v4:8,any")"},
    {{"/NAME", "Acme Helper", "/PROGRAM", "C:\\Acme\\helper.exe", "/DIR", "out", "/ACTION",
      "block"},
     R"("0","Acme Helper","0","C:\Acme\helper.exe","","","0","","3","1","dir=out","action=block")",
     R"(0,"Acme Helper",0,C:\Acme\helper.exe,,,0,,3,1,dir=out,action=block)"},
    // Words in any case, written in lower case; codes for the single
    // profiles the codes name.
    {{"/NAME", "DNS", "/PORT", "53", "/PROTOCOL", "BOTH", "/PROFILE", "Current", "/REMOTEIP",
      "ANY"},
     R"("0","DNS","1","","53","2","0","","0","1")",
     R"(0,DNS,1,,53,2,0,,0,1)"},
    {{"/NAME", "Web", "/PORT", "80,443", "/PROTOCOL", "udp", "/PROFILE", "DOMAIN", "/REMOTEIP",
      "10.0.0.5,10.0.0.6"},
     R"("0","Web","1","","80,443","1","2","10.0.0.5,10.0.0.6","1","1")",
     R"(0,Web,1,,"80,443",1,2,"10.0.0.5,10.0.0.6",1,1)"},
    {{"/NAME", "Web", "/PORT", "80", "/PROTOCOL", "tcp", "/PROFILE", "private"},
     R"("0","Web","1","","80","0","0","","2","1")",
     R"(0,Web,1,,80,0,0,,2,1)"},
    {{"/NAME", "Web", "/PORT", "80", "/PROTOCOL", "tcp", "/PROFILE", "Public,Domain"},
     R"("0","Web","1","","80","0","0","","public,domain","1")",
     R"(0,Web,1,,80,0,0,,"public,domain",1)"},
    // Every option, under its own name.
    {{"/NAME", "Acme Remote", "/PORT", "5900", "/PROTOCOL", "tcp", "/ENABLE", "No", "/EDGE", "yes",
      "/LOCALIP", "192.168.1.10", "/INTERFACETYPE", "LAN", "/REMOTEPORT", "1024-65535",
      "/DESCRIPTION", "Acme remote, desk"},
     R"("0","Acme Remote","1","","5900","0","0","","3","1","enable=no","edge=yes","localip=192.168.1.10","interfacetype=lan","remoteport=1024-65535","description=Acme remote, desk")",
     R"(0,"Acme Remote",1,,5900,0,0,,3,1,enable=no,edge=yes,localip=192.168.1.10,interfacetype=lan,remoteport=1024-65535,"description=Acme remote, desk")"},
    {{"/NAME", "Acme Agent", "/PROGRAM", "C:\\Windows\\System32\\svchost.exe", "/SERVICE",
      "AcmeAgent", "/REMOTEIP", "localsubnet"},
     R"("0","Acme Agent","0","C:\Windows\System32\svchost.exe","","","1","","3","1","service=AcmeAgent")",
     R"(0,"Acme Agent",0,C:\Windows\System32\svchost.exe,,,1,,3,1,service=AcmeAgent)"},
    // A program with a protocol and ports: one rule for both.
    {{"/NAME", "Acme Server", "/PROGRAM", "C:\\Acme\\server.exe", "/PORT", "8443", "/PROTOCOL",
      "tcp"},
     R"("0","Acme Server","0","C:\Acme\server.exe","8443","0","0","","3","1")",
     R"(0,"Acme Server",0,C:\Acme\server.exe,8443,0,0,,3,1)"},
    // netsh is the default road, also when named.
    {{"/NAME", "Web", "/PORT", "80", "/PROTOCOL", "tcp", "/VIA", "Netsh"},
     R"("0","Web","1","","80","0","0","","3","1")",
     R"(0,Web,1,,80,0,0,,3,1)"},
    // A dollar sign is the installer's own: it goes as it is.
    {{"/NAME", "Acme $5", "/PROGRAM", "C:\\$x\\a.exe"},
     R"("0","Acme $5","0","C:\$x\a.exe","","","0","","3","1")",
     R"(0,"Acme $5",0,C:\$x\a.exe,,,0,,3,1)"},
};

const SettingsRow kRemoves[] = {
    // What a delete does not use is left out: addresses, profile, options
    // but dir and icmp.
    {{"/NAME", "Acme Server", "/PROGRAM", "C:\\Acme\\server.exe", "/PROFILE", "private,public",
      "/REMOTEIP", "10.0.0.1", "/DESCRIPTION", "x"},
     R"("1","Acme Server","0","C:\Acme\server.exe","","","","","","1")",
     R"(1,"Acme Server",0,C:\Acme\server.exe,,,,,,1)"},
    {{"/NAME", "Acme Helper", "/PROGRAM", "C:\\Acme\\helper.exe", "/DIR", "OUT", "/ACTION", "block",
      "/EDGE", "yes"},
     R"("1","Acme Helper","0","C:\Acme\helper.exe","","","","","","1","dir=out")",
     R"(1,"Acme Helper",0,C:\Acme\helper.exe,,,,,,1,dir=out)"},
    {{"/NAME", "Acme Ping", "/ICMP", "v4:8,any", "/REMOTEIP", "localsubnet"},
     R"("1","Acme Ping","1","","","","","","","1","icmp=v4:8,any")",
     R"(1,"Acme Ping",1,,,,,,,1,"icmp=v4:8,any")"},
    {{"/NAME", "DNS", "/PORT", "53", "/PROTOCOL", "both"},
     R"("1","DNS","1","","53","2","","","","1")",
     R"(1,DNS,1,,53,2,,,,1)"},
};

// /VIA api: Interface 2, which alone takes /GROUP; a remove leaves the group
// out, as it leaves out the description.
const SettingsRow kThroughApi[] = {
    {{"/NAME", "Acme Server", "/PROGRAM", "C:\\Acme\\server.exe", "/VIA", "API", "/GROUP",
      "Acme Suite", "/DESCRIPTION", "x"},
     R"("0","Acme Server","0","C:\Acme\server.exe","","","0","","3","2","description=x","group=Acme Suite")",
     R"(0,"Acme Server",0,C:\Acme\server.exe,,,0,,3,2,description=x,"group=Acme Suite")"},
    {{"/NAME", "DNS", "/PORT", "53", "/PROTOCOL", "both", "/VIA", "api"},
     R"("0","DNS","1","","53","2","0","","3","2")",
     R"(0,DNS,1,,53,2,0,,3,2)"},
};
const SettingsRow kRemovesThroughApi[] = {
    {{"/NAME", "Acme Server", "/PROGRAM", "C:\\Acme\\server.exe", "/VIA", "api", "/GROUP",
      "Acme Suite"},
     R"("1","Acme Server","0","C:\Acme\server.exe","","","","","","2")",
     R"(1,"Acme Server",0,C:\Acme\server.exe,,,,,,2)"},
};

TEST(NsisRuleSettings, QuotesEveryFieldAndMapsEverySwitch) {
  for (const SettingsRow& row : kAdds) {
    SCOPED_TRACE(row.settings);
    const RuleSettings built = Build(RuleAction::kAdd, row.switches);
    EXPECT_EQ(built.mistake, "");
    EXPECT_EQ(built.settings, row.settings);
  }
  for (const SettingsRow& row : kRemoves) {
    SCOPED_TRACE(row.settings);
    const RuleSettings built = Build(RuleAction::kRemove, row.switches);
    EXPECT_EQ(built.mistake, "");
    EXPECT_EQ(built.settings, row.settings);
  }
  for (const auto& [action, rows] :
       {std::pair{RuleAction::kAdd, std::span<const SettingsRow>(kThroughApi)},
        std::pair{RuleAction::kRemove, std::span<const SettingsRow>(kRemovesThroughApi)}}) {
    for (const SettingsRow& row : rows) {
      SCOPED_TRACE(row.settings);
      const RuleSettings built = Build(action, row.switches);
      EXPECT_EQ(built.mistake, "");
      EXPECT_EQ(built.settings, row.settings);
    }
  }
}

// Through the API the settings text makes the firewall's rules the engine's
// call with the equivalent settings makes, and starts no process.
TEST(NsisRuleSettings, ThroughTheApiMakesTheEnginesCallsRules) {
  const auto run = [](const std::string& settings, std::uint32_t& status) {
    test::CallRecorder recorder;
    const test::MemoryFirewall firewall(std::vector<FirewallRule>{
        {.name = "acme server", .application_name = "C:\\Acme\\server.exe"}});
    recorder.SetFirewall(firewall);
    status = 99;
    RunTimeExecuteWith(recorder, TextEncoding::kUtf8, "", settings.c_str(),
                       test::CallRecorder::Progress(), &status, nullptr);
    EXPECT_EQ(recorder.Starts(), std::vector<std::string>{});
    return firewall.Rules();
  };
  for (const auto& rows : {std::span<const SettingsRow>(kThroughApi),
                           std::span<const SettingsRow>(kRemovesThroughApi)}) {
    for (const SettingsRow& row : rows) {
      SCOPED_TRACE(row.settings);
      std::uint32_t status = 0;
      std::uint32_t engine_status = 0;
      EXPECT_EQ(run(row.settings, status), run(row.engine_settings, engine_status));
      EXPECT_EQ(status, 0u);
      EXPECT_EQ(engine_status, 0u);
    }
  }
  std::uint32_t status = 0;
  const std::vector<FirewallRule> grouped = run(kThroughApi[0].settings, status);
  ASSERT_EQ(grouped.size(), 1u);
  EXPECT_EQ(grouped[0].grouping, "Acme Suite");
  EXPECT_EQ(run(kRemovesThroughApi[0].settings, status), std::vector<FirewallRule>{});
}

// The settings text's executing call starts what the engine's call with the
// equivalent settings starts, byte for byte, and ends with the same status.
TEST(NsisRuleSettings, MakesTheEnginesCallsCommands) {
  const auto run = [](const std::string& settings, std::uint32_t& status) {
    test::CallRecorder recorder;
    status = 99;
    RunTimeExecuteWith(recorder, TextEncoding::kUtf8, "", settings.c_str(),
                       test::CallRecorder::Progress(), &status, nullptr);
    return recorder.Starts();
  };
  for (const auto& rows :
       {std::span<const SettingsRow>(kAdds), std::span<const SettingsRow>(kRemoves)}) {
    for (const SettingsRow& row : rows) {
      SCOPED_TRACE(row.settings);
      std::uint32_t status = 0;
      std::uint32_t engine_status = 0;
      const std::vector<std::string> starts = run(row.settings, status);
      EXPECT_EQ(starts, run(row.engine_settings, engine_status));
      EXPECT_EQ(status, engine_status);
      EXPECT_EQ(status, 0u);
      EXPECT_FALSE(starts.empty());
    }
  }
  // A quote in a value is the installer's own character: quoted by code, it
  // reaches the executing call, which refuses it in a name as the engine's
  // call does.
  const RuleSettings quoted = Build(RuleAction::kAdd, {"/NAME", "x\" y", "/PROGRAM", "C:\\a.exe"});
  EXPECT_EQ(quoted.settings, R"("0","x"" y","0","C:\a.exe","","","0","","3","1")");
  std::uint32_t status = 0;
  EXPECT_EQ(run(quoted.settings, status), std::vector<std::string>{});
  EXPECT_EQ(status, 1u);
}

// A profile list and a program's protocol and ports reach the commands as
// asked, never as a wider rule.
TEST(NsisRuleSettings, AProfileListAndAProgramsPortsNarrowTheRule) {
  test::CallRecorder recorder;
  std::uint32_t status = 99;
  const RuleSettings built =
      Build(RuleAction::kAdd, {"/NAME", "Acme Server", "/PROGRAM", "C:\\Acme\\server.exe", "/PORT",
                               "8443", "/PROTOCOL", "tcp", "/PROFILE", "private,public"});
  RunTimeExecuteWith(recorder, TextEncoding::kUtf8, "", built.settings.c_str(),
                     test::CallRecorder::Progress(), &status, nullptr);
  EXPECT_EQ(status, 0u);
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
      {{"/NAME", "a", "/PROGRAM", ""}, "/PROGRAM is empty"},
      {{"/NAME", "a", "/PROGRAM", "C:\\a.exe", "/VIA", "com"}, "/VIA \"com\" is not netsh or api"},
      {{"/NAME", "a", "/PROGRAM", "C:\\a.exe", "/GROUP", "Acme"},
       "/GROUP needs /VIA api: netsh cannot set a rule's group"},
      {{"/NAME", "a", "/PROGRAM", "C:\\a.exe", "/VIA", "netsh", "/GROUP", "Acme"},
       "/GROUP needs /VIA api: netsh cannot set a rule's group"},
      {{"/NAME", "a", "/PROGRAM", "C:\\a.exe", "/VIA", "api", "/GROUP", ""}, "/GROUP is empty"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.mistake);
    for (const RuleAction action : {RuleAction::kAdd, RuleAction::kRemove}) {
      const RuleSettings built = Build(action, row.switches);
      EXPECT_EQ(built.mistake, row.mistake);
      EXPECT_EQ(built.settings, "");
    }
  }
  // An empty description is a description of none.
  EXPECT_EQ(
      Build(RuleAction::kAdd, {"/NAME", "a", "/PROGRAM", "C:\\a.exe", "/DESCRIPTION", ""}).mistake,
      "");
}

TEST(NsisRuleSettings, AValueThatUtf8CannotCarryIsNamedWithItsUnit) {
  Stack stack({"/NAME", "a", "/PROGRAM", "C:\\x.exe", "/END"});
  stack.items[3] = ItemFromUtf16(u"C:\\x\xD800y.exe");
  const SwitchList list = ReadSwitchList(stack.Reader());
  ASSERT_EQ(list.mistake, "");
  EXPECT_EQ(BuildRuleSettings(RuleAction::kAdd, list).mistake,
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
