// corvane-host end to end: the real program, its real plug-in and the
// recording netsh.exe, natively and under Wine.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "call_status.h"
#include "corvane_plugin.h"
#include "host_options.h"
#include "host_tool_paths.h"
#include "recording_netsh.h"
#include "report/call_report.h"
#include "test_support.h"

namespace {

struct ToolCase {
  std::vector<std::string> arguments;
  int exit_code;
  std::vector<std::string> output_holds;
};

std::string Describe(const std::vector<std::string>& arguments) {
  std::string text;
  for (const std::string& argument : arguments) text += "[" + argument + "] ";
  return text;
}

void Check(const ToolCase& row) {
  SCOPED_TRACE(Describe(row.arguments));
  const CapturedRun run = RunAndCapture(HostToolPath(), row.arguments);
  EXPECT_EQ(run.exit_code, row.exit_code) << run.output;
  for (const std::string& piece : row.output_holds) {
    EXPECT_NE(run.output.find(piece), std::string::npos) << "missing: " << piece << "\n"
                                                         << run.output;
  }
}

// What --help says of the statuses, the tool's own exit codes and the report
// log is what the plug-in and the tool do: each status with the report's
// meaning, each exit code the tool has, the variable the plug-in reads.
TEST(HostTool, ExplainsItself) {
  const CapturedRun run = RunAndCapture(HostToolPath(), {"--help"});
  ASSERT_EQ(run.exit_code, 0) << run.output;
  const std::string& help = run.output;
  const std::size_t statuses = help.find("\nStatus: ");
  ASSERT_NE(statuses, std::string::npos) << help;
  // The paragraph with its lines joined, as it reads.
  std::string paragraph = help.substr(statuses + 1, help.find("\n\n", statuses) - statuses - 1);
  std::replace(paragraph.begin(), paragraph.end(), '\n', ' ');
  for (std::uint32_t value = 0; value <= 4; ++value) {
    const auto status = static_cast<corvane::CallStatus>(value);
    SCOPED_TRACE(value);
    ASSERT_TRUE(corvane::IsKnownStatus(value));
    const std::size_t at = paragraph.find(std::to_string(value) + " ");
    ASSERT_NE(at, std::string::npos) << paragraph;
    const std::string said = paragraph.substr(at, paragraph.find(';', at) - at);
    EXPECT_NE(said.find(corvane::CallStatusMeaning(status)), std::string::npos) << said;
  }
  for (const int code : {corvane::host::kExitUsage, corvane::host::kExitPluginNotLoaded,
                         corvane::host::kExitNoUtf8Export, corvane::host::kExitUnexpected}) {
    EXPECT_NE(paragraph.find(std::to_string(code) + " ("), std::string::npos) << code;
  }
  EXPECT_NE(help.find("environment variable " CORVANE_LOG_VARIABLE " names"), std::string::npos);
}

// The field and option tables, made from the settings' own table, in their
// columns: a continued line under its meaning, a long usage on its own line.
TEST(HostTool, ShowsTheFieldAndOptionTablesInColumns) {
  Check({{"--help"},
         0,
         {"\n  #  Field        Meaning\n  0  Action       0 add; 1 delete; with Interface 2 also 2 "
          "does the "
          "rule\n                  exist, 3 enable a group, 4 disable a group\n"
          "  1  RuleName     the exception's name (add; with Interface 1 every command;\n"
          "                  expanded)\n",
          "  9  Interface    1 the advanced firewall's rules (netsh advfirewall\n"
          "                  firewall); 2 the same rules through the firewall's API,\n"
          "                  in-process, no netsh (groups too); 0, or no tenth\n"
          "                  field, netsh firewall\n\nWith Interface 1",
          "read.\n  dir=in|out          inbound (the default) or outbound rules; every command\n",
          "  edge=yes|no|deferapp|deferuser\n"
          "                      edge traversal, inbound rules only; deferapp and\n"
          "                      deferuser need a program exception without ports\n",
          "                      CODE also any; every command, deletes included\n"
          "  group=NAME          Interface 2 only (netsh cannot set it): the rules'\n",
          "                      group, as the firewall's list shows it; expanded and\n"
          "                      checked like description; each add carries it, and a\n"
          "                      call for a group (empty RuleName) names it\n",
          "  fallback=netsh      Interface 2 only: when the firewall's rules cannot be\n"
          "                      read before any change, the same call's Interface 1\n"
          "                      commands through netsh; not with group=\nA delete carries"}});
}

// The --help examples as a reader would type them: each
// "corvane-host --preview ARGUMENTS" (single quotes, lines joined at a final
// backslash) and the command lines (or Interface 2's api: lines) under
// "gives" that follow it.
struct HelpExample {
  std::vector<std::string> arguments;
  std::vector<std::string> commands;
};

std::vector<std::string> ShellWords(const std::string& text) {
  std::vector<std::string> words;
  std::string word;
  bool in_word = false;
  bool quoted = false;
  for (const char byte : text) {
    if (byte == '\'') {
      quoted = !quoted;
      in_word = true;
    } else if (byte == ' ' && !quoted) {
      if (in_word) words.push_back(word);
      word.clear();
      in_word = false;
    } else {
      word += byte;
      in_word = true;
    }
  }
  if (in_word) words.push_back(word);
  return words;
}

std::vector<HelpExample> HelpExamples(const std::string& help) {
  std::vector<std::string> lines;
  std::string line;
  for (const char byte : help) {
    if (byte == '\n') {
      lines.push_back(line);
      line.clear();
    } else if (byte != '\r') {
      line += byte;
    }
  }
  std::vector<HelpExample> examples;
  const std::string start = "    corvane-host --preview ";
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].rfind(start, 0) != 0) continue;
    std::string typed = lines[i].substr(start.size());
    while (typed.size() >= 2 && typed.substr(typed.size() - 2) == " \\" && i + 1 < lines.size()) {
      const std::string& next = lines[++i];
      typed = typed.substr(0, typed.size() - 1) + next.substr(next.find_first_not_of(' '));
    }
    HelpExample example{{"--preview"}, {}};
    for (const std::string& word : ShellWords(typed)) example.arguments.push_back(word);
    if (i + 1 < lines.size() && lines[i + 1] == "  gives") {
      for (i += 2; i < lines.size() && (lines[i].rfind("    netsh.exe ", 0) == 0 ||
                                        lines[i].rfind("    api: ", 0) == 0);
           ++i) {
        example.commands.push_back(lines[i].substr(4));
      }
    }
    examples.push_back(example);
  }
  return examples;
}

