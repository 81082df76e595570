// NSIS installers built around the real Corvane.dll with nsis/Corvane.nsh,
// run under Wine with the recording netsh.exe as the system's, for each
// target of the build's width (x86-ansi and x86-unicode around the 32-bit
// DLL, amd64-unicode around the 64-bit one): the exact commands, the status,
// the variables handed back, the progress reported, the details, and an
// installer that carries on normally afterwards; and the worked example's
// install and uninstall.
#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "process_run_win32.h"
#include "recording_netsh.h"
#include "report_shapes.h"
#include "test_support.h"
#include "wide_text_win32.h"
#include "windows_stand_in.h"

namespace corvane::test {
namespace {

std::string Installer(const std::string& name) {
  return TestProgramDirectory() + "\\..\\nsis\\" + name;
}

std::string Records(const std::vector<std::string>& commands) { return StandInRecords(commands); }

// The targets of this build's width.
std::vector<std::string> Targets() {
  if (sizeof(void*) > 4) return {"amd64-unicode"};
  return {"x86-ansi", "x86-unicode"};
}

bool IsUnicode(const std::string& target) { return target.find("unicode") != std::string::npos; }
bool Is64Bit(const std::string& target) { return target.rfind("amd64", 0) == 0; }

// What the progress hook saw: both notifications, or nothing at all in a
// 64-bit installer, which calls no hook.
std::string ProgressLine(const std::string& target) {
  return Is64Bit(target) ? "progress=\n"
                         : "progress=0 Configure Firewall;100 Configure Firewall;\n";
}

// The command lines that the recording netsh.exe received, in order, as
// UTF-8 (the record of its wide command line).
std::vector<std::string> RecordedCommands(const std::string& log) {
  std::vector<std::string> commands;
  const std::string key = "command=";
  for (std::size_t from = 0; (from = log.find(key, from)) != std::string::npos;) {
    if (from == 0 || log[from - 1] == '\n') {
      const std::size_t end = log.find('\n', from);
      commands.push_back(log.substr(from + key.size(), end - from - key.size()));
    }
    from += key.size();
  }
  return commands;
}

// Texts outside code page 1252, as a Unicode installer holds them.
// "Ωμέγα 李明", a Greek and a Chinese name.
const std::wstring kWideName = L"\u03A9\u03BC\u03AD\u03B3\u03B1 \u674E\u660E";
// "C:\Users\李明\Приложение Ωμέγα", a folder under a Chinese user name.
const std::wstring kWideFolder =
    L"C:\\Users\\\u674E\u660E\\\u041F\u0440\u0438\u043B\u043E\u0436\u0435\u043D\u0438\u0435 "
    L"\u03A9\u03BC\u03AD\u03B3\u03B1";
// "Правило 😀": Cyrillic, and a character outside the Basic Multilingual
// Plane (a surrogate pair in UTF-16).
const std::wstring kWidePortName = L"\u041F\u0440\u0430\u0432\u0438\u043B\u043E \U0001F600";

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
        shown_(result_ + ".shown"),
        shown_variable_("CORVANE_NSIS_SHOWN", shown_),
        report_log_("CORVANE_LOG", std::nullopt) {
    DeleteFileA(result_.c_str());
    DeleteFileA(details_.c_str());
    DeleteFileA(shown_.c_str());
  }
  ~NsisRun() override {
    DeleteFileA(result_.c_str());
    DeleteFileA(details_.c_str());
    DeleteFileA(shown_.c_str());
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
  const std::string shown_;
  ScopedEnvironmentVariable shown_variable_;
  ScopedEnvironmentVariable report_log_;
};

// The test installer, for each target.
class NsisInstaller : public NsisRun, public testing::WithParamInterface<std::string> {
 protected:
  // Runs the test installer once (`variant` "quiet-" for the one built
  // with CORVANE_QUIET); returns what it wrote up to the line that says
  // what CORVANE_LOG is afterwards, which goes to log_variable_, with the
  // report's details in details_lines_. A Unicode installer's files are
  // read as UTF-8.
  std::string RunTestInstaller(const char* settings, const char* variables,
                               const std::string& variant = "") {
    settings_.Set(settings);
    variables_.Set(variables);
    return RunInstallerAsSet(variant);
  }
  std::string RunTestInstaller(const std::wstring& settings, const std::wstring& variables,
                               const std::string& variant = "") {
    SetEnvironmentVariableW(L"CORVANE_NSIS_SETTINGS", settings.c_str());
    SetEnvironmentVariableW(L"CORVANE_NSIS_VARIABLES", variables.c_str());
    return RunInstallerAsSet(variant);
  }
  std::string RunInstallerAsSet(const std::string& variant = "") {
    DeleteFileA(details_.c_str());
    const std::string installer = Installer("corvane-test-" + variant + GetParam() + ".exe");
    const CapturedRun run = RunCommandLineAndCapture(installer, "\"" + installer + "\" /S");
    EXPECT_EQ(run.exit_code, 0) << run.output;
    return ReadResults();
  }
  // With its window, on a desktop of its own with Wine's null display
  // driver (nothing to show it on here), so that its details list is
  // filled and read back into shown_lines_.
  std::string RunInstallerWithItsWindow() {
    DeleteFileA(details_.c_str());
    DeleteFileA(shown_.c_str());
    const std::wstring installer = WideFromUtf8(Installer("corvane-test-" + GetParam() + ".exe"));
    const std::wstring explorer = WideFromUtf8(SystemDirectory()) + L"\\explorer.exe";
    EXPECT_EQ(RunWide(explorer,
                      L"explorer.exe /desktop=corvane-nsis,800x600,null \"" + installer + L"\""),
              0);
    shown_lines_ = InstallerFile(shown_);
    return ReadResults();
  }
  std::string InstallerFile(const std::string& path) const {
    return IsUnicode(GetParam()) ? Utf8FromUtf16Bytes(ReadWholeFile(path)) : ReadWholeFile(path);
  }
  std::string ReadResults() {
    std::string written = InstallerFile(result_);
    const std::size_t log_line = written.find("log_variable");
    log_variable_ = log_line == std::string::npos ? "(missing)" : written.substr(log_line);
    if (log_line != std::string::npos) written.resize(log_line);
    details_lines_ = InstallerFile(details_);
    return written;
  }

