// The NSIS plug-in under Wine: installers built with makensis -WX around
// the preset's plug-ins (x86-ansi and x86-unicode on i686, amd64-unicode on
// x86-64), with the recording netsh.exe as the system's. What netsh receives
// from each call is compared byte for byte with what the engine's call of
// the equivalent settings gives it (the preset's Corvane.dll, through
// RunTimeExecuteUtf8 for a Unicode installer and RunTimeExecute for an ANSI
// one); then the status pushed, the error flag, the stack and the registers,
// the call's mistakes, the details read back from the installer's window,
// and the worked example's install and uninstall.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "corvane_plugin.h"
#include "fake_netfw/fake_netfw_registration.h"
#include "fake_netfw/fake_netfw_state.h"
#include "fake_netfw/test_firewall.h"
#include "nsis_test_text_win32.h"
#include "plugin_module_win32.h"
#include "process_run_win32.h"
#include "recording_netsh.h"
#include "report_shapes.h"
#include "test_support.h"
#include "version_resource_win32.h"
#include "windows_stand_in.h"

namespace corvane::test {
namespace {

std::string Installer(const std::string& name) {
  return TestProgramDirectory() + "\\..\\nsis-installers\\" + name;
}

// The targets of this build's width.
std::vector<std::string> Targets() {
  if (sizeof(void*) > 4) return {"amd64-unicode"};
  return {"x86-ansi", "x86-unicode"};
}

bool IsUnicode(const std::string& target) { return target.find("unicode") != std::string::npos; }

// The command lines that the recording netsh.exe received, in order, as
// UTF-8 (the record of its wide command line).
std::vector<std::string> RecordedCommands(const std::string& log, const std::string& key) {
  std::vector<std::string> commands;
  for (std::size_t from = 0; (from = log.find(key, from)) != std::string::npos;) {
    if (from == 0 || log[from - 1] == '\n') {
      const std::size_t end = log.find_first_of("\r\n", from);
      commands.push_back(log.substr(from + key.size(), end - from - key.size()));
    }
    from += key.size();
  }
  return commands;
}

std::string AnsiFromWide(const std::wstring& wide) {
  if (wide.empty()) return {};
  const int units = static_cast<int>(wide.size());
  const int bytes =
      WideCharToMultiByte(CP_ACP, 0, wide.data(), units, nullptr, 0, nullptr, nullptr);
  std::string ansi(static_cast<std::size_t>(bytes), '\0');
  WideCharToMultiByte(CP_ACP, 0, wide.data(), units, ansi.data(), bytes, nullptr, nullptr);
  return ansi;
}

// Texts outside code page 1252, as a Unicode installer holds them.
// "Ωμέγα 李明", a Greek and a Chinese name.
const std::wstring kWideName = L"\u03A9\u03BC\u03AD\u03B3\u03B1 \u674E\u660E";
// "C:\Users\李明\Приложение Ωμέγα", a folder under a Chinese user name.
const std::wstring kWideFolder =
    L"C:\\Users\\\u674E\u660E\\\u041F\u0440\u0438\u043B\u043E\u0436\u0435\u043D\u0438\u0435 "
    L"\u03A9\u03BC\u03AD\u03B3\u03B1";
// What code page 1252 holds, for an ANSI installer: "Acme Café" under
// "C:\Program Files\Café Acme".
const std::wstring kAnsiName = L"Acme Caf\u00E9";
const std::wstring kAnsiFolder = L"C:\\Program Files\\Caf\u00E9 Acme";

const char kDone[] = "status=0\nerrors=no\nstack=sentinel\nleft=\nregisters=kept\n";
const char kRefused[] = "status=1\nerrors=yes\nstack=sentinel\nleft=\nregisters=kept\n";

std::int32_t CORVANE_STDCALL IgnoreProgress(std::int32_t /*value*/, const char* /*caption*/) {
  return 0;
}

// The details file's lines, each ending in "\n", as the tests compare them.
std::vector<std::string> DetailsShapes(const std::string& text) { return Shapes(text, "\n"); }

// The recording netsh.exe as the system's, and the environment through which
// the test installer learns its call and where to write its result; all of
// it put back when a test ends, passed or failed.
class NsisRun : public testing::Test {
 protected:
  NsisRun()
      : netsh_("nsis-netsh"),
        log_(netsh_.LogPath()),
        result_(TempDirectory() + "\\corvane-nsis-result-" + std::to_string(GetCurrentProcessId()) +
                ".txt"),
        result_variable_("CORVANE_NSIS_RESULT", result_),
        call_("CORVANE_NSIS_CALL", std::nullopt),
        name_("CORVANE_NSIS_NAME", std::nullopt),
        program_("CORVANE_NSIS_PROGRAM", std::nullopt),
        shown_(result_ + ".shown"),
        shown_variable_("CORVANE_NSIS_SHOWN", shown_),
        report_log_(result_ + ".log"),
        report_log_variable_(CORVANE_LOG_VARIABLE, std::nullopt) {
    DeleteFileA(result_.c_str());
    DeleteFileA(shown_.c_str());
    DeleteFileA(report_log_.c_str());
  }
  ~NsisRun() override {
    DeleteFileA(result_.c_str());
    DeleteFileA(shown_.c_str());
    DeleteFileA(report_log_.c_str());
  }