TEST(HostTool, HelpExamplesGiveWhatTheySay) {
  const CapturedRun help = RunAndCapture(HostToolPath(), {"--help"});
  const std::vector<HelpExample> examples = HelpExamples(help.output);
  ASSERT_GE(examples.size(), 8u) << help.output;
  for (const HelpExample& example : examples) {
    SCOPED_TRACE(Describe(example.arguments));
    ASSERT_FALSE(example.commands.empty());
    const bool api = example.commands.front().rfind("api: ", 0) == 0;
    std::string expected =
        api ? "Through the firewall's API, in-process (no netsh, no process), each rule's words:\n"
        : example.commands.size() == 1 ? "Command:\n"
                                       : "Commands, run in this order:\n";
    for (const std::string& command : example.commands) expected += command + "\n";
    // A call for a group names no rule: what it does with the group's.
    const bool for_group = example.commands.front().find(" group=\"") != std::string::npos &&
                           example.commands.front().find(" rule ") == std::string::npos;
    expected += !api ? "Exit codes: " : for_group ? "Rules: " : "Old rules: ";
    Check({example.arguments, 0, {expected}});
  }
}

// The --help examples show what is meant, so none of them may warn: a
// preview lists its warnings last, under "Warnings:".
TEST(HostTool, HelpExamplesWarnOfNothing) {
  const CapturedRun help = RunAndCapture(HostToolPath(), {"--help"});
  const std::vector<HelpExample> examples = HelpExamples(help.output);
  ASSERT_GE(examples.size(), 8u) << help.output;
  for (const HelpExample& example : examples) {
    SCOPED_TRACE(Describe(example.arguments));
    const CapturedRun run = RunAndCapture(HostToolPath(), example.arguments);
    EXPECT_EQ(run.exit_code, 0) << run.output;
    EXPECT_EQ(run.output.find("Warnings:"), std::string::npos) << run.output;
  }
}