  std::string log_variable_;
  std::string details_lines_;
  std::string shown_lines_;
};

struct InstallerCase {
  const char* settings;
  const char* variables;
  const char* netsh_exit_codes;
  const char* status;
  std::vector<std::string> commands;
};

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
                           "\nerrors=no\nregisters=kept\n" + ProgressLine(GetParam()));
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
            "status=2\nvariables=A,1\nerrors=no\nregisters=kept\n" + ProgressLine(GetParam()));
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

// The line that a Unicode installer writes for a Corvane.dll without
// RunTimeExecuteUtf8, before it hands the texts over in the ANSI code page.
std::string AnsiFallbackLine() {
  return "Corvane: this Corvane.dll has no RunTimeExecuteUtf8 export, so the texts go to"
         " RunTimeExecute in ANSI code page " +
         std::to_string(GetACP()) + "\n";
}

// A Corvane.dll from before CorvaneReport (and RunTimeExecuteUtf8): its
// status as it gives it, and one line in the details instead of the report
// (none when quiet); a Unicode installer says first that the texts go in the
// ANSI code page.
TEST_P(NsisInstaller, ADllWithoutTheReportExportKeepsItsStatusAndSaysSo) {
  older_dll_.Set("1");
  const std::string fallback = IsUnicode(GetParam()) ? AnsiFallbackLine() : "";
  const std::string no_report =
      "Corvane: this Corvane.dll has no CorvaneReport export, so there is no report\n";
  struct Row {
    const char* settings;
    const char* status;
    std::string variant;
    std::string details;
  };
  const Row rows[] = {
      {"0", "0", "", fallback + no_report},
      {"4", "4", "", fallback + no_report},
      {"4", "4", "quiet-", fallback},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.variant + row.settings);
    EXPECT_EQ(RunTestInstaller(row.settings, "A,1", row.variant),
              std::string("status=") + row.status + "\nvariables=A,1\nerrors=no\nregisters=kept\n" +
                  ProgressLine(GetParam()));
    EXPECT_EQ(details_lines_, row.details);
  }
}

// An ANSI installer's texts reach the DLL as they are, in the ANSI code page.
TEST_P(NsisInstaller, AnAnsiInstallersTextsReachTheDllInTheAnsiCodePage) {
  if (IsUnicode(GetParam())) GTEST_SKIP() << "a Unicode installer hands over UTF-8";
  if (GetACP() != 1252) GTEST_SKIP() << "needs ANSI code page 1252, not " << GetACP();
  const std::string written =
      RunTestInstaller("1,$NAME$,0,C:\\Caf\xe9\\a.exe,,,,,,1", "NAME,Caf\xe9");
  EXPECT_EQ(written, "status=0\nvariables=NAME,Caf\xe9\nerrors=no\nregisters=kept\n" +
                         ProgressLine(GetParam()));
  EXPECT_EQ(ReadWholeFile(log_),
            StandInRecord("netsh.exe advfirewall firewall delete rule name=\"Caf\xe9\" dir=in"
                          " program=\"C:\\Caf\xe9\\a.exe\""));
}