  void SetUp() override { ASSERT_TRUE(netsh_.Installed()); }

  RecordingNetsh netsh_;
  const std::string log_;
  const std::string result_;
  ScopedEnvironmentVariable result_variable_;
  ScopedEnvironmentVariable call_;
  ScopedEnvironmentVariable name_;
  ScopedEnvironmentVariable program_;
  const std::string shown_;
  ScopedEnvironmentVariable shown_variable_;
  const std::string report_log_;
  ScopedEnvironmentVariable report_log_variable_;
};

// The test installer, for each target, with a rule name and a program
// under a folder with blanks: outside code page 1252 for a Unicode
// installer, within it for an ANSI one.
class NsisPlugin : public NsisRun, public testing::WithParamInterface<std::string> {
 protected:
  void SetUp() override {
    NsisRun::SetUp();
    if (GetACP() != 1252) GTEST_SKIP() << "needs ANSI code page 1252, not " << GetACP();
    name_text_ = IsUnicode(GetParam()) ? kWideName : kAnsiName;
    program_text_ = (IsUnicode(GetParam()) ? kWideFolder : kAnsiFolder) + L"\\app.exe";
    SetEnvironmentVariableW(L"CORVANE_NSIS_NAME", name_text_.c_str());
    SetEnvironmentVariableW(L"CORVANE_NSIS_PROGRAM", program_text_.c_str());
  }

  // A text of the installer's in the engine's encoding for this target.
  std::string EngineText(const std::wstring& text) const {
    return IsUnicode(GetParam()) ? Utf8FromWide(text) : AnsiFromWide(text);
  }
  // The same as the test compares it, in UTF-8.
  std::string Shown(const std::wstring& text) const { return Utf8FromWide(text); }
  std::string InstallerFile(const std::string& path) const {
    const std::string bytes = ReadWholeFile(path);
    return IsUnicode(GetParam()) ? Utf8FromUtf16Bytes(bytes) : AnsiToUtf8(bytes);
  }

  // Runs the test installer silently for one call; what it wrote.
  std::string RunCall(const std::string& call) {
    DeleteFileA(result_.c_str());
    call_.Set(call);
    const std::string installer = Installer("corvane-test-" + GetParam() + ".exe");
    const CapturedRun run = RunCommandLineAndCapture(installer, "\"" + installer + "\" /S");
    EXPECT_EQ(run.exit_code, 0) << run.output;
    return InstallerFile(result_);
  }

  // The engine's executing call, through the preset's Corvane.dll, with
  // `settings` in its encoding and no variables; its status.
  std::uint32_t EngineCall(const std::string& settings) const {
    const PluginModule engine;
    std::uint32_t status = 99;
    if (IsUnicode(GetParam())) {
      const auto run = reinterpret_cast<CorvaneRunTimeExecuteUtf8Fn>(
          reinterpret_cast<void*>(GetProcAddress(engine.Module(), "RunTimeExecuteUtf8")));
      EXPECT_NE(run, nullptr);
      if (run != nullptr) run(0, "", settings.c_str(), &IgnoreProgress, &status, nullptr);
    } else {
      EXPECT_NE(engine.Run(), nullptr);
      if (engine.Run() != nullptr) {
        engine.Run()(0, "", settings.c_str(), &IgnoreProgress, &status, nullptr);
      }
    }
    return status;
  }

