// NSIS installers built around the real Corvane.dll with nsis/Corvane.nsh,
// run silently (/S) under Wine with the recording netsh.exe as the system's:
// the exact commands, the status, the variables handed back, the progress
// reported, and an installer that carries on normally afterwards, in an ANSI
// and in a Unicode installer; and the worked example's install and uninstall.
#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "process_run_win32.h"
#include "recording_netsh.h"
#include "test_support.h"
#include "windows_stand_in.h"

namespace corvane::test {
namespace {

std::string Installer(const std::string& name) {
  return TestProgramDirectory() + "\\..\\nsis\\" + name;
}

std::string Records(const std::vector<std::string>& commands) { return StandInRecords(commands); }

// The recording netsh.exe as the system's, and the environment through which
// the test installer learns its settings and where to write its result; all
// of it put back when a test ends, passed or failed.
class NsisRun : public testing::Test {
 protected:
  NsisRun()
      : netsh_("nsis-netsh"),
        log_(netsh_.LogPath()),
        result_(TempDirectory() + "\\corvane-nsis-result-" + std::to_string(GetCurrentProcessId()) +
                ".txt"),
        result_variable_("CORVANE_NSIS_RESULT", result_),
        settings_("CORVANE_NSIS_SETTINGS", std::nullopt),
        variables_("CORVANE_NSIS_VARIABLES", std::nullopt),
        no_dll_("CORVANE_NSIS_NO_DLL", std::nullopt),
        older_dll_("CORVANE_NSIS_OLDER_DLL", std::nullopt),
        details_(result_ + ".details"),
        details_variable_("CORVANE_NSIS_DETAILS", details_),
        report_log_("CORVANE_LOG", std::nullopt) {
    DeleteFileA(result_.c_str());
    DeleteFileA(details_.c_str());
  }
  ~NsisRun() override {
    DeleteFileA(result_.c_str());
    DeleteFileA(details_.c_str());
  }

  void SetUp() override { ASSERT_TRUE(netsh_.Installed()); }

  RecordingNetsh netsh_;
  const std::string log_;
  const std::string result_;
  ScopedEnvironmentVariable result_variable_;
  ScopedEnvironmentVariable settings_;
  ScopedEnvironmentVariable variables_;
  ScopedEnvironmentVariable no_dll_;
  ScopedEnvironmentVariable older_dll_;
  const std::string details_;
  ScopedEnvironmentVariable details_variable_;
  ScopedEnvironmentVariable report_log_;
};

// The test installer, ANSI and Unicode.
class NsisInstaller : public NsisRun, public testing::WithParamInterface<const char*> {
 protected:
  // Runs the test installer once (`variant` "quiet-" for the one built
  // with CORVANE_QUIET); returns what it wrote up to the line that says
  // what CORVANE_LOG is afterwards, which goes to log_variable_, with the
  // report's details in details_lines_.
  std::string RunTestInstaller(const char* settings, const char* variables,
                               const std::string& variant = "") {
    settings_.Set(settings);
    variables_.Set(variables);
    return RunInstallerAsSet(variant);
  }
  std::string RunInstallerAsSet(const std::string& variant = "") {
    DeleteFileA(details_.c_str());
    const std::string installer =
        Installer("corvane-test-" + variant + std::string(GetParam()) + ".exe");
    const CapturedRun run = RunCommandLineAndCapture(installer, "\"" + installer + "\" /S");
    EXPECT_EQ(run.exit_code, 0) << run.output;
    std::string written = ReadWholeFile(result_);
    const std::size_t log_line = written.find("log_variable");
    log_variable_ = log_line == std::string::npos ? "(missing)" : written.substr(log_line);
    if (log_line != std::string::npos) written.resize(log_line);
    details_lines_ = ReadWholeFile(details_);
    return written;
  }