// A Unicode installer hands its texts to RunTimeExecuteUtf8 in UTF-8: names
// and folders that code page 1252 cannot hold reach netsh.exe as they are,
// come back in TEXT as they were, and show in the details as the DLL's
// report gives them.
TEST_P(NsisInstaller, AUnicodeInstallerHandsEveryCharacterToTheDll) {
  if (!IsUnicode(GetParam())) GTEST_SKIP() << "an ANSI installer holds ANSI texts";
  if (GetACP() != 1252) GTEST_SKIP() << "needs ANSI code page 1252, not " << GetACP();
  struct Row {
    std::wstring settings;
    std::wstring variables;
    std::vector<std::wstring> commands;
  };
  const std::wstring program = kWideFolder + L"\\app.exe";
  const Row rows[] = {
      {L"0,\"" + kWideName + L"\",0,$INSTALLDIR$\\app.exe,,,1,,3,1",
       L"INSTALLDIR,\"" + kWideFolder + L"\\\"",
       {L"netsh.exe advfirewall firewall delete rule name=\"" + kWideName +
            L"\" dir=in program=\"" + program + L"\"",
        L"netsh.exe advfirewall firewall add rule name=\"" + kWideName +
            L"\" dir=in action=allow program=\"" + program +
            L"\" enable=yes profile=any remoteip=localsubnet"}},
      {L"0,\"" + kWidePortName + L"\",1,,8080,0,0,,1",
       L"",
       {L"netsh.exe firewall add portopening protocol = TCP port = 8080 name = \"" + kWidePortName +
        L"\" scope = ALL profile = DOMAIN"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(Utf8FromWide(row.settings));
    DeleteFileA(log_.c_str());
    EXPECT_EQ(RunTestInstaller(row.settings, row.variables),
              "status=0\nvariables=" + Utf8FromWide(row.variables) +
                  "\nerrors=no\nregisters=kept\n" + ProgressLine(GetParam()));
    std::vector<std::string> commands;
    for (const std::wstring& command : row.commands) {
      commands.push_back(Utf8FromWide(command));
      EXPECT_NE(details_lines_.find("\nCorvane: run: " + commands.back() + "\n"), std::string::npos)
          << details_lines_;
    }
    EXPECT_EQ(RecordedCommands(ReadWholeFile(log_)), commands);
  }
}

// An unpaired surrogate, the one thing that a Unicode installer's string can
// hold and UTF-8 cannot: the DLL is not called.
TEST_P(NsisInstaller, AnUnpairedSurrogateGivesStatus66AndRunsNothing) {
  if (!IsUnicode(GetParam())) GTEST_SKIP() << "an ANSI installer holds ANSI texts";
  struct Row {
    std::wstring settings;
    std::wstring variables;
    std::string details;
  };
  const std::string unpaired =
      ", an unpaired surrogate, which UTF-8 cannot carry; Corvane was not called\n";
  const Row rows[] = {
      {std::wstring(L"0,Web,0,C:\\") + L'\xD800' + L"\\a.exe,,,0,,3,1", L"A,1",
       "Corvane: the settings text holds U+D800" + unpaired},
      {L"1,,1,,53,1,0,,3", std::wstring(L"UNUSED,") + L'\xDC00',
       "Corvane: variable UNUSED holds U+DC00" + unpaired},
      // A pair is one character; the half after it is the one named.
      {std::wstring(L"0,\U0001F600,0,C:\\") + L'\xDBFF' + L"a\\a.exe,,,0,,3,1", L"A,1",
       "Corvane: the settings text holds U+DBFF" + unpaired},
      // A high surrogate that ends the text.
      {std::wstring(L"0,Web,1,,80,0,0,,3") + L'\xD83D', L"A,1",
       "Corvane: the settings text holds U+D83D" + unpaired},
      // A low surrogate first, then a pair.
      {L"1,,1,,53,1,0,,3", std::wstring(L"A,") + L'\xDE00' + L"\U0001F600",
       "Corvane: variable A holds U+DE00" + unpaired},
      // The variable is named as the DLL reads the text: blanks dropped,
      // quotes taken off, names and values in turn.
      {L"1,,1,,53,1,0,,3",
       std::wstring(L" A , 1 , \"B, \"\"C\"\"\" , \"x, ") + L'\xD800' + L"\" , D,\u0D06",
       "Corvane: variable B, \"C\" holds U+D800" + unpaired},
      // Both texts: a line for each.
      {std::wstring(L"0,") + L'\xDFFF' + L",1,,80,0,0,,3", std::wstring(L"A,") + L'\xD800',
       "Corvane: the settings text holds U+DFFF" + unpaired + "Corvane: variable A holds U+D800" +
           unpaired},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.details);
    EXPECT_EQ(RunTestInstaller(row.settings, row.variables),
              "status=66\nvariables=\nerrors=yes\nregisters=kept\nprogress=\n");
    EXPECT_EQ(details_lines_, row.details);
    EXPECT_EQ(log_variable_, "log_variable unset\n");
    EXPECT_EQ(ReadWholeFile(log_), "");
  }
}

// A Corvane.dll without RunTimeExecuteUtf8 takes ANSI texts: a Unicode
// installer converts them to the system's ANSI code page, and a text with a
// character that the code page lacks (which the DLL would receive as "?") is
// not handed over at all.
TEST_P(NsisInstaller, ADllWithoutTheUtf8ExportGetsAnsiTextsOrNone) {
  if (!IsUnicode(GetParam())) GTEST_SKIP() << "an ANSI installer holds ANSI texts";
  older_dll_.Set("1");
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
      // A name that the code page lacks shows as it is (UTF-8 here).
      {L"1,,1,,53,1,0,,3", L"A,1,\u0D05,2", "Corvane: variable \xE0\xB4\x85 holds U+0D05" + lacks},
      // Both texts: a line for each.
      {L"0,\u0D05,1,,80,0,0,,3", L"A,\u0D05",
       "Corvane: the settings text holds U+0D05" + lacks + "Corvane: variable A holds U+0D05" +
           lacks},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.details);
    EXPECT_EQ(RunTestInstaller(row.settings, row.variables),
              "status=66\nvariables=\nerrors=yes\nregisters=kept\nprogress=\n");
    EXPECT_EQ(details_lines_, AnsiFallbackLine() + row.details);
    EXPECT_EQ(log_variable_, "log_variable unset\n");
  }
}