  std::wstring name_text_;
  std::wstring program_text_;
};

// Each call of the plug-in against the engine's call of the settings it
// means: netsh's record the same, byte for byte, and the report in
// CORVANE_LOG naming the same commands.
TEST_P(NsisPlugin, GivesNetshWhatTheEnginesCallOfTheSameSettingsGives) {
  const std::string name = EngineText(name_text_);
  const std::string program = EngineText(program_text_);
  struct Row {
    const char* call;
    std::string settings;
  };
  const Row rows[] = {
      {"program-add", "0,\"" + name + "\",0,\"" + program + "\",,,0,,\"private,public\",1"},
      {"program-remove", "1,\"" + name + "\",0,\"" + program + "\",,,,,,1"},
      {"port-add", "0,\"Acme Web\",1,,8080-8090,0,1,,\"domain,private\",1"},
      {"port-remove", "1,\"Acme Web\",1,,8080-8090,0,,,,1"},
      {"icmp-add", "0,\"Acme Ping\",1,,,,0,,3,1,\"icmp=v4:8,any\""},
      {"icmp-remove", "1,\"Acme Ping\",1,,,,,,,1,\"icmp=v4:8,any\""},
      {"block-add", "0,\"Acme Helper\",0,\"" + program + "\",,,0,,3,1,dir=out,action=block"},
      {"block-remove", "1,\"Acme Helper\",0,\"" + program + "\",,,,,,1,dir=out"},
      {"quiet-add", "0,\"" + name + "\",0,\"" + program + "\",,,0,,3,1"},
      {"address-add",
       "0,\"Acme Web\",1,,80,0,2,\"localsubnet,10.0.0.0/24\",3,1,localip=192.168.1.10"},
      {"address-remove", "1,\"Acme Web\",1,,80,0,,,,1"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.call);
    DeleteFileA(log_.c_str());
    DeleteFileA(report_log_.c_str());
    report_log_variable_.Set(report_log_);
    EXPECT_EQ(RunCall(row.call), kDone);
    const std::string plugin_record = ReadWholeFile(log_);
    const std::vector<std::string> commands = RecordedCommands(plugin_record, "command=");
    EXPECT_FALSE(commands.empty());
    // The report names each command as netsh received it.
    const std::string report =
        IsUnicode(GetParam()) ? ReadWholeFile(report_log_) : AnsiToUtf8(ReadWholeFile(report_log_));
    EXPECT_EQ(RecordedCommands(report, "Corvane: run: "), commands);
    EXPECT_NE(report.find("Corvane: status 0: done\r\n"), std::string::npos) << report;

    report_log_variable_.Set(std::nullopt);
    DeleteFileA(log_.c_str());
    EXPECT_EQ(EngineCall(row.settings), 0u);
    EXPECT_EQ(ReadWholeFile(log_), plugin_record);
  }
  // The program rule reaches netsh with every character of its name and path.
  DeleteFileA(log_.c_str());
  EXPECT_EQ(RunCall("block-remove"), kDone);
  EXPECT_EQ(RecordedCommands(ReadWholeFile(log_), "command="),
            std::vector<std::string>{
                "netsh.exe advfirewall firewall delete rule name=\"Acme Helper\" dir=out"
                " program=\"" +
                Shown(program_text_) + "\""});
}

// A refusal of the executing call and each kind of mistake in the call:
// status 1, the error flag, nothing run, and the stack as it was under the
// call's arguments; without /END, the arguments stay on it, above it.
TEST_P(NsisPlugin, RefusalsAndCallMistakesPushOneAndSetTheErrorFlag) {
  for (const char* call :
       {"refused", "unknown-switch", "switch-twice", "missing-value", "no-rule-kind",
        "two-rule-kinds", "bad-word", "profile-all", "remoteip-misspelt",
        "remoteip-separator-remove", "localip-blank", "localip-keyword", "name-all-blank"}) {
    SCOPED_TRACE(call);
    DeleteFileA(log_.c_str());
    EXPECT_EQ(RunCall(call), kRefused);
    EXPECT_EQ(ReadWholeFile(log_), "");
  }
  EXPECT_EQ(RunCall("no-end"), "status=1\nerrors=yes\nstack=sentinel\nleft=/NAME|" +
                                   Shown(name_text_) + "|/PROGRAM|" + Shown(program_text_) +
                                   "\nregisters=kept\n");
  EXPECT_EQ(ReadWholeFile(log_), "");
}

// A call mistake in a silent install: one report block of its own in
// CORVANE_LOG, with status 1, besides the details line that a silent
// installer does not show.
TEST_P(NsisPlugin, ACallMistakeIsWrittenWhereTheReportGoes) {
  struct Row {
    const char* call;
    const char* refused;
  };
  const Row rows[] = {
      {"profile-all",
       "Corvane::Add: /PROFILE \"all\" is not any, current, domain, private, public or a comma "
       "list of domain, private and public"},
      {"unknown-switch", "Corvane::Add: unknown switch \"/COLOR\""},
      {"bad-word", "Corvane::Add: /DIR \"sideways\" is not in or out"},
      {"no-end", "Corvane::Add: no /END after the switches (the stack is left as it was)"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.call);
    DeleteFileA(log_.c_str());
    DeleteFileA(report_log_.c_str());
    report_log_variable_.Set(report_log_);
    RunCall(row.call);
    EXPECT_EQ(ReadWholeFile(log_), "");
    const std::string bytes = ReadWholeFile(report_log_);
    const std::string report = IsUnicode(GetParam()) ? bytes : AnsiToUtf8(bytes);
    EXPECT_EQ(Shapes(report, "\r\n"),
              (std::vector<std::string>{
                  "Corvane: call nsis at <time>", std::string("Corvane: refused: ") + row.refused,
                  "Corvane: status 1: settings refused, nothing run", "Corvane: reason: refused"}));
  }
}

// The executing call's own refusal of an NSIS call is worded with the
// switch the script wrote, never with a field of the engine's settings.
TEST_P(NsisPlugin, TheCallsRefusalNamesTheSwitch) {
  DeleteFileA(report_log_.c_str());
  report_log_variable_.Set(report_log_);
  EXPECT_EQ(RunCall("refused"), kRefused);
  const std::string bytes = ReadWholeFile(report_log_);
  const std::string report = IsUnicode(GetParam()) ? bytes : AnsiToUtf8(bytes);
  EXPECT_NE(report.find("\r\nCorvane: refused: /NAME is \"All\", which the advanced firewall "
                        "takes for every rule\r\n"),
            std::string::npos)
      << report;
  EXPECT_EQ(report.find("field "), std::string::npos) << report;
}

// Any status but 0 sets the error flag, not only a refusal's: an add that
// netsh fails is status 4.
TEST_P(NsisPlugin, AFailedAddSetsTheErrorFlag) {
  netsh_.SetExitCodes("0,1");
  EXPECT_EQ(RunCall("program-add"),
            "status=4\nerrors=yes\nstack=sentinel\nleft=\nregisters=kept\n");
}

// With /VIA api the plug-in makes the rules through the firewall's API
// (Interface 2) in the installer's own process: against the tests'
// firewall, registered in the prefix for the installer's width and holding
// a few hundred rules and an old one to replace, the store ends as the
// engine's call of the same settings leaves it; netsh is never started.
// /GROUP needs /VIA api.
TEST_P(NsisPlugin, ViaApiLeavesTheFirewallAsTheEnginesInterfaceTwoCall) {
  const FakeFirewallRegistration registration;
  ASSERT_TRUE(registration.Registered());
  TestFirewall firewall("nsis");
  const std::string name = EngineText(name_text_);
  const std::string program = EngineText(program_text_);
  std::vector<FakeRule> seeded = OtherProgramsRules(300);
  FakeRule old_rule;
  old_rule.name = Shown(name_text_);
  old_rule.application_name = Shown(program_text_);
  old_rule.description = "from the last version";
  FakeRule same_name_other_program = old_rule;
  same_name_other_program.application_name = "C:\\Other\\app.exe";
  seeded.push_back(old_rule);
  seeded.push_back(same_name_other_program);
  struct Row {
    const char* call;
    std::string settings;
  };
  const Row rows[] = {
      {"api-program-add",
       "0,\"" + name + "\",0,\"" + program + "\",,,0,,\"private,public\",2,\"group=Acme Group\""},
      {"api-program-remove", "1,\"" + name + "\",0,\"" + program + "\",,,,,,2"},
      {"api-port-add", "0,\"Acme Web\",1,,8080-8090,0,1,,\"domain,private\",2"},
  };
  report_log_variable_.Set(report_log_);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.call);
    firewall.Seed(seeded);
    DeleteFileA(log_.c_str());
    DeleteFileA(report_log_.c_str());
    EXPECT_EQ(RunCall(row.call), kDone) << ReadWholeFile(report_log_);
    EXPECT_EQ(ReadWholeFile(log_), "") << "no process is started with /VIA api";
    const std::vector<FakeRule> by_plugin = firewall.Rules();
    EXPECT_NE(by_plugin, seeded);
    firewall.Seed(seeded);
    EXPECT_EQ(EngineCall(row.settings), 0u);
    EXPECT_EQ(ReadWholeFile(log_), "");
    EXPECT_TRUE(by_plugin == firewall.Rules());
  }
  // The group reaches the rule, and the other program's rule stays.
  firewall.Seed(seeded);
  EXPECT_EQ(RunCall("api-program-add"), kDone);
  const std::vector<FakeRule> after = firewall.Rules();
  ASSERT_EQ(after.size(), seeded.size());
  EXPECT_EQ(after.back().grouping, "Acme Group");
  EXPECT_EQ(after.back().profiles, 6);
  EXPECT_EQ(after[after.size() - 2], same_name_other_program);
  // Without /VIA api, /GROUP is a call mistake: nothing changed, nothing run.
  for (const char* call : {"group-without-api", "group-via-netsh"}) {
    SCOPED_TRACE(call);
    firewall.Seed(seeded);
    DeleteFileA(log_.c_str());
    EXPECT_EQ(RunCall(call), kRefused);
    EXPECT_TRUE(firewall.Rules() == seeded);
    EXPECT_EQ(ReadWholeFile(log_), "");
  }
  // /VIA netsh is the default's netsh road.
  DeleteFileA(log_.c_str());
  EXPECT_EQ(RunCall("netsh-program-add"), kDone);
  EXPECT_EQ(RecordedCommands(ReadWholeFile(log_), "command=").size(), 2u);
}