  std::string log_variable_;
  std::string details_lines_;
};

struct InstallerCase {
  const char* settings;
  const char* variables;
  const char* netsh_exit_codes;
  const char* status;
  std::vector<std::string> commands;
};

const char kBothProgress[] = "progress=0 Configure Firewall;100 Configure Firewall;\n";

TEST_P(NsisInstaller, RunsCorvaneAndCarriesOn) {
  const InstallerCase cases[] = {
      // An add in the advanced firewall, a folder variable with blanks.
      {"0,\"Acme Server\",0,$INSTALLDIR$\\server.exe,,,1,,3,1",
       "INSTALLDIR,\"C:\\Program Files\\Acme\\\"",
       "",
       "0",
       {"netsh.exe advfirewall firewall delete rule name=\"Acme Server\" dir=in"
        " program=\"C:\\Program Files\\Acme\\server.exe\"",
        "netsh.exe advfirewall firewall add rule name=\"Acme Server\" dir=in action=allow"
        " program=\"C:\\Program Files\\Acme\\server.exe\" enable=yes profile=any"
        " remoteip=localsubnet"}},
      // A delete in the netsh firewall context; its exit code is not read.
      {"1,,1,,53,1,0,,3",
       "PORT,53",
       "1",
       "0",
       {"netsh.exe firewall delete portopening protocol = UDP port = 53 profile = ALL"}},
      // An add that netsh.exe reports as failed.
      {"0,Web,1,,8080,0,0,,1",
       "",
       "1",
       "4",
       {"netsh.exe firewall add portopening protocol = TCP port = 8080 name = \"Web\""
        " scope = ALL profile = DOMAIN"}},
      // Refused: a quote in the name would end its quotes early.
      {"0,\"x\"\" y\",1,,80,0,0,,3,1", "A,1", "", "1", {}},
  };
  for (const InstallerCase& row : cases) {
    SCOPED_TRACE(row.settings);
    DeleteFileA(log_.c_str());
    netsh_.SetExitCodes(row.netsh_exit_codes);
    const std::string written = RunTestInstaller(row.settings, row.variables);
    EXPECT_EQ(written, std::string("status=") + row.status + "\nvariables=" + row.variables +
                           "\nerrors=no\nregisters=kept\n" + kBothProgress);
    EXPECT_EQ(Lower(ReadWholeFile(log_)), Lower(Records(row.commands)));
  }
}

TEST_P(NsisInstaller, ANetworkShellThatCannotStartGivesStatusTwo) {
  {
    std::ofstream broken(SystemNetshPath(), std::ios::binary | std::ios::trunc);
    broken << "not a program";
  }
  const std::string written = RunTestInstaller("1,,1,,53,1,0,,3", "A,1");
  const bool restored = InstallStandInAsSystemNetsh();
  EXPECT_EQ(written,
            std::string("status=2\nvariables=A,1\nerrors=no\nregisters=kept\n") + kBothProgress);
  EXPECT_EQ(ReadWholeFile(log_), "");
  ASSERT_TRUE(restored);
}

TEST_P(NsisInstaller, AMissingDllGivesStatus65TheErrorFlagAndADetailsLine) {
  no_dll_.Set("1");
  static const std::regex not_loaded(
      "Corvane: [A-Z]:\\\\.*\\\\Corvane\\.dll could not be loaded \\(error 126\\); Corvane was"
      " not called\n");
  for (const std::string variant : {"", "quiet-"}) {
    SCOPED_TRACE(variant);
    EXPECT_EQ(RunTestInstaller("1,,1,,53,1,0,,3", "A,1", variant),
              "status=65\nvariables=\nerrors=yes\nregisters=kept\nprogress=\n");
    EXPECT_TRUE(std::regex_match(details_lines_, not_loaded)) << details_lines_;
    EXPECT_EQ(ReadWholeFile(log_), "");
  }
}

// A Corvane.dll from before CorvaneReport: its status as it gives it, and
// one line in the details instead of the report (none when quiet).
TEST_P(NsisInstaller, ADllWithoutTheReportExportKeepsItsStatusAndSaysSo) {
  older_dll_.Set("1");
  const std::string no_report =
      "Corvane: this Corvane.dll has no CorvaneReport export, so there is no report\n";
  struct Row {
    const char* settings;
    const char* status;
    std::string variant;
    std::string details;
  };
  const Row rows[] = {
      {"0", "0", "", no_report},
      {"4", "4", "", no_report},
      {"4", "4", "quiet-", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.variant + row.settings);
    EXPECT_EQ(RunTestInstaller(row.settings, "A,1", row.variant),
              std::string("status=") + row.status + "\nvariables=A,1\nerrors=no\nregisters=kept\n" +
                  kBothProgress);
    EXPECT_EQ(details_lines_, row.details);
  }
}

// The DLL takes ANSI texts: a Unicode installer hands them over converted to
// the system's ANSI code page, as an ANSI installer holds them already.
TEST_P(NsisInstaller, TextsReachTheDllInTheAnsiCodePage) {
  if (GetACP() != 1252) GTEST_SKIP() << "needs ANSI code page 1252, not " << GetACP();
  const std::string written =
      RunTestInstaller("1,$NAME$,0,C:\\Caf\xe9\\a.exe,,,,,,1", "NAME,Caf\xe9");
  EXPECT_EQ(written, std::string("status=0\nvariables=NAME,Caf\xe9\nerrors=no\nregisters=kept\n") +
                         kBothProgress);
  EXPECT_EQ(ReadWholeFile(log_),
            StandInRecord("netsh.exe advfirewall firewall delete rule name=\"Caf\xe9\" dir=in"
                          " program=\"C:\\Caf\xe9\\a.exe\""));
}

// The lines with the time as <time> and the milliseconds as <M>.
std::vector<std::string> Shapes(const std::string& text, const std::string& line_end) {
  static const std::regex time("\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}Z$");
  static const std::regex elapsed(" after \\d+ ms$");
  std::vector<std::string> lines;
  for (std::size_t from = 0; from < text.size();) {
    std::size_t end = text.find(line_end, from);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(from, end - from);
    line = std::regex_replace(line, time, "<time>");
    lines.push_back(std::regex_replace(line, elapsed, " after <M> ms"));
    from = end + line_end.size();
  }
  return lines;
}

const std::vector<std::string> kFailedAddReport = {
    "Corvane: call firewall at <time>",
    "Corvane: run: netsh.exe firewall add portopening protocol = TCP port = 8080 name = \"Web\""
    " scope = ALL profile = DOMAIN",
    "Corvane:   | The requested operation requires elevation.", "Corvane: exit 1 after <M> ms",
    "Corvane: status 4: the firewall change failed"};
const char kFailedAddSettings[] = "0,Web,1,,8080,0,0,,1";
const std::string kFailedAddResult =
    std::string("status=4\nvariables=A,1\nerrors=no\nregisters=kept\n") + kBothProgress;

// The report reaches the details from the DLL, and a log that the
// installer's environment names gets it from the DLL alone: each line once.
TEST_P(NsisInstaller, PutsTheReportInTheDetailsAndLeavesCorvaneLogAlone) {
  netsh_.SetExitCodes("1");
  netsh_.SetOutput("The requested operation requires elevation.\r\n", "");
  EXPECT_EQ(RunTestInstaller(kFailedAddSettings, "A,1"), kFailedAddResult);
  EXPECT_EQ(Shapes(details_lines_, "\n"), kFailedAddReport);
  EXPECT_EQ(log_variable_, "log_variable unset\n");

  // A log that the installer's environment names gets the same lines, after
  // what it held.
  const std::string user_log = result_ + ".user.log";
  {
    std::ofstream earlier(user_log, std::ios::binary | std::ios::trunc);
    earlier << "earlier\r\n";
  }
  report_log_.Set(user_log);
  EXPECT_EQ(RunTestInstaller(kFailedAddSettings, "A,1"), kFailedAddResult);
  EXPECT_EQ(Shapes(details_lines_, "\n"), kFailedAddReport);
  EXPECT_EQ(log_variable_, "log_variable=" + user_log + "\n");
  std::vector<std::string> expected = {"earlier"};
  expected.insert(expected.end(), kFailedAddReport.begin(), kFailedAddReport.end());
  EXPECT_EQ(Shapes(ReadWholeFile(user_log), "\r\n"), expected);

  // An empty CORVANE_LOG is set, not unset, and names no log.
  report_log_.Set(std::string());
  EXPECT_EQ(RunTestInstaller(kFailedAddSettings, "A,1"), kFailedAddResult);
  EXPECT_EQ(Shapes(details_lines_, "\n"), kFailedAddReport);
  EXPECT_EQ(log_variable_, "log_variable=\n");
  DeleteFileA(user_log.c_str());
}

// A report line longer than NSIS's string goes into the details in pieces
// that, put together, are the line as the log file has it.
TEST_P(NsisInstaller, SplitsReportLinesLongerThanNsisStrings) {
  const std::string user_log = result_ + ".long.log";
  DeleteFileA(user_log.c_str());
  report_log_.Set(user_log);
  const std::string folder(700, 'x');
  const std::string variables = "Q," + folder;
  EXPECT_EQ(RunTestInstaller("1,Web,0,C:\\$Q$$Q$.exe,,,,,,1", variables.c_str()),
            "status=0\nvariables=" + variables + "\nerrors=no\nregisters=kept\n" + kBothProgress);
  const std::vector<std::string> logged = Shapes(ReadWholeFile(user_log), "\r\n");
  DeleteFileA(user_log.c_str());
  ASSERT_EQ(logged.size(), 4u);
  EXPECT_EQ(logged[1],
            "Corvane: run: netsh.exe advfirewall firewall delete rule name=\"Web\" dir=in"
            " program=\"C:\\" +
                folder + folder + ".exe\"");

  std::vector<std::string> details = Shapes(details_lines_, "\n");
  std::vector<std::string> joined;
  for (const std::string& piece : details) {
    EXPECT_LT(piece.size(), 1024u);
    if (piece.rfind("Corvane: ", 0) == 0 || joined.empty()) {
      joined.push_back(piece);
    } else {
      joined.back() += piece;
    }
  }
  EXPECT_GT(details.size(), logged.size());
  EXPECT_EQ(joined, logged);
}

TEST_P(NsisInstaller, QuietLeavesTheDetailsAndTheEnvironmentAlone) {
  netsh_.SetExitCodes("1");
  netsh_.SetOutput("The requested operation requires elevation.\r\n", "");
  EXPECT_EQ(RunTestInstaller(kFailedAddSettings, "A,1", "quiet-"), kFailedAddResult);
  EXPECT_EQ(details_lines_, "");
  EXPECT_EQ(log_variable_, "log_variable unset\n");

  // The DLL itself appends to the installer's CORVANE_LOG.
  const std::string user_log = result_ + ".user.log";
  DeleteFileA(user_log.c_str());
  report_log_.Set(user_log);
  EXPECT_EQ(RunTestInstaller(kFailedAddSettings, "A,1", "quiet-"), kFailedAddResult);
  EXPECT_EQ(details_lines_, "");
  EXPECT_EQ(log_variable_, "log_variable=" + user_log + "\n");
  EXPECT_EQ(Shapes(ReadWholeFile(user_log), "\r\n"), kFailedAddReport);
  DeleteFileA(user_log.c_str());
}

// A Unicode installer's text with a character that the ANSI code page lacks
// would reach the DLL with "?" in its place: it is not handed over at all.
TEST_P(NsisInstaller, ATextTheAnsiCodePageCannotHoldGivesStatus66AndRunsNothing) {
  if (std::string(GetParam()) != "unicode") GTEST_SKIP() << "ANSI installers hold ANSI texts";
  const std::string code_page = std::to_string(GetACP());
  struct Row {
    const wchar_t* settings;
    const wchar_t* variables;
    std::string details;
  };
  // U+0D05, MALAYALAM LETTER A, is in neither code page 1252 nor 932.
  const std::string lacks =
      ", which ANSI code page " + code_page + " lacks; Corvane was not called\n";
  const Row rows[] = {
      {L"0,Web,0,C:\\\u0D05\\a.exe,,,0,,3,1", L"A,1",
       "Corvane: the settings text holds U+0D05" + lacks},
      {L"1,,1,,53,1,0,,3", L"UNUSED,\u0D05", "Corvane: variable UNUSED holds U+0D05" + lacks},
      // The first unit that cannot be converted: half of a surrogate pair.
      {L"0,\U0001F600,0,C:\\\u0D05\\a.exe,,,0,,3,1", L"A,1",
       "Corvane: the settings text holds U+D83D" + lacks},
      // The variable is named as the DLL reads the text: blanks dropped,
      // quotes taken off, names and values in turn.
      {L"1,,1,,53,1,0,,3", L" A , 1 , \"B, \"\"C\"\"\" , \"x, \u0D05\" , D,\u0D06",
       "Corvane: variable B, \"C\" holds U+0D05" + lacks},
      {L"1,,1,,53,1,0,,3", L"A,1,\u0D05,2", "Corvane: variable ? holds U+0D05" + lacks},
      // Both texts: a line for each.
      {L"0,\u0D05,1,,80,0,0,,3", L"A,\u0D05",
       "Corvane: the settings text holds U+0D05" + lacks + "Corvane: variable A holds U+0D05" +
           lacks},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.details);
    SetEnvironmentVariableW(L"CORVANE_NSIS_SETTINGS", row.settings);
    SetEnvironmentVariableW(L"CORVANE_NSIS_VARIABLES", row.variables);
    EXPECT_EQ(RunInstallerAsSet(),
              "status=66\nvariables=\nerrors=yes\nregisters=kept\nprogress=\n");
    EXPECT_EQ(details_lines_, row.details);
    EXPECT_EQ(log_variable_, "log_variable unset\n");
    EXPECT_EQ(ReadWholeFile(log_), "");
  }
}

INSTANTIATE_TEST_SUITE_P(AnsiAndUnicode, NsisInstaller, testing::Values("ansi", "unicode"));

// The worked example installer.
class NsisExample : public NsisRun {};

// The worked example: install into a folder with blanks, then uninstall.
TEST_F(NsisExample, AddsTheExceptionOnInstallAndDeletesItOnUninstall) {
  const std::string folder = "C:\\Program Files\\Acme Example";
  const std::string program = folder + "\\acme-server.exe";
  const std::string installer = Installer("acme-server-setup.exe");
  // /D= is the last option and takes the rest of the line, blanks and all.
  CapturedRun run = RunCommandLineAndCapture(installer, "\"" + installer + "\" /S /D=" + folder);
  EXPECT_EQ(run.exit_code, 0) << run.output;
  EXPECT_NE(GetFileAttributesA(program.c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(Lower(ReadWholeFile(log_)),
            Lower(Records({"netsh.exe advfirewall firewall delete rule name=\"Acme Server\""
                           " dir=in program=\"" +
                               program + "\"",
                           "netsh.exe advfirewall firewall add rule name=\"Acme Server\" dir=in"
                           " action=allow program=\"" +
                               program +
                               "\" enable=yes profile=any"
                               " remoteip=localsubnet"})));

  DeleteFileA(log_.c_str());
  const std::string uninstaller = folder + "\\uninstall.exe";
  // _?= runs the uninstaller in place, so this waits for it.
  run = RunCommandLineAndCapture(uninstaller, "\"" + uninstaller + "\" /S _?=" + folder);
  EXPECT_EQ(run.exit_code, 0) << run.output;
  EXPECT_EQ(GetFileAttributesA(program.c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(Lower(ReadWholeFile(log_)),
            Lower(Records({"netsh.exe advfirewall firewall delete rule name=\"Acme Server\""
                           " dir=in program=\"" +
                           program + "\""})));
  DeleteFileA(uninstaller.c_str());
  RemoveDirectoryA(folder.c_str());
}

// A failed add is reported (in silent mode, without a message box waiting)
// and the installation goes on.
TEST_F(NsisExample, AFailedAddIsReportedAndTheInstallationGoesOn) {
  const std::string folder = "C:\\AcmeFailed";
  netsh_.SetExitCodes("0,1");
  const std::string installer = Installer("acme-server-setup.exe");
  const CapturedRun run =
      RunCommandLineAndCapture(installer, "\"" + installer + "\" /S /D=" + folder);
  EXPECT_EQ(run.exit_code, 0) << run.output;
  EXPECT_NE(GetFileAttributesA((folder + "\\uninstall.exe").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_NE(ReadWholeFile(log_).find("add rule name=\"Acme Server\""), std::string::npos);
  DeleteFileA((folder + "\\acme-server.exe").c_str());
  DeleteFileA((folder + "\\uninstall.exe").c_str());
  RemoveDirectoryA(folder.c_str());
}

}  // namespace
}  // namespace corvane::test