const std::vector<std::string> kFailedAddReport = {
    "Corvane: call firewall at <time>",
    "Corvane: run: netsh.exe firewall add portopening protocol = TCP port = 8080 name = \"Web\""
    " scope = ALL profile = DOMAIN",
    "Corvane:   | The requested operation requires elevation.", "Corvane: exit 1 after <M> ms",
    "Corvane: status 4: the firewall change failed"};
const char kFailedAddSettings[] = "0,Web,1,,8080,0,0,,1";
std::string FailedAddResult(const std::string& target) {
  return "status=4\nvariables=A,1\nerrors=no\nregisters=kept\n" + ProgressLine(target);
}

// The report reaches the details from the DLL, and a log that the
// installer's environment names gets it from the DLL alone: each line once.
TEST_P(NsisInstaller, PutsTheReportInTheDetailsAndLeavesCorvaneLogAlone) {
  netsh_.SetExitCodes("1");
  netsh_.SetOutput("The requested operation requires elevation.\r\n", "");
  EXPECT_EQ(RunTestInstaller(kFailedAddSettings, "A,1"), FailedAddResult(GetParam()));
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
  EXPECT_EQ(RunTestInstaller(kFailedAddSettings, "A,1"), FailedAddResult(GetParam()));
  EXPECT_EQ(Shapes(details_lines_, "\n"), kFailedAddReport);
  EXPECT_EQ(log_variable_, "log_variable=" + user_log + "\n");
  std::vector<std::string> expected = {"earlier"};
  expected.insert(expected.end(), kFailedAddReport.begin(), kFailedAddReport.end());
  EXPECT_EQ(Shapes(ReadWholeFile(user_log), "\r\n"), expected);

  // An empty CORVANE_LOG is set, not unset, and names no log.
  report_log_.Set(std::string());
  EXPECT_EQ(RunTestInstaller(kFailedAddSettings, "A,1"), FailedAddResult(GetParam()));
  EXPECT_EQ(Shapes(details_lines_, "\n"), kFailedAddReport);
  EXPECT_EQ(log_variable_, "log_variable=\n");
  DeleteFileA(user_log.c_str());
}