// Corvane::Why and Corvane::WhyText after each kind of call: the reason's
// word and the report's status line; Corvane::State pushes the profiles
// whose firewall is on, the active ones and the policy flag under its
// status, from the tests' firewall, and empty values with status 4 from
// Wine's own, which cannot say. A stopped firewall service is said so.
TEST_P(NsisPlugin, WhySaysTheLastCallsReasonAndStateTheFirewalls) {
  const std::string why_file = result_ + ".why";
  const ScopedEnvironmentVariable why_variable("CORVANE_NSIS_WHY", why_file);
  const auto run = [&](const std::string& call) {
    DeleteFileA(why_file.c_str());
    const std::string result = RunCall(call);
    return std::make_pair(result, InstallerFile(why_file));
  };
  const std::string kStatusFour = "status=4\nerrors=yes\nstack=sentinel\nleft=\nregisters=kept\n";
  const std::string kStopped =
      ": the firewall service, Windows Defender Firewall (mpssvc), is not running";

  EXPECT_EQ(run("program-add"),
            std::make_pair(std::string(kDone), std::string("why=done\nwhytext=status 0: done\n"
                                                           "state=||\n")));
  EXPECT_EQ(run("profile-all"),
            std::make_pair(std::string(kRefused),
                           std::string("why=refused\nwhytext=status 1: settings refused, nothing "
                                       "run\nstate=||\n")));
  netsh_.SetExitCodes("0,1");
  EXPECT_EQ(run("program-add"),
            std::make_pair(kStatusFour,
                           std::string("why=netsh-failed\nwhytext=status 4: the firewall change "
                                       "failed\nstate=||\n")));
  // Wine's own firewall object cannot say.
  EXPECT_EQ(run("state"),
            std::make_pair(kStatusFour, std::string("why=state-unreadable\nwhytext=status 4: "
                                                    "the firewall's state could not be read\n"
                                                    "state=||\n")));

  const FakeFirewallRegistration registration;
  ASSERT_TRUE(registration.Registered());
  TestFirewall firewall("nsis-why");
  const ScopedEnvironmentVariable current(kFakeNetFwAnswerVariable, std::string("mask:2"));
  firewall.Enabled(std::string("mask:7"));
  firewall.ModifyState(std::string("1"));
  EXPECT_EQ(run("state"), std::make_pair(std::string(kDone),
                                         std::string("why=done\nwhytext=status 0: done\n"
                                                     "state=domain,private,public|private|1\n")));
  firewall.Enabled(std::string("mask:5"));
  firewall.ModifyState(std::string("2"));
  EXPECT_EQ(run("state").second,
            "why=done\nwhytext=status 0: done\nstate=domain,public|private|0\n");
  firewall.FailOn(std::string("get_FirewallEnabled:2:0x800706D9"));
  EXPECT_EQ(run("state"),
            std::make_pair(kStatusFour,
                           "why=service-stopped\nwhytext=status 4: the firewall's state could "
                           "not be read" +
                               kStopped +
                               "; start the service (as an administrator: sc start mpssvc), then "
                               "run the setup again\nstate=||\n"));
  firewall.Seed(OtherProgramsRules(20));
  firewall.FailOn(std::string("Add:1:0x800706BA"));
  EXPECT_EQ(run("api-program-add"),
            std::make_pair(kStatusFour,
                           "why=service-stopped\nwhytext=status 4: the firewall change failed" +
                               kStopped +
                               "; nothing was changed; start the service (as an administrator: "
                               "sc start mpssvc), then run the setup again\nstate=||\n"));
  EXPECT_TRUE(firewall.Rules() == OtherProgramsRules(20));
}