TEST(HostTool, AnswersBadCommandLinesWithAMessage) {
  const ToolCase cases[] = {
      {{}, 64, {"the settings text is missing", "--help"}},
      {{"--preview"}, 64, {"the settings text is missing"}},
      {{"--bogus", "1,,1,,53,1,0,,3"}, 64, {"unknown option \"--bogus\""}},
      {{"1,,1,,53,1,0,,3", "--variables"}, 64, {"--variables needs a value"}},
      {{"1,,1,,53,1,0,,3", "2,,1,,53,1,0,,3"}, 64, {"unexpected argument \"2,,1,,53,1,0,,3\""}},
      {{"--dll", "no-such-plugin.dll", "1,,1,,53,1,0,,3"}, 65, {"cannot load no-such-plugin.dll"}},
      {{"--dll", kLibraryWithoutEntry, "1,,1,,53,1,0,,3"}, 65, {"has no RunTimeExecute export"}},
      {{"--state", "1,,1,,53,1,0,,3"}, 64, {"--state takes no settings"}},
  };
  for (const ToolCase& row : cases) Check(row);
}

// The preview names the reasons each road can end for, as the report's
// last line gives them.
TEST(HostTool, PreviewsTheReasonsACallMayEndFor) {
  const ToolCase cases[] = {
      {{"--preview", "0,Web,1,,80,0,0,,3,1"},
       0,
       {"\nReasons it may end for: done, not-started, netsh-failed, internal\n"}},
      {{"--preview", "1,,1,,53,1,0,,3"},
       0,
       {"\nReasons it may end for: done, not-started, netsh-failed, internal\n"}},
      {{"--preview", "0,Web,1,,80,0,0,,0,1"},
       0,
       {"\nReasons it may end for: done, profiles-unreadable, no-active-profile, not-started, "
        "netsh-failed, service-stopped, access-denied, internal\n"}},
      {{"--preview", "0,Web,1,,80,0,0,,3,2"},
       0,
       {"\nReasons it may end for: done, api-unreachable, cannot-list, add-undone, not-undone, "
        "duplicate-left, service-stopped, access-denied, internal\n"}},
      {{"--preview", "1,Web,1,,80,0,,,,2"},
       0,
       {"\nReasons it may end for: done, api-unreachable, cannot-list, not-removed, "
        "service-stopped, access-denied, internal\n"}},
  };
  for (const ToolCase& row : cases) Check(row);
}

// Here the firewall cannot say (natively there is none; Wine's answers
// E_NOTIMPL once its object is made): status 4, the step and its HRESULT in
// the report, and the reason for it; no plug-in is loaded and nothing runs.
TEST(HostTool, SaysWhenTheFirewallCannotSayItsState) {
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"--state"}, {"--state", "--utf8"}}) {
    Check({arguments,
           4,
           {"Status 4: the firewall's state could not be read\nCorvane: call state at ",
            "\nCorvane: state: read the firewall's state: ", " failed: 0x80004001 ",
            "\nCorvane: status 4: the firewall's state could not be read\n"
            "Corvane: reason: state-unreadable\n"}});
    const CapturedRun run = RunAndCapture(HostToolPath(), arguments);
    EXPECT_EQ(run.output.find("Firewall on:"), std::string::npos) << run.output;
  }
}