// The report's lines from the details' pieces: a piece that does not start
// a report line continues the one before it. `check_piece` looks at each
// piece first.
template <typename CheckPiece>
std::vector<std::string> JoinedPieces(const std::vector<std::string>& pieces,
                                      CheckPiece check_piece) {
  std::vector<std::string> joined;
  for (const std::string& piece : pieces) {
    check_piece(piece);
    if (piece.rfind("Corvane: ", 0) == 0 || joined.empty()) {
      joined.push_back(piece);
    } else {
      joined.back() += piece;
    }
  }
  return joined;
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
            "status=0\nvariables=" + variables + "\nerrors=no\nregisters=kept\n" +
                ProgressLine(GetParam()));
  const std::vector<std::string> logged = Shapes(ReadWholeFile(user_log), "\r\n");
  DeleteFileA(user_log.c_str());
  ASSERT_EQ(logged.size(), 4u);
  EXPECT_EQ(logged[1],
            "Corvane: run: netsh.exe advfirewall firewall delete rule name=\"Web\" dir=in"
            " program=\"C:\\" +
                folder + folder + ".exe\"");

  const std::vector<std::string> details = Shapes(details_lines_, "\n");
  EXPECT_GT(details.size(), logged.size());
  EXPECT_EQ(JoinedPieces(details, [](const std::string& piece) { EXPECT_LT(piece.size(), 1024u); }),
            logged);
}

TEST_P(NsisInstaller, QuietLeavesTheDetailsAndTheEnvironmentAlone) {
  netsh_.SetExitCodes("1");
  netsh_.SetOutput("The requested operation requires elevation.\r\n", "");
  EXPECT_EQ(RunTestInstaller(kFailedAddSettings, "A,1", "quiet-"), FailedAddResult(GetParam()));
  EXPECT_EQ(details_lines_, "");
  EXPECT_EQ(log_variable_, "log_variable unset\n");

  // The DLL itself appends to the installer's CORVANE_LOG.
  const std::string user_log = result_ + ".user.log";
  DeleteFileA(user_log.c_str());
  report_log_.Set(user_log);
  EXPECT_EQ(RunTestInstaller(kFailedAddSettings, "A,1", "quiet-"), FailedAddResult(GetParam()));
  EXPECT_EQ(details_lines_, "");
  EXPECT_EQ(log_variable_, "log_variable=" + user_log + "\n");
  EXPECT_EQ(Shapes(ReadWholeFile(user_log), "\r\n"), kFailedAddReport);
  DeleteFileA(user_log.c_str());
}

// A Unicode installer's report is UTF-16 in its details: a piece of a line
// too long for one NSIS string never ends between the two halves of a
// surrogate pair, and the pieces together are the line as the log has it.
TEST_P(NsisInstaller, SplitsReportLinesBetweenCharactersNotInsideThem) {
  if (!IsUnicode(GetParam())) GTEST_SKIP() << "an ANSI installer's report is ANSI";
  const std::string user_log = result_ + ".pairs.log";
  // A piece holds at most 1,023 units; with one ASCII unit more or less
  // before the pairs, a boundary falls inside a pair in one of the two rows.
  // The variable itself fits in TEXT.
  std::wstring folder;
  for (int pair = 0; pair < 350; ++pair) folder += L"\U0001F600";
  const std::wstring variables = L"Q," + folder;
  for (const std::wstring lead : {L"", L"x"}) {
    SCOPED_TRACE(Utf8FromWide(lead));
    DeleteFileA(user_log.c_str());
    report_log_.Set(user_log);
    EXPECT_EQ(RunTestInstaller(L"1,Web,0,C:\\" + lead + L"$Q$$Q$.exe,,,,,,1", variables),
              "status=0\nvariables=" + Utf8FromWide(variables) + "\nerrors=no\nregisters=kept\n" +
                  ProgressLine(GetParam()));
    const std::vector<std::string> logged = Shapes(ReadWholeFile(user_log), "\r\n");
    DeleteFileA(user_log.c_str());
    ASSERT_EQ(logged.size(), 4u);
    EXPECT_EQ(logged[1],
              "Corvane: run: netsh.exe advfirewall firewall delete rule name=\"Web\" dir=in"
              " program=\"C:\\" +
                  Utf8FromWide(lead + folder + folder) + ".exe\"");

    const std::vector<std::string> details = Shapes(details_lines_, "\n");
    EXPECT_GT(details.size(), logged.size());
    EXPECT_EQ(JoinedPieces(details,
                           [](const std::string& piece) {
                             SCOPED_TRACE(piece.substr(0, 80));
                             EXPECT_EQ(piece.find("<not UTF-16>"), std::string::npos);
                             EXPECT_LT(WideFromUtf8(piece).size(), 1024u);
                           }),
              logged);
  }
}