// Exists, a group's removal and Windows' own groups switched, against the
// tests' firewall: nothing runs, and the store changes only where the call
// says; Exists pushes its count beneath the status.
TEST_P(NsisPlugin, GroupCallsAndExistsGoThroughTheApi) {
  const FakeFirewallRegistration registration;
  ASSERT_TRUE(registration.Registered());
  TestFirewall firewall("nsis-groups");
  std::vector<FakeRule> seeded = OtherProgramsRules(100);
  FakeRule ours;
  ours.name = Shown(name_text_);
  ours.application_name = Shown(program_text_);
  ours.grouping = "acme group";
  ours.enabled = true;
  FakeRule sharing;
  sharing.name = "File and Printer Sharing (SMB-In)";
  sharing.protocol = 6;
  sharing.local_ports = "445";
  sharing.grouping = "@FirewallAPI.dll,-28502";
  sharing.profiles = 2;
  seeded.push_back(ours);
  seeded.push_back(sharing);
  const std::string found = "status=0\nerrors=no\nstack=sentinel\nleft=\nregisters=kept\n";
  struct Row {
    const char* call;
    std::string result;
    std::vector<FakeRule> after;
  };
  std::vector<FakeRule> enabled = seeded;
  enabled.back().enabled = true;
  const std::vector<FakeRule> removed(seeded.begin(), seeded.end() - 2);
  std::vector<FakeRule> without_ours = removed;
  without_ours.push_back(sharing);
  const Row rows[] = {
      {"exists-program", found + "matches=1\n", seeded},
      {"exists-group", found + "matches=1\n", seeded},
      {"exists-via-netsh", std::string(kRefused) + "matches=0\n", seeded},
      {"group-remove", kDone, without_ours},
      {"group-remove-indirect", kRefused, seeded},
      {"group-enable", kDone, enabled},
      {"group-disable", kDone, seeded},
      {"group-enable-named", kRefused, seeded},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.call);
    firewall.Seed(row.call == std::string("group-disable") ? enabled : seeded);
    DeleteFileA(log_.c_str());
    EXPECT_EQ(RunCall(row.call), row.result);
    EXPECT_EQ(ReadWholeFile(log_), "") << "no process is started";
    EXPECT_TRUE(firewall.Rules() == row.after);
  }
  // None left: status 5, and the error flag.
  firewall.Seed(removed);
  EXPECT_EQ(RunCall("exists-program"),
            "status=5\nerrors=yes\nstack=sentinel\nleft=\nregisters=kept\nmatches=0\n");
}