TEST(HostTool, PreviewsWhatTheSettingsMean) {
  const ToolCase cases[] = {
      {{"--preview", "--variables", "INSTALLDIR,\"C:\\Program Files\\Acme\\\"",
        "0,\"Acme Server\",0,$INSTALLDIR$\\server.exe,,,1,,3"},
       0,
       {"Variables: 1 pair\n", "0 Action      \"0\"  add",
        "3 ProgramPath \"$INSTALLDIR$\\server.exe\"  -> \"C:\\Program Files\\Acme\\server.exe\""
        "  (expanded \"C:\\Program Files\\Acme\\\\server.exe\", then \\\\ -> \\)",
        "4 Port        \"\"  (not used by these commands)", "6 Scope       \"1\"  scope SUBNET",
        "8 Profile     \"3\"  profile ALL",
        "Command:\nnetsh.exe firewall add allowedprogram program = \"C:\\Program "
        "Files\\Acme\\server.exe\""
        " name = \"Acme Server\" scope = SUBNET profile = ALL\n"}},
      {{"--preview", "1,,1,,53,1,0,,3"},
       0,
       {"0 Action      \"1\"  delete (only \"0\" adds)",
        "1 RuleName    \"\"  (not used by these commands)", "2 RuleKind    \"1\"  port exception",
        "5 Protocol    \"1\"  protocol UDP",
        "Command:\nnetsh.exe firewall delete portopening protocol = UDP port = 53 profile = "
        "ALL\n"}},
      {{"--preview", "0,Web,1,,80,0,0,,0"}, 0, {"scope ALL", "scope = ALL profile = CURRENT"}},
      {{"--preview", "0,Web,1,,80,0,2,\"10.0.0.5,10.0.0.6\",1"},
       0,
       {"scope CUSTOM, addresses from Addresses",
        "7 Addresses   \"10.0.0.5,10.0.0.6\"  -> \"10.0.0.5,10.0.0.6\"",
        "scope = CUSTOM addresses = \"10.0.0.5,10.0.0.6\" profile = DOMAIN"}},
      {{"--preview", "0,Web,1,,80,0,2,,1"},
       0,
       {"custom scope, but Addresses is empty: no address clause",
        "name = \"Web\" profile = DOMAIN"}},
      {{"--preview", "0,\"a\"\" b\",1,,80,0,0,,"},
       1,
       {"Refused, nothing would run: RuleName holds a double quote"}},
      {{"--preview", "1,,1,,53"}, 1, {"Settings (5 fields read)", "hold 5 fields; 9 are needed"}},
      {{"--preview", "0,Web,1,,80,2,0,,0,1"},
       0,
       {"1 RuleName    \"Web\"  -> \"Web\"",
        "5 Protocol    \"2\"  protocol TCP and UDP, a rule each",
        "8 Profile     \"0\"  CURRENT: the profiles active when the call runs",
        "9 Interface   \"1\"  advanced firewall",
        "Commands, run in this order:\n"
        "netsh.exe advfirewall firewall delete rule name=\"Web\" dir=in protocol=TCP localport=80\n"
        "netsh.exe advfirewall firewall add rule name=\"Web\" dir=in action=allow protocol=TCP"
        " localport=80 enable=yes profile=domain,private,public remoteip=any\n"
        "netsh.exe advfirewall firewall delete rule name=\"Web\" dir=in protocol=UDP localport=80\n"
        "netsh.exe advfirewall firewall add rule name=\"Web\" dir=in action=allow protocol=UDP"
        " localport=80 enable=yes profile=domain,private,public remoteip=any\n"
        "Exit codes: an add's is read (non-zero gives status 4",
        "Profiles: shown as domain,private,public; the call reads the profiles active"}},
      {{"--preview", "1,Web,0,C:\\a.exe,,,,,3,1,,description=$D$"},
       0,
       {"8 Profile     \"3\"  (not used by these commands)",
        "10 option      \"\"  (empty: ignored)",
        "11 option      \"description=$D$\"  description: a delete ignores it (not expanded)",
        "Command:\nnetsh.exe advfirewall firewall delete rule name=\"Web\" dir=in"
        " program=\"C:\\a.exe\"\nExit codes: not read"}},
      // Options after the tenth field, as the adds carry them.
      {{"--preview", "--variables", "D,\"Acme \\\\sync\"",
        "0,Sync,1,,\"5000-5010,6000\",0,0,,3,1,DIR=Out,description=$D$,service=AcmeSync,"
        "remoteport=443"},
       0,
       {"10 option      \"DIR=Out\"  dir=out: outbound rules, deletes too",
        "11 option      \"description=$D$\"  description=\"Acme \\sync\" on each add",
        "12 option      \"service=AcmeSync\"  service=\"AcmeSync\" on each add",
        "13 option      \"remoteport=443\"  remoteport=443 on each add",
        "netsh.exe advfirewall firewall delete rule name=\"Sync\" dir=out protocol=TCP"
        " localport=5000-5010,6000\n"
        "netsh.exe advfirewall firewall add rule name=\"Sync\" dir=out action=allow protocol=TCP"
        " localport=5000-5010,6000 enable=yes profile=any remoteip=any remoteport=443"
        " service=\"AcmeSync\" description=\"Acme \\sync\"\n"}},
      // The new options' meanings, from the same records as the commands.
      {{"--preview", "--variables", "L,10.0.0.1",
        "0,Ping,1,,,,0,,3,1,\"icmp=V4:008,Any\",ACTION=Block,enable=no,interfacetype=LAN,"
        "localip=$L$"},
       0,
       {"4 Port        \"\"  (not used: icmp gives the protocol)",
        "5 Protocol    \"\"  (not used: icmp gives the protocol)",
        "10 option      \"icmp=V4:008,Any\"  protocol=icmpv4:8,any on every command, deletes too",
        "11 option      \"ACTION=Block\"  action=block on each add: the rule blocks what it",
        "12 option      \"enable=no\"  enable=no on each add: the rule is added disabled",
        "13 option      \"interfacetype=LAN\"  interfacetype=lan on each add",
        "14 option      \"localip=$L$\"  localip=\"10.0.0.1\" on each add",
        "netsh.exe advfirewall firewall add rule name=\"Ping\" dir=in action=block"
        " protocol=icmpv4:8,any enable=no profile=any remoteip=any localip=\"10.0.0.1\""
        " interfacetype=lan\n"}},
      {{"--preview", "1,Web,0,C:\\a.exe,,,,,,1,edge=bogus,action=block"},
       0,
       {"10 option      \"edge=bogus\"  edge: a delete ignores it\n",
        "11 option      \"action=block\"  action: a delete ignores it\n"}},
      // A key given twice: the preview says so beside the field.
      {{"--preview", "0,Web,1,,80,0,0,,3,1,edge=yes,EDGE=no"},
       1,
       {"10 option      \"edge=yes\"  edge=yes on each add",
        "11 option      \"EDGE=no\"  refused: field 11 \"EDGE=no\" gives edge a second time",
        "Refused, nothing would run: field 11 \"EDGE=no\" gives edge a second time"}},
      {{"--preview", "0,Web,1,,80,0,0,,3,1,dir=out,edge=no"},
       1,
       {"11 option      \"edge=no\"  refused: field 11 \"edge=no\": edge traversal is for "
        "inbound"}},
      {{"--preview", "0,Web,1,,80,0,0,,3,1,group=Acme"},
       1,
       {"10 option      \"group=Acme\"  refused: field 10 \"group=Acme\": group needs Interface 2",
        "Refused, nothing would run: field 10 \"group=Acme\": group needs Interface 2: netsh "
        "cannot set a rule's group"}},
      {{"--preview", "1,DNS,1,,53,2,,,,2,group=x"},
       0,
       {"  9 Interface   \"2\"  the firewall's API (the advanced firewall's rules, in-process, no "
        "netsh)\n",
        "10 option      \"group=x\"  group: a delete ignores it (not expanded)\n",
        "each rule's words:\napi: delete rule name=\"DNS\" dir=in protocol=TCP localport=53\n"
        "api: delete rule name=\"DNS\" dir=in protocol=UDP localport=53\nOld rules: each one a "
        "delete matches is set aside, then removed\n"}},
      {{"--preview", "0,Web,1,,80,0,0,,3,1,owner=Acme"},
       1,
       {"10 option      \"owner=Acme\"  not an option: refused",
        "Refused, nothing would run: field 10 \"owner=Acme\" is not an option Corvane knows"}},
      {{"--preview", "1,DNS,1,,53,2,,,,1"},
       0,
       {"Commands, run in this order:\n"
        "netsh.exe advfirewall firewall delete rule name=\"DNS\" dir=in protocol=TCP localport=53\n"
        "netsh.exe advfirewall firewall delete rule name=\"DNS\" dir=in protocol=UDP localport=53\n"
        "Exit codes: not read"}},
      {{"--preview", "1,all,1,,80,0,,,,1"},
       1,
       {"Refused, nothing would run: RuleName is \"all\", which the advanced firewall takes"}},
      {{"--preview", "0,Web,1,,80,0,0,,3"},
       0,
       {"9 Interface   (not given)  netsh firewall",
        "Exit codes: read: a non-zero exit code gives status 4"}},
      {{"--preview", "--variables", "P,$P$$P$", "1,,1,,$P$,1,0,,3"},
       1,
       {"4 Port        \"$P$\"  -> does not settle",
        "Refused, nothing would run: Port does not settle"}},
      // A field or option row says why an expansion stopped as the refusal
      // does: past the length bound is no text that does not settle.
      {{"--preview", "--variables", "A," + std::string(16400, 'x'), "0,\"$A$$A$\",1,,80,0,0,,3,1"},
       1,
       {"1 RuleName    \"$A$$A$\"  refused: RuleName expands to more than 32767 bytes\n",
        "Refused, nothing would run: RuleName expands to more than 32767 bytes\n"}},
      {{"--preview", "--variables", "A," + std::string(16400, 'x'),
        "0,Web,1,,80,0,0,,3,1,description=$A$$A$"},
       1,
       {"10 option      \"description=$A$$A$\"  refused: Option description (field 10) expands "
        "to more than 32767 bytes\n"}},
      {{"--preview", "--variables", "A,$A$$A$", "0,Web,1,,80,0,0,,3,1,description=$A$"},
       1,
       {"10 option      \"description=$A$\"  description -> does not settle\n"}},
      // A refusal stands in its field's row, and the first one is the call's.
      {{"--preview", "0,Web,1,,8080,8443,2,,3,1"},
       1,
       {"5 Protocol    \"8443\"  refused: Protocol \"8443\" is not a protocol code (write 0 "
        "TCP, 1 UDP, 2 TCP and UDP, a rule each; an unquoted list shifts the fields after it: "
        "quote it, \"8080,8443\")\n",
        "6 Scope       \"2\"  refused: Scope \"2\" is a custom scope, but Addresses is empty",
        "Refused, nothing would run: Protocol \"8443\" is not a protocol code"}},
      {{"--preview", "0,Tool,0,C:\\tool.exe,,,0,,3,dir=out,action=block"},
       1,
       {"9 Interface   \"dir=out\"  refused: Interface \"dir=out\" is written as an option; "
        "options go after field 9, and options need Interface 1 or 2 there\n",
        "10 (extra)      \"action=block\"  refused: field 10 \"action=block\" is an option, and "
        "options need Interface 1 or 2\n",
        "Refused, nothing would run: Interface \"dir=out\" is written as an option"}},
      // Profile lists, and a program's rule on its protocol and ports.
      {{"--preview", "0,\"Acme Server\",0,C:\\Acme\\server.exe,8080,0,0,,\"public,Private\",1"},
       0,
       {"4 Port        \"8080\"  -> \"8080\"\n", "5 Protocol    \"0\"  protocol TCP\n",
        "8 Profile     \"public,Private\"  profile=private,public (these profiles only)\n",
        "netsh.exe advfirewall firewall add rule name=\"Acme Server\" dir=in action=allow"
        " program=\"C:\\Acme\\server.exe\" protocol=TCP localport=8080 enable=yes"
        " profile=private,public remoteip=any\n"}},
  };
  for (const ToolCase& row : cases) Check(row);
}