// The installer's own details list, read back from its window: the two
// progress details (which a 64-bit installer writes itself, with no
// callback), then the report, with every character as the DLL wrote it.
TEST_P(NsisInstaller, TheDetailsListShowsProgressThenTheReport) {
  const bool unicode = IsUnicode(GetParam());
  if (unicode && GetACP() != 1252) GTEST_SKIP() << "needs ANSI code page 1252, not " << GetACP();
  const std::wstring name = unicode ? kWideName : L"Acme Web";
  const std::wstring program = unicode ? kWideFolder + L"\\app.exe" : L"C:\\Acme\\app.exe";
  SetEnvironmentVariableW(L"CORVANE_NSIS_SETTINGS",
                          (L"1,\"" + name + L"\",0,\"" + program + L"\",,,,,,1").c_str());
  variables_.Set("A,1");
  EXPECT_EQ(RunInstallerWithItsWindow(),
            "status=0\nvariables=A,1\nerrors=no\nregisters=kept\n" + ProgressLine(GetParam()));
  const std::vector<std::string> report = {
      "Corvane: call advfirewall at <time>",
      "Corvane: run: netsh.exe advfirewall firewall delete rule name=\"" + Utf8FromWide(name) +
          "\" dir=in program=\"" + Utf8FromWide(program) + "\"",
      "Corvane: exit 0 after <M> ms", "Corvane: status 0: done"};
  std::vector<std::string> shown = {"Configure Firewall: 0%", "Configure Firewall: 100%"};
  shown.insert(shown.end(), report.begin(), report.end());
  EXPECT_EQ(Shapes(shown_lines_, "\n"), shown);
  // The hook got the report's lines, as the list shows them.
  EXPECT_EQ(Shapes(details_lines_, "\n"), report);
}

// Named for the target, with "-" as "_" (x86_ansi, amd64_unicode).
std::string TargetName(const testing::TestParamInfo<std::string>& target) {
  std::string name = target.param;
  for (char& character : name) {
    if (character == '-') character = '_';
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(Targets, NsisInstaller, testing::ValuesIn(Targets()), TargetName);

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

// The worked example (a Unicode installer, of this build's width) installed
// under a folder that code page 1252 cannot hold: netsh.exe receives its
// exact characters, on install and on uninstall.
TEST_F(NsisExample, InstallsUnderAFolderOutsideTheAnsiCodePage) {
  if (GetACP() != 1252) GTEST_SKIP() << "needs ANSI code page 1252, not " << GetACP();
  const std::wstring program = kWideFolder + L"\\acme-server.exe";
  const std::wstring installer = WideFromUtf8(Installer("acme-server-setup.exe"));
  EXPECT_EQ(RunWide(installer, L"\"" + installer + L"\" /S /D=" + kWideFolder), 0);
  EXPECT_NE(GetFileAttributesW(program.c_str()), INVALID_FILE_ATTRIBUTES);
  const std::string utf8_program = Utf8FromWide(program);
  const std::string delete_rule =
      "netsh.exe advfirewall firewall delete rule name=\"Acme Server\" dir=in program=\"" +
      utf8_program + "\"";
  EXPECT_EQ(RecordedCommands(ReadWholeFile(log_)),
            (std::vector<std::string>{delete_rule,
                                      "netsh.exe advfirewall firewall add rule name=\"Acme Server\""
                                      " dir=in action=allow program=\"" +
                                          utf8_program +
                                          "\" enable=yes profile=any remoteip=localsubnet"}));

  DeleteFileA(log_.c_str());
  const std::wstring uninstaller = kWideFolder + L"\\uninstall.exe";
  EXPECT_EQ(RunWide(uninstaller, L"\"" + uninstaller + L"\" /S _?=" + kWideFolder), 0);
  EXPECT_EQ(GetFileAttributesW(program.c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(RecordedCommands(ReadWholeFile(log_)), std::vector<std::string>{delete_rule});
  DeleteFileW(uninstaller.c_str());
  RemoveDirectoryW(kWideFolder.c_str());
  RemoveDirectoryW(kWideFolder.substr(0, kWideFolder.rfind(L'\\')).c_str());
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