// /VIA auto: the firewall's API where it lists its rules; under Wine's own
// firewall object, which cannot, netsh gets what /VIA netsh gives it.
TEST_P(NsisPlugin, ViaAutoFallsBackToNetshUnderWinesFirewall) {
  for (const char* call : {"auto-program-add", "auto-program-remove"}) {
    SCOPED_TRACE(call);
    DeleteFileA(log_.c_str());
    EXPECT_EQ(RunCall(call), kDone);
    const std::vector<std::string> by_auto = RecordedCommands(ReadWholeFile(log_), "command=");
    EXPECT_EQ(by_auto.size(), std::string(call) == "auto-program-add" ? 2u : 1u);
    DeleteFileA(log_.c_str());
    EXPECT_EQ(
        RunCall(std::string(call) == "auto-program-add" ? "netsh-program-add" : "program-remove"),
        kDone);
    const std::vector<std::string> by_netsh = RecordedCommands(ReadWholeFile(log_), "command=");
    EXPECT_EQ(by_auto, by_netsh);
  }
}

// An unpaired surrogate, which UTF-8 cannot carry: refused, nothing run.
TEST_P(NsisPlugin, AValueUtf8CannotCarryIsRefused) {
  if (!IsUnicode(GetParam())) GTEST_SKIP() << "an ANSI installer holds ANSI texts";
  SetEnvironmentVariableW(L"CORVANE_NSIS_NAME", L"Acme \xD800 x");
  EXPECT_EQ(RunCall("program-add"), kRefused);
  EXPECT_EQ(ReadWholeFile(log_), "");
}

// The installer's own details list, read back from its window: progress
// and the report of an add, a call mistake's line, and a quiet add's
// progress alone.
TEST_P(NsisPlugin, TheDetailsListShowsProgressTheReportAndMistakes) {
  DeleteFileA(shown_.c_str());
  call_.Set("details");
  const std::wstring installer = WideFromUtf8(Installer("corvane-test-" + GetParam() + ".exe"));
  const std::wstring explorer = WideFromUtf8(SystemDirectory()) + L"\\explorer.exe";
  EXPECT_EQ(
      RunWide(explorer, L"explorer.exe /desktop=corvane-nsis,800x600,null \"" + installer + L"\""),
      0);
  // The mistake's error flag stays: a plug-in sets it and never clears it.
  EXPECT_EQ(InstallerFile(result_),
            "status=0\nerrors=yes\nstack=sentinel\nleft=\nregisters=kept\n");
  const std::string name = Shown(name_text_);
  const std::string program = Shown(program_text_);
  const std::vector<std::string> shown = {
      "Configure Firewall: 0%",
      "Configure Firewall: 100%",
      "Corvane: call advfirewall at <time>",
      "Corvane: run: netsh.exe advfirewall firewall delete rule name=\"" + name +
          "\" dir=in program=\"" + program + "\"",
      "Corvane: exit 0 after <M> ms",
      "Corvane: run: netsh.exe advfirewall firewall add rule name=\"" + name +
          "\" dir=in action=allow program=\"" + program + "\" enable=yes profile=any remoteip=any",
      "Corvane: exit 0 after <M> ms",
      "Corvane: status 0: done",
      "Corvane: reason: done",
      "Corvane: refused: Corvane::Remove: /PROTOCOL \"ftp\" is not tcp, udp or both; nothing "
      "run",
      "Configure Firewall: 0%",
      "Configure Firewall: 100%"};
  EXPECT_EQ(DetailsShapes(InstallerFile(shown_)), shown);
}