TEST(HostTool, RunsThePluginAsTheEngineDoes) {
  corvane::test::RecordingNetsh netsh("corvane-host-test");
  ASSERT_TRUE(netsh.Installed());

  Check({{"--variables", " A , 1 ", "1,,1,,53,1,0,,3"},
         0,
         {"Plug-in: ", "Progress 0 \"Configure Firewall\"\nProgress 100 \"Configure Firewall\"\n",
          "Status 0: done\n", "Variables handed back (3 bytes): A,1\n"}});
  EXPECT_NE(netsh.Log().find("firewall"), std::string::npos);
  netsh.ClearLog();

  Check({{"--variables", "A,1", "0,\"x\"\"\",1,,53,1,0,,3"},
         1,
         {"Progress 100 \"Configure Firewall\"", "Status 1: settings refused, nothing run",
          "Variables handed back (3 bytes): A,1"}});
  EXPECT_EQ(netsh.Log(), "");

  // An add that netsh.exe reports as failed; a delete's exit code is not read.
  netsh.SetExitCodes("1");
  Check({{"0,Web,1,,80,0,0,,3"}, 4, {"Status 4: the firewall change failed\n"}});
  Check({{"1,,1,,80,0,0,,3"}, 0, {"Status 0: done\n"}});
}

// The report's lines as the tool prints them: from the first "Corvane: " line
// to the end.
std::string PrintedReport(const std::string& output) {
  const std::size_t at = output.find("\nCorvane: ");
  return at == std::string::npos ? std::string() : output.substr(at + 1);
}

