// Interface 2's rules from the settings: the firewall API's properties of
// each new rule, what picks out the rules it replaces or deletes, and the
// words the report gives each change.
#include <gtest/gtest.h>

// A row names only the properties it sets; the others keep a new rule's.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

#include <string>
#include <vector>

#include "commands/firewall_api_changes.h"
#include "lists/comma_text.h"
#include "test_support.h"

namespace corvane {
namespace {

constexpr std::int32_t kEvery = 0x7FFFFFFF;

std::vector<FirewallApiChange> ChangesFor(const std::string& settings,
                                          std::string_view profiles = kAllActiveProfiles) {
  const StringList list = ReadCommaText(settings.c_str(), TextEncoding::kAnsi);
  const StringList variables;
  const VariableIndex index(variables, TextEncoding::kAnsi);
  const CheckedFields fields = ExpandAndCheckFields(list, index);
  EXPECT_FALSE(fields.refusal.has_value()) << settings;
  if (fields.refusal) return {};
  return FirewallApiChanges(list, fields, profiles);
}

// The same settings with Interface 1, whose commands the words must be, and
// without a group, which Interface 1 refuses.
std::string WithInterfaceOne(std::string settings) {
  if (const std::size_t group = settings.find(",group="); group != std::string::npos) {
    settings.erase(group, settings.find(',', group + 1) - group);
  }
  // A quoted one, such as an indirect string with its comma.
  if (const std::size_t group = settings.find(",\"group="); group != std::string::npos) {
    settings.erase(group, settings.find('"', group + 2) + 1 - group);
  }
  std::size_t field = 0;
  for (std::size_t i = 0; i < settings.size(); ++i) {
    // The tenth field: nine commas before it, outside quotes.
    if (settings[i] == '"') {
      i = settings.find('"', i + 1);
      continue;
    }
    if (settings[i] == ',' && ++field == 9) {
      EXPECT_EQ(settings[i + 1], '2') << settings;
      settings[i + 1] = '1';
      return settings;
    }
  }
  ADD_FAILURE() << "no tenth field: " << settings;
  return settings;
}

struct RuleRow {
  const char* settings;
  std::string_view profiles;
  std::vector<RuleMatch> matches;
  std::vector<FirewallRule> rules;  // empty for a delete
};

TEST(FirewallApiRules, SayWhatTheNetshAddSays) {
  const std::string kServer = "C:\\Acme\\server.exe";
  const RuleRow rows[] = {
      {"0,\"Acme Server\",0,C:\\Acme\\server.exe,,,1,,3,2",
       kAllActiveProfiles,
       {{.name = "Acme Server", .application_name = kServer}},
       {{.name = "Acme Server", .application_name = kServer, .remote_addresses = "LocalSubnet"}}},
      {"1,\"Acme Server\",0,C:\\Acme\\server.exe,,,,,,2",
       kAllActiveProfiles,
       {{.name = "Acme Server", .application_name = kServer}},
       {}},
      {"0,Web,1,,8443,0,2,\"10.0.0.5,10.0.0.6\",2,2",
       kAllActiveProfiles,
       {{.name = "Web", .protocol = RuleProtocol::kTcp, .local_ports = "8443"}},
       {{.name = "Web",
         .protocol = RuleProtocol::kTcp,
         .local_ports = "8443",
         .remote_addresses = "10.0.0.5,10.0.0.6",
         .profiles = 2}}},
      // Profile 0: the active profiles, here Domain and Public.
      {"0,DNS,1,,53,2,0,,0,2",
       "domain,public",
       {{.name = "DNS", .protocol = RuleProtocol::kTcp, .local_ports = "53"},
        {.name = "DNS", .protocol = RuleProtocol::kUdp, .local_ports = "53"}},
       {{.name = "DNS",
         .protocol = RuleProtocol::kTcp,
         .local_ports = "53",
         .remote_addresses = "*",
         .profiles = 5},
        {.name = "DNS",
         .protocol = RuleProtocol::kUdp,
         .local_ports = "53",
         .remote_addresses = "*",
         .profiles = 5}}},
      {"1,DNS,1,,53,2,,,,2",
       kAllActiveProfiles,
       {{.name = "DNS", .protocol = RuleProtocol::kTcp, .local_ports = "53"},
        {.name = "DNS", .protocol = RuleProtocol::kUdp, .local_ports = "53"}},
       {}},
      {"0,\"Acme Server\",0,C:\\Acme\\server.exe,8080,0,0,,3,2",
       kAllActiveProfiles,
       {{.name = "Acme Server",
         .application_name = kServer,
         .protocol = RuleProtocol::kTcp,
         .local_ports = "8080"}},
       {{.name = "Acme Server",
         .application_name = kServer,
         .protocol = RuleProtocol::kTcp,
         .local_ports = "8080",
         .remote_addresses = "*"}}},
      {"0,Web,1,,8443,0,1,,\"public,Private\",2",
       kAllActiveProfiles,
       {{.name = "Web", .protocol = RuleProtocol::kTcp, .local_ports = "8443"}},
       {{.name = "Web",
         .protocol = RuleProtocol::kTcp,
         .local_ports = "8443",
         .remote_addresses = "LocalSubnet",
         .profiles = 6}}},
      {"0,\"Acme Sync\",1,,\"5000-5010,6000\",2,0,,3,2,\"description=Acme file sync\"",
       kAllActiveProfiles,
       {{.name = "Acme Sync", .protocol = RuleProtocol::kTcp, .local_ports = "5000-5010,6000"},
        {.name = "Acme Sync", .protocol = RuleProtocol::kUdp, .local_ports = "5000-5010,6000"}},
       {{.name = "Acme Sync",
         .description = "Acme file sync",
         .protocol = RuleProtocol::kTcp,
         .local_ports = "5000-5010,6000",
         .remote_addresses = "*"},
        {.name = "Acme Sync",
         .description = "Acme file sync",
         .protocol = RuleProtocol::kUdp,
         .local_ports = "5000-5010,6000",
         .remote_addresses = "*"}}},
      // Port any is every port: "*" to the API.
      {"0,\"Acme Update\",1,,any,0,0,,3,2,dir=out,remoteport=443",
       kAllActiveProfiles,
       {{.name = "Acme Update",
         .direction = RuleDirection::kOut,
         .protocol = RuleProtocol::kTcp,
         .local_ports = "*"}},
       {{.name = "Acme Update",
         .protocol = RuleProtocol::kTcp,
         .local_ports = "*",
         .remote_ports = "443",
         .remote_addresses = "*",
         .direction = RuleDirection::kOut}}},
      {"0,\"Acme Agent\",0,C:\\Windows\\System32\\svchost.exe,,,1,,3,2,service=AcmeAgent",
       kAllActiveProfiles,
       {{.name = "Acme Agent", .application_name = "C:\\Windows\\System32\\svchost.exe"}},
       {{.name = "Acme Agent",
         .application_name = "C:\\Windows\\System32\\svchost.exe",
         .service_name = "AcmeAgent",
         .remote_addresses = "LocalSubnet"}}},
      {"1,\"Acme Update\",1,,any,0,,,,2,DIR=Out,remoteport=443",
       kAllActiveProfiles,
       {{.name = "Acme Update",
         .direction = RuleDirection::kOut,
         .protocol = RuleProtocol::kTcp,
         .local_ports = "*"}},
       {}},
      {"0,\"Acme P2P\",1,,\"6881-6889\",2,0,,3,2,edge=yes,\"description=Acme peer link\"",
       kAllActiveProfiles,
       {{.name = "Acme P2P", .protocol = RuleProtocol::kTcp, .local_ports = "6881-6889"},
        {.name = "Acme P2P", .protocol = RuleProtocol::kUdp, .local_ports = "6881-6889"}},
       {{.name = "Acme P2P",
         .description = "Acme peer link",
         .protocol = RuleProtocol::kTcp,
         .local_ports = "6881-6889",
         .remote_addresses = "*",
         .edge_traversal = true},
        {.name = "Acme P2P",
         .description = "Acme peer link",
         .protocol = RuleProtocol::kUdp,
         .local_ports = "6881-6889",
         .remote_addresses = "*",
         .edge_traversal = true}}},
      {"0,\"Acme Tool\",0,C:\\Acme\\tool.exe,,,0,,3,2,dir=out,action=block",
       kAllActiveProfiles,
       {{.name = "Acme Tool",
         .direction = RuleDirection::kOut,
         .application_name = "C:\\Acme\\tool.exe"}},
       {{.name = "Acme Tool",
         .application_name = "C:\\Acme\\tool.exe",
         .remote_addresses = "*",
         .direction = RuleDirection::kOut,
         .action = RuleVerdict::kBlock}}},
      {"0,\"Acme Ping\",1,,,,1,,3,2,\"icmp=v4:8,any\"",
       kAllActiveProfiles,
       {{.name = "Acme Ping", .protocol = RuleProtocol::kIcmpV4, .icmp_types_and_codes = "8:*"}},
       {{.name = "Acme Ping",
         .protocol = RuleProtocol::kIcmpV4,
         .icmp_types_and_codes = "8:*",
         .remote_addresses = "LocalSubnet"}}},
      {"0,\"Acme Remote\",1,,5900,0,1,,2,2,enable=no,interfacetype=lan,localip=192.168.1.10",
       kAllActiveProfiles,
       {{.name = "Acme Remote", .protocol = RuleProtocol::kTcp, .local_ports = "5900"}},
       {{.name = "Acme Remote",
         .protocol = RuleProtocol::kTcp,
         .local_ports = "5900",
         .local_addresses = "192.168.1.10",
         .remote_addresses = "LocalSubnet",
         .interface_types = "Lan",
         .enabled = false,
         .profiles = 2}}},
      // The forms no example above shows.
      {"0,Pong,1,,,,0,,3,2,\"icmp=V6:1,0\",interfacetype=RAS",
       kAllActiveProfiles,
       {{.name = "Pong", .protocol = RuleProtocol::kIcmpV6, .icmp_types_and_codes = "1:0"}},
       {{.name = "Pong",
         .protocol = RuleProtocol::kIcmpV6,
         .icmp_types_and_codes = "1:0",
         .remote_addresses = "*",
         .interface_types = "RemoteAccess"}}},
      // icmp=v4 alone: every ICMPv4 rule of the name, as netsh's delete.
      {"1,Ping,1,,,,,,,2,icmp=v4",
       kAllActiveProfiles,
       {{.name = "Ping", .protocol = RuleProtocol::kIcmpV4}},
       {}},
      {"0,App,0,C:\\a.exe,,,0,,1,2,edge=deferapp,interfacetype=wireless,group=Acme",
       kAllActiveProfiles,
       {{.name = "App", .application_name = "C:\\a.exe"}},
       {{.name = "App",
         .application_name = "C:\\a.exe",
         .remote_addresses = "*",
         .interface_types = "Wireless",
         .grouping = "Acme",
         .profiles = 1,
         .edge_traversal_options = 2}}},
      {"0,App,0,C:\\a.exe,,,0,,3,2,edge=DeferUser,interfacetype=any",
       kAllActiveProfiles,
       {{.name = "App", .application_name = "C:\\a.exe"}},
       {{.name = "App",
         .application_name = "C:\\a.exe",
         .remote_addresses = "*",
         .interface_types = "All",
         .edge_traversal_options = 3}}},
      {"0,App,0,C:\\a.exe,,,0,,3,2,edge=no",
       kAllActiveProfiles,
       {{.name = "App", .application_name = "C:\\a.exe"}},
       {{.name = "App",
         .application_name = "C:\\a.exe",
         .remote_addresses = "*",
         .edge_traversal = false}}},
      // Ports as the firewall stores them, in the order written: what it
      // gives back for the rule is what the rule was made with.
      {"0,Web,1,,\"0080,80-80,0443-00444\",0,0,,3,2,\"remoteport=01024-65535,053-53\",dir=out",
       kAllActiveProfiles,
       {{.name = "Web",
         .direction = RuleDirection::kOut,
         .protocol = RuleProtocol::kTcp,
         .local_ports = "80,80,443-444"}},
       {{.name = "Web",
         .protocol = RuleProtocol::kTcp,
         .local_ports = "80,80,443-444",
         .remote_ports = "1024-65535,53",
         .remote_addresses = "*",
         .direction = RuleDirection::kOut}}},
      {"0,Web,1,,ANY,1,0,,3,2,dir=out,remoteport=443",
       kAllActiveProfiles,
       {{.name = "Web",
         .direction = RuleDirection::kOut,
         .protocol = RuleProtocol::kUdp,
         .local_ports = "*"}},
       {{.name = "Web",
         .protocol = RuleProtocol::kUdp,
         .local_ports = "*",
         .remote_ports = "443",
         .remote_addresses = "*",
         .direction = RuleDirection::kOut}}},
      // netsh's address words as the API documents them, in any case given.
      {"0,Web,1,,80,0,2,\"localsubnet,Dns,DHCP,wins,defaultGateway,10.0.0.5\",3,2",
       kAllActiveProfiles,
       {{.name = "Web", .protocol = RuleProtocol::kTcp, .local_ports = "80"}},
       {{.name = "Web",
         .protocol = RuleProtocol::kTcp,
         .local_ports = "80",
         .remote_addresses = "LocalSubnet,DNS,DHCP,WINS,DefaultGateway,10.0.0.5"}}},
      // A group may be an indirect string, which the firewall loads.
      {"0,App,0,C:\\a.exe,,,0,,3,2,\"group=@%SystemRoot%\\system32\\acme.dll,-28502\"",
       kAllActiveProfiles,
       {{.name = "App", .application_name = "C:\\a.exe"}},
       {{.name = "App",
         .application_name = "C:\\a.exe",
         .remote_addresses = "*",
         .grouping = "@%SystemRoot%\\system32\\acme.dll,-28502"}}},
      {"0,App,0,C:\\a.exe,,,0,,3,2,\"group=@a,b.dll,-65535\"",
       kAllActiveProfiles,
       {{.name = "App", .application_name = "C:\\a.exe"}},
       {{.name = "App",
         .application_name = "C:\\a.exe",
         .remote_addresses = "*",
         .grouping = "@a,b.dll,-65535"}}},
      {"0,App,0,C:\\a.exe,,,0,,3,2,\"group=Acme @ Home\"",
       kAllActiveProfiles,
       {{.name = "App", .application_name = "C:\\a.exe"}},
       {{.name = "App",
         .application_name = "C:\\a.exe",
         .remote_addresses = "*",
         .grouping = "Acme @ Home"}}},
      // A delete ignores the group, as it ignores the description.
      {"1,App,0,C:\\a.exe,,,,,,2,group=Acme,description=x",
       kAllActiveProfiles,
       {{.name = "App", .application_name = "C:\\a.exe"}},
       {}},
  };
  for (const RuleRow& row : rows) {
    SCOPED_TRACE(row.settings);
    const std::vector<FirewallApiChange> changes = ChangesFor(row.settings, row.profiles);
    std::vector<RuleMatch> matches;
    std::vector<FirewallRule> rules;
    for (const FirewallApiChange& change : changes) {
      matches.push_back(change.match);
      if (change.rule) rules.push_back(*change.rule);
      EXPECT_EQ(change.rule.has_value(), !row.rules.empty());
    }
    EXPECT_EQ(matches, row.matches);
    EXPECT_EQ(rules, row.rules);

    // The words are the Interface 1 commands', and the group's beside them.
    const test::ComposedCommands netsh =
        test::ComposeFromTexts(WithInterfaceOne(row.settings), "", row.profiles);
    ASSERT_FALSE(netsh.Refused()) << netsh.refusal;
    std::vector<std::string> words;
    for (const FirewallApiChange& change : changes) {
      words.push_back("netsh.exe advfirewall firewall " + change.delete_words);
      if (!change.rule) continue;
      std::string add = change.add_words;
      if (!change.rule->grouping.empty()) {
        const std::string group = " group=\"" + change.rule->grouping + "\"";
        ASSERT_TRUE(add.ends_with(group)) << add;
        add.resize(add.size() - group.size());
      }
      words.push_back("netsh.exe advfirewall firewall " + add);
    }
    EXPECT_EQ(words, test::CommandLines(netsh));
  }
}

TEST(FirewallApiRules, AnAddsWordsCarryItsGroup) {
  const std::vector<FirewallApiChange> changes =
      ChangesFor("0,Web,1,,80,2,0,,3,2,\"group=Acme Suite\"");
  ASSERT_EQ(changes.size(), 2u);
  EXPECT_EQ(changes[0].delete_words, "delete rule name=\"Web\" dir=in protocol=TCP localport=80");
  EXPECT_EQ(changes[0].add_words,
            "add rule name=\"Web\" dir=in action=allow protocol=TCP localport=80 enable=yes "
            "profile=any remoteip=any group=\"Acme Suite\"");
  EXPECT_EQ(changes[1].rule->grouping, "Acme Suite");
  EXPECT_EQ(RuleWords(changes[1]), "name=\"Web\" dir=in protocol=UDP localport=80");
}

struct MatchRow {
  const char* what;
  StoredRule stored;
  bool matches;
};

TEST(FirewallApiRules, MatchWhatTheNetshDeleteWouldRemove) {
  const RuleMatch program = {.name = "Acme Server", .application_name = "C:\\Acme\\server.exe"};
  const StoredRule same = {
      "Acme Server", RuleDirection::kIn, "C:\\Acme\\server.exe", RuleProtocol::kAny, "*", ""};
  auto with = [&](auto change) {
    StoredRule stored = same;
    change(stored);
    return stored;
  };
  const MatchRow rows[] = {
      {"the same rule", same, true},
      {"the name in another case", with([](StoredRule& s) { s.name = "ACME server"; }), true},
      {"the path in another case",
       with([](StoredRule& s) { s.application_name = "c:\\acme\\SERVER.EXE"; }), true},
      // The delete names no protocol or port: the program's rules on ports too.
      {"on a port", with([](StoredRule& s) {
         s.protocol = RuleProtocol::kTcp;
         s.local_ports = "8080";
       }),
       true},
      {"another name", with([](StoredRule& s) { s.name = "Acme Server 2"; }), false},
      {"another program", with([](StoredRule& s) { s.application_name = "C:\\Other\\server.exe"; }),
       false},
      {"no program", with([](StoredRule& s) { s.application_name = ""; }), false},
      {"outbound", with([](StoredRule& s) { s.direction = RuleDirection::kOut; }), false},
      {"an unreadable name", with([](StoredRule& s) { s.name.reset(); }), false},
      {"an unreadable path", with([](StoredRule& s) { s.application_name.reset(); }), false},
  };
  for (const MatchRow& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(MatchesRule(program, row.stored, TextEncoding::kAnsi), row.matches);
  }

  const RuleMatch port = {.name = "Web", .protocol = RuleProtocol::kTcp, .local_ports = "80,443"};
  const StoredRule web = {"Web", RuleDirection::kIn, "", RuleProtocol::kTcp, "80,443", ""};
  const MatchRow port_rows[] = {
      {"the same rule", web, true},
      {"a program's rule on the port",
       [&] {
         StoredRule s = web;
         s.application_name = "C:\\a.exe";
         return s;
       }(),
       true},
      {"UDP",
       [&] {
         StoredRule s = web;
         s.protocol = RuleProtocol::kUdp;
         return s;
       }(),
       false},
      {"other ports",
       [&] {
         StoredRule s = web;
         s.local_ports = "80";
         return s;
       }(),
       false},
      {"the ports as other text",
       [&] {
         StoredRule s = web;
         s.local_ports = "443,80";
         return s;
       }(),
       false},
      // Compared as ports and ranges, never as text: the firewall keeps
      // 16-bit ranges, whatever text made them.
      {"the same ports written otherwise",
       [&] {
         StoredRule s = web;
         s.local_ports = "0080,443-443";
         return s;
       }(),
       true},
      {"a range for a port",
       [&] {
         StoredRule s = web;
         s.local_ports = "80-81,443";
         return s;
       }(),
       false},
      {"a port more",
       [&] {
         StoredRule s = web;
         s.local_ports = "80,443,8080";
         return s;
       }(),
       false},
      {"a port fewer",
       [&] {
         StoredRule s = web;
         s.local_ports = "80";
         return s;
       }(),
       false},
      {"a word for a port",
       [&] {
         StoredRule s = web;
         s.local_ports = "80,RPC";
         return s;
       }(),
       false},
      {"unreadable ports",
       [&] {
         StoredRule s = web;
         s.local_ports.reset();
         return s;
       }(),
       false},
  };
  for (const MatchRow& row : port_rows) {
    SCOPED_TRACE(std::string("port: ") + row.what);
    EXPECT_EQ(MatchesRule(port, row.stored, TextEncoding::kAnsi), row.matches);
  }

  // Words the firewall keeps (RPC, IPHTTPS, "*") compare ignoring case.
  struct WordRow {
    const char* stored;
    const char* asked;
    bool matches;
  };
  const WordRow words[] = {
      {"*", "*", true},
      {"RPC", "rpc", true},
      {"RPC-EPMap", "rpc-epmap", true},
      {"IPHTTPS", "IPHTTPSIn", false},
      {"Teredo,80", "teredo,0080", true},
      {"mDNS", "80", false},
      {"*", "80", false},
      {"1-65535", "*", false},
      {"65536", "065536", false},
  };
  for (const WordRow& row : words) {
    SCOPED_TRACE(std::string(row.stored) + " vs " + row.asked);
    const RuleMatch asked = {
        .name = "Web", .protocol = RuleProtocol::kTcp, .local_ports = row.asked};
    EXPECT_EQ(
        MatchesRule(asked, {"Web", RuleDirection::kIn, "", RuleProtocol::kTcp, row.stored, ""},
                    TextEncoding::kAnsi),
        row.matches);
  }

  const RuleMatch echo = {
      .name = "Ping", .protocol = RuleProtocol::kIcmpV4, .icmp_types_and_codes = "8:*"};
  EXPECT_TRUE(MatchesRule(echo, {"ping", RuleDirection::kIn, "", RuleProtocol::kIcmpV4, "*", "8:*"},
                          TextEncoding::kAnsi));
  EXPECT_FALSE(MatchesRule(echo,
                           {"Ping", RuleDirection::kIn, "", RuleProtocol::kIcmpV4, "*", "8:0"},
                           TextEncoding::kAnsi));
  EXPECT_FALSE(MatchesRule(echo,
                           {"Ping", RuleDirection::kIn, "", RuleProtocol::kIcmpV6, "*", "8:*"},
                           TextEncoding::kAnsi));
  EXPECT_FALSE(
      MatchesRule(echo, {"Ping", RuleDirection::kIn, "", RuleProtocol::kIcmpV4, "*", std::nullopt},
                  TextEncoding::kAnsi));
  // icmp=v4 alone names no type: every ICMPv4 rule of the name.
  const RuleMatch any_echo = {.name = "Ping", .protocol = RuleProtocol::kIcmpV4};
  EXPECT_TRUE(MatchesRule(any_echo,
                          {"Ping", RuleDirection::kIn, "", RuleProtocol::kIcmpV4, "*", "0:*"},
                          TextEncoding::kAnsi));

  // A UTF-8 call compares its characters' upper case, not only ASCII's.
  const RuleMatch cafe = {.name = "Caf\xC3\xA9", .application_name = "C:\\\xC3\xA9t\xC3\xA9.exe"};
  EXPECT_TRUE(MatchesRule(
      cafe,
      {"CAF\xC3\x89", RuleDirection::kIn, "C:\\\xC3\x89T\xC3\x89.EXE", RuleProtocol::kAny, "*", ""},
      TextEncoding::kUtf8));
  EXPECT_FALSE(MatchesRule(
      cafe, {"CAFE", RuleDirection::kIn, "C:\\\xC3\x89T\xC3\x89.EXE", RuleProtocol::kAny, "*", ""},
      TextEncoding::kUtf8));
}

}  // namespace
}  // namespace corvane