// Named for the target, with "-" as "_" (x86_ansi, amd64_unicode).
std::string TargetName(const testing::TestParamInfo<std::string>& target) {
  std::string name = target.param;
  for (char& character : name) {
    if (character == '-') character = '_';
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(Targets, NsisPlugin, testing::ValuesIn(Targets()), TargetName);

// The same installers under code page 932 (run again by ctest with
// LANG=ja_JP.UTF-8): "ポート 表 竹", whose ポ (0x83 0x7C) and 竹 (0x92 0x7C)
// end in the byte of "|" and 表 (0x95 0x5C) in a backslash's in an ANSI
// installer, is a name like any other, and so is a folder named with them.
class NsisPluginCodePage932 : public NsisPlugin {
 protected:
  void SetUp() override {
    NsisRun::SetUp();
    if (GetACP() != 932) {
      if (std::getenv("CORVANE_REQUIRE_CODE_PAGE") != nullptr) FAIL() << "code page " << GetACP();
      GTEST_SKIP() << "needs ANSI code page 932";
    }
    name_text_ = L"\u30DD\u30FC\u30C8 \u8868 \u7AF9";
    program_text_ = L"C:\\\u30DD\u30FC\u30C8\u8868\\app.exe";
    SetEnvironmentVariableW(L"CORVANE_NSIS_NAME", name_text_.c_str());
    SetEnvironmentVariableW(L"CORVANE_NSIS_PROGRAM", program_text_.c_str());
  }
};

TEST_P(NsisPluginCodePage932, TakesANameWhoseTrailBytesAreThoseOfAPipe) {
  const std::string name = EngineText(name_text_);
  const std::string program = EngineText(program_text_);
  EXPECT_EQ(RunCall("program-add"), kDone);
  const std::string plugin_record = ReadWholeFile(log_);
  EXPECT_EQ(RecordedCommands(plugin_record, "command=").size(), 2u);
  DeleteFileA(log_.c_str());
  EXPECT_EQ(EngineCall("0,\"" + name + "\",0,\"" + program + "\",,,0,,\"private,public\",1"), 0u);
  EXPECT_EQ(ReadWholeFile(log_), plugin_record);
  DeleteFileA(log_.c_str());
  EXPECT_EQ(RunCall("program-remove"), kDone);
  EXPECT_EQ(RecordedCommands(ReadWholeFile(log_), "command="),
            std::vector<std::string>{"netsh.exe advfirewall firewall delete rule name=\"" +
                                     Shown(name_text_) + "\" dir=in program=\"" +
                                     Shown(program_text_) + "\""});
  // A "|" after such a character is one.
  SetEnvironmentVariableW(L"CORVANE_NSIS_NAME", L"\u30DD|");
  DeleteFileA(log_.c_str());
  EXPECT_EQ(RunCall("program-add"), kRefused);
  EXPECT_EQ(ReadWholeFile(log_), "");
  SetEnvironmentVariableW(L"CORVANE_NSIS_NAME", name_text_.c_str());
}

INSTANTIATE_TEST_SUITE_P(Targets, NsisPluginCodePage932, testing::ValuesIn(Targets()), TargetName);

// The folder of the targets' plug-ins: the build's beside this program, or
// the one CORVANE_IMAGE_NSIS_PLUGINS names (a release's nsis\Plugins).
std::string PluginFolder() {
  const char* other = std::getenv("CORVANE_IMAGE_NSIS_PLUGINS");
  if (other != nullptr && *other != '\0') return other;
  return TestProgramDirectory() + "\\..\\nsis";
}

// Each target's Corvane.dll as a file and a loaded image: Add and Remove by
// name and nothing the engine calls, system DLLs alone, within the images' size budget, and
// its version resource.
class NsisPluginImage : public testing::TestWithParam<std::string> {};

TEST_P(NsisPluginImage, ExportsItsFunctionsAloneImportsSystemDllsAndStaysSmall) {
  const std::string path = PluginFolder() + "\\" + GetParam() + "\\Corvane.dll";
  WIN32_FILE_ATTRIBUTE_DATA data = {};
  ASSERT_TRUE(GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data));
  EXPECT_EQ(data.nFileSizeHigh, 0u);
  EXPECT_LT(data.nFileSizeLow, corvane::test::kImageSizeBudget);

  const HMODULE module = LoadLibraryA(path.c_str());
  ASSERT_NE(module, nullptr);
  const auto* base = reinterpret_cast<const BYTE*>(module);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(
      base + reinterpret_cast<const IMAGE_DOS_HEADER*>(base)->e_lfanew);
  const IMAGE_DATA_DIRECTORY& export_entry =
      nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
  ASSERT_NE(export_entry.VirtualAddress, 0u);
  const auto* exports =
      reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + export_entry.VirtualAddress);
  const auto* names = reinterpret_cast<const DWORD*>(base + exports->AddressOfNames);
  std::vector<std::string> named;
  for (DWORD i = 0; i < exports->NumberOfNames; ++i) {
    named.push_back(reinterpret_cast<const char*>(base + names[i]));
  }
  EXPECT_EQ(named, (std::vector<std::string>{"Add", "DisableGroup", "EnableGroup", "Exists",
                                             "Remove", "State", "Why", "WhyText"}));
  EXPECT_EQ(exports->NumberOfFunctions, 8u);
  EXPECT_EQ(GetProcAddress(module, "RunTimeExecute"), nullptr);

  const IMAGE_DATA_DIRECTORY& import_entry =
      nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  ASSERT_NE(import_entry.VirtualAddress, 0u);
  for (const auto* import =
           reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + import_entry.VirtualAddress);
       import->Name != 0; ++import) {
    const std::string name = Lower(reinterpret_cast<const char*>(base + import->Name));
    SCOPED_TRACE(name);
    EXPECT_TRUE(name == "kernel32.dll" || name == "user32.dll" || name == "msvcrt.dll" ||
                name == "ole32.dll" || name == "oleaut32.dll" ||
                name.rfind("api-ms-win-crt-", 0) == 0);
  }
  FreeLibrary(module);
}