std::size_t Occurrences(const std::string& text, const std::string& piece) {
  std::size_t count = 0;
  for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) {
    ++count;
  }
  return count;
}

TEST(HostTool, PrintsTheCallsReportAfterItsOwnLinesAndLeavesTheUsersLogToThePlugin) {
  corvane::test::RecordingNetsh netsh("corvane-host-report");
  ASSERT_TRUE(netsh.Installed());
  netsh.SetExitCodes("1");
  netsh.SetOutput("The requested operation requires elevation.\n", "");
  const std::string user_log = netsh.LogPath() + ".report";
  std::remove(user_log.c_str());
  const corvane::test::ScopedEnvironmentVariable log(CORVANE_LOG_VARIABLE, user_log);

  const std::string add =
      "netsh.exe firewall add portopening protocol = TCP port = 80 name = \"Web\" scope = ALL "
      "profile = ALL";
  const ToolCase row = {
      {"--variables", "SECRET,hunter2", "0,Web,1,,80,0,0,,3"},
      4,
      {"Variables handed back (14 bytes): SECRET,hunter2\nCorvane: call firewall at ",
       "Corvane: run: " + add +
           "\nCorvane:   | The requested operation requires elevation.\n"
           "Corvane: exit 1 after ",
       " ms\nCorvane: status 4: the firewall change failed\n"}};
  Check(row);
  const CapturedRun again = RunAndCapture(HostToolPath(), row.arguments);

  // The plug-in alone wrote the user's log: each call's lines once, as the
  // tool printed them, with CRLF line ends.
  std::string expected;
  for (const char byte : PrintedReport(again.output)) {
    if (byte == '\n') expected += '\r';
    expected += byte;
  }
  const std::string copied = corvane::test::ReadWholeFile(user_log);
  std::remove(user_log.c_str());
  ASSERT_EQ(Occurrences(copied, "Corvane: call "), 2u) << copied;
  EXPECT_EQ(copied.substr(copied.rfind("Corvane: call ")), expected);
  EXPECT_EQ(Occurrences(copied, "Corvane: status 4"), 2u) << copied;
  EXPECT_EQ(copied.find("hunter2"), std::string::npos);

  // The preview runs nothing and reports nothing.
  const CapturedRun preview = RunAndCapture(HostToolPath(), {"--preview", "0,Web,1,,80,0,0,,3"});
  EXPECT_EQ(preview.output.find("Corvane: "), std::string::npos);
  EXPECT_EQ(corvane::test::ReadWholeFile(user_log), "");
}