// The project's version, Corvane.dll as its name, the licence, and the
// target it is for in its description.
TEST_P(NsisPluginImage, CarriesTheVersionResourceOfItsTarget) {
  const std::string path = PluginFolder() + "\\" + GetParam() + "\\Corvane.dll";
  EXPECT_EQ(VersionResourceMismatches(
                path, {"Corvane.dll",
                       "Corvane Windows Firewall plug-in for NSIS " + GetParam() + " installers",
                       VFT_DLL}),
            std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Targets, NsisPluginImage, testing::ValuesIn(Targets()), TargetName);

// The worked example, for each target.
class NsisExample : public NsisRun, public testing::WithParamInterface<std::string> {
 protected:
  std::wstring ExampleInstaller() const {
    return WideFromUtf8(Installer("acme-server-setup-" + GetParam() + ".exe"));
  }
};

std::vector<std::string> ExampleAdds(const std::string& program) {
  return {"netsh.exe advfirewall firewall delete rule name=\"Acme Server\" dir=in program=\"" +
              program + "\"",
          "netsh.exe advfirewall firewall add rule name=\"Acme Server\" dir=in action=allow"
          " program=\"" +
              program + "\" enable=yes profile=any remoteip=localsubnet",
          "netsh.exe advfirewall firewall delete rule name=\"Acme Server discovery\" dir=in"
          " protocol=UDP localport=5353",
          "netsh.exe advfirewall firewall add rule name=\"Acme Server discovery\" dir=in"
          " action=allow protocol=UDP localport=5353 enable=yes profile=any remoteip=localsubnet"};
}

std::vector<std::string> ExampleRemoves(const std::string& program) {
  return {"netsh.exe advfirewall firewall delete rule name=\"Acme Server\" dir=in program=\"" +
              program + "\"",
          "netsh.exe advfirewall firewall delete rule name=\"Acme Server discovery\" dir=in"
          " protocol=UDP localport=5353"};
}

// Installs into a folder with blanks (and, for a Unicode installer, with
// characters outside code page 1252), then uninstalls: netsh receives the
// rules' exact characters each time.
TEST_P(NsisExample, AddsTheRulesOnInstallAndRemovesThemOnUninstall) {
  if (GetACP() != 1252) GTEST_SKIP() << "needs ANSI code page 1252, not " << GetACP();
  const std::wstring folder = IsUnicode(GetParam()) ? kWideFolder : kAnsiFolder;
  const std::wstring program = folder + L"\\acme-server.exe";
  const std::wstring installer = ExampleInstaller();
  // /D= is the last option and takes the rest of the line, blanks and all.
  EXPECT_EQ(RunWide(installer, L"\"" + installer + L"\" /S /D=" + folder), 0);
  EXPECT_NE(GetFileAttributesW(program.c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(RecordedCommands(ReadWholeFile(log_), "command="), ExampleAdds(Utf8FromWide(program)));

  DeleteFileA(log_.c_str());
  const std::wstring uninstaller = folder + L"\\uninstall.exe";
  // _?= runs the uninstaller in place, so this waits for it.
  EXPECT_EQ(RunWide(uninstaller, L"\"" + uninstaller + L"\" /S _?=" + folder), 0);
  EXPECT_EQ(GetFileAttributesW(program.c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(RecordedCommands(ReadWholeFile(log_), "command="),
            ExampleRemoves(Utf8FromWide(program)));
  DeleteFileW(uninstaller.c_str());
  RemoveDirectoryW(folder.c_str());
  if (IsUnicode(GetParam())) RemoveDirectoryW(folder.substr(0, folder.rfind(L'\\')).c_str());
}

// A failed add is reported (in silent mode, without a message box waiting)
// and the installation goes on.
TEST_P(NsisExample, AFailedAddIsReportedAndTheInstallationGoesOn) {
  const std::wstring folder = L"C:\\AcmeFailed";
  netsh_.SetExitCodes("0,1");
  const std::wstring installer = ExampleInstaller();
  EXPECT_EQ(RunWide(installer, L"\"" + installer + L"\" /S /D=" + folder), 0);
  EXPECT_NE(GetFileAttributesW((folder + L"\\uninstall.exe").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_NE(ReadWholeFile(log_).find("add rule name=\"Acme Server\""), std::string::npos);
  DeleteFileW((folder + L"\\acme-server.exe").c_str());
  DeleteFileW((folder + L"\\uninstall.exe").c_str());
  RemoveDirectoryW(folder.c_str());
}

INSTANTIATE_TEST_SUITE_P(Targets, NsisExample, testing::ValuesIn(Targets()), TargetName);

}  // namespace
}  // namespace corvane::test