// Settings that are accepted but probably not meant: the preview lists the
// warnings last, and a run's report gives the same texts after its call line.
TEST(HostTool, WarnsOfSettingsAcceptedButProbablyNotMeant) {
  corvane::test::RecordingNetsh netsh("corvane-host-warnings");
  ASSERT_TRUE(netsh.Installed());
  struct WarningRow {
    std::vector<std::string> arguments;  // --variables and settings
    std::vector<std::string> warnings;
  };
  const WarningRow rows[] = {
      {{"0,Web,1,,80,443,0,0,,3,1"},
       {"Protocol \"443\" is not a protocol code; taken as ALL (write 0 TCP, 1 UDP, 2 ALL; an "
        "unquoted list shifts the fields after it: quote it, \"80,443\")",
        "Profile \"\" is not a profile code; taken as ALL (write 0 CURRENT, 1 DOMAIN, 2 "
        "STANDARD, 3 ALL)",
        "Interface \"3\" is not an interface code; taken as netsh firewall (write 0 netsh "
        "firewall, 1 advanced firewall, 2 the firewall's API)",
        "field 10 \"1\" is ignored: fields after the tenth are options, read only with "
        "Interface 1 or 2 (write Interface 1 or 2 to use them; an empty field, such as a "
        "trailing comma, stays harmless)"}},
      {{"--variables", "INSTALLDIR,C:\\Acme", "0,,0,$INSTDIR$\\app.exe,,,0,,3"},
       {"RuleName is empty; the exception is added with an empty name (give it one, such as "
        "\"Acme Server\", for the firewall's list to show)",
        "ProgramPath \"$INSTDIR$\\app.exe\" holds \"$INSTDIR$\", which names no variable "
        "handed over; it stays as written (hand that variable over, or check the name's "
        "spelling)"}},
      {{"0,Web,1,,80,0,0,,3,1,remoteport=443"},
       {"Option remoteport \"443\" on an inbound rule is the connecting client's port, which "
        "is usually random; taken as written (the port this rule opens goes in Port; for a rule "
        "that reaches a server's port, add dir=out)"}},
      {{"0,Web,1,,80,0,0,,3,0,out"},
       {"field 10 \"out\" is ignored: fields after the tenth are options, read only with "
        "Interface 1 or 2 (write Interface 1 or 2 to use them; an empty field, such as a "
        "trailing comma, stays harmless)"}},
      {{"0,Web,1,,80,0,2,,3"},
       {"Scope \"2\" is a custom scope, but Addresses is empty; taken as any remote address, "
        "with no address clause (write Scope 0 for ALL, or give Addresses a list such as "
        "\"10.0.0.5,10.0.0.6\")"}},
      {{"1,,0,app.exe,,,,,3,0"},
       {"ProgramPath \"app.exe\" is not a full path; taken as written, though the firewall "
        "matches a program by its full path (start it with X:\\, \\\\server\\, \\\\?\\ or "
        "%NAME%\\, e.g. $INSTALLDIR$\\app.exe with INSTALLDIR handed over)"}},
      {{"0,Web,1,,80,0,0,,3"}, {}},
      {{"--variables", "PORT,8443", "0,\"Acme Web\",1,,$PORT$,0,2,\"10.0.0.5,10.0.0.6\",1,1"}, {}},
  };
  for (const WarningRow& row : rows) {
    SCOPED_TRACE(Describe(row.arguments));
    std::vector<std::string> preview_arguments = {"--preview"};
    preview_arguments.insert(preview_arguments.end(), row.arguments.begin(), row.arguments.end());
    const CapturedRun preview = RunAndCapture(HostToolPath(), preview_arguments);
    EXPECT_EQ(preview.exit_code, 0) << preview.output;
    std::string listed;
    for (const std::string& warning : row.warnings) listed += "  " + warning + "\n";
    if (row.warnings.empty()) {
      EXPECT_EQ(preview.output.find("Warnings:"), std::string::npos) << preview.output;
    } else {
      const std::string tail = "\nWarnings:\n" + listed;
      ASSERT_GE(preview.output.size(), tail.size()) << preview.output;
      EXPECT_EQ(preview.output.substr(preview.output.size() - tail.size()), tail) << preview.output;
    }

    const CapturedRun run = RunAndCapture(HostToolPath(), row.arguments);
    EXPECT_EQ(run.exit_code, 0) << run.output;
    std::string reported;
    for (const std::string& warning : row.warnings) {
      reported += "Corvane: warning: " + warning + "\n";
    }
    const std::size_t call = run.output.find("Corvane: call ");
    ASSERT_NE(call, std::string::npos) << run.output;
    const std::size_t first_run = run.output.find("\nCorvane: run: ", call);
    ASSERT_NE(first_run, std::string::npos) << run.output;
    const std::size_t after_call = run.output.find('\n', call) + 1;
    EXPECT_EQ(run.output.substr(after_call, first_run + 1 - after_call), reported) << run.output;
  }
}

// Whatever CORVANE_LOG names, or when it is unset, the tool prints the report
// it reads from the plug-in, and writes no file of its own.
TEST(HostTool, PrintsTheReportWhateverCorvaneLogSays) {
  corvane::test::RecordingNetsh netsh("corvane-host-log-values");
  ASSERT_TRUE(netsh.Installed());
  const std::optional<std::string> values[] = {std::nullopt, "", "relative-corvane.log"};
  for (const std::optional<std::string>& value : values) {
    SCOPED_TRACE(value.value_or("(unset)"));
    const corvane::test::ScopedEnvironmentVariable log(CORVANE_LOG_VARIABLE, value);
    Check({{"1,,1,,53,1,0,,3"},
           0,
           {"Status 0: done\n", "\nCorvane: call firewall at ",
            "\nCorvane: run: netsh.exe firewall delete portopening protocol = UDP port = 53",
            "\nCorvane: status 0: done\nCorvane: reason: done\n"}});
    EXPECT_EQ(corvane::test::ReadWholeFile("relative-corvane.log"), "");
  }
}

// A plug-in from before CorvaneReport: its status and text as it gives them,
// no report lines, and one line that says why.
TEST(HostTool, SaysSoWhenThePluginHasNoReportExport) {
  const std::string no_report =
      "\ncorvane-host: this plug-in has no CorvaneReport export, so there is no report\n";
  const ToolCase cases[] = {
      {{"--dll", OlderPluginPath(), "--variables", "A,1", "0"},
       0,
       {"Status 0: done\nVariables handed back (3 bytes): A,1" + no_report}},
      {{"--dll", OlderPluginPath(), "4"},
       4,
       {"Status 4: the firewall change failed\nVariables handed back (0 bytes): " + no_report}},
      {{"--dll", OlderPluginPath(), "1"}, 1, {"Status 1: settings refused"}},
  };
  for (const ToolCase& row : cases) {
    Check(row);
    const CapturedRun run = RunAndCapture(HostToolPath(), row.arguments);
    EXPECT_EQ(Occurrences(run.output, "CorvaneReport"), 1u) << run.output;
    EXPECT_EQ(run.output.find("Corvane: "), std::string::npos) << run.output;
  }
}

}  // namespace
