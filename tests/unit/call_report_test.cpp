#include "report/call_report.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "platform/console_output.h"
#include "platform/report_sink.h"
#include "run_time_execute.h"
#include "system_words.h"
#include "test_support.h"
#include "test_systems.h"

namespace corvane {
namespace {

using test::CallRecorder;
using Lines = std::vector<std::string>;

// The recorder's clock gives this same instant for each call, so the line can be compared whole.
// Settings whose tenth value, Interface, is 1 get this line.
const std::string kCallAdv = "Corvane: call advfirewall at 2026-12-23T07:05:09.042Z";
// Stands for Interface 0, and also for settings where Interface is left out, is no known code, or
// is never reached because there are too few fields.
const std::string kCallOld = "Corvane: call firewall at 2026-12-23T07:05:09.042Z";
// An advanced add runs this delete first and then the add. The delete carries no profile or remote
// address, so the text stays the same whichever profiles a row uses.
const std::string kRunDel =
    "Corvane: run: netsh.exe advfirewall firewall delete rule name=\"Web\" dir=in protocol=TCP "
    "localport=80";
// Stops right after "profile=" so that a row can append what varies: "any remoteip=any" for
// Profile 3, or "domain,public remoteip=any" for active profiles 0x5.
const std::string kRunAdd =
    "Corvane: run: netsh.exe advfirewall firewall add rule name=\"Web\" dir=in action=allow "
    "protocol=TCP localport=80 enable=yes profile=";

// Builds the result of a process that started and whose exit code could be read. With the default
// empty output, the report goes from the run line straight to the exit line.
ProcessExit Exited(std::uint32_t code, std::uint32_t ms, const std::string& output = "") {
  ProcessExit exit;
  exit.started = true;
  exit.exit_code = code;
  exit.elapsed_ms = ms;
  // The size is passed along with the pointer, so the output's length does not depend on a
  // terminating zero.
  exit.output.Add(output.data(), output.size());
  return exit;
}

// The system's words for a code, as this platform has them: the report's
// lines take them as they come.
std::string SystemWords(std::uint32_t code, ErrorKind kind = ErrorKind::kSystem) {
  const std::string text = SystemErrorText(code, kind);
  // A platform may have no text for a code. The report then says "unknown error", and the
  // expectation has to fall back to the same words.
  return text.empty() ? "unknown error" : text;
}

// The result of a process that could not be created. Both failures are filled in, yet the report
// is to give a single "not started" line, with no "output: not captured" line beside it.
ProcessExit NotStarted() {
  ProcessExit exit;
  exit.failure = {"CreateProcessA", 2};
  exit.capture_failure = {"CreateProcessA", 2};
  return exit;
}

// The result of a process that did start but whose exit code was not obtained. The rows using it
// expect the delete to end in status 0, with the failure told in the "exit unreadable" line and
// the 12 ms still shown.
ProcessExit Unreadable(FailedCall failure) {
  ProcessExit exit;
  exit.started = true;
  exit.failure = failure;
  exit.elapsed_ms = 12;
  return exit;
}

// A process that ran well but whose output was lost. The two facts are independent, so the report
// needs both the "not captured" line and the usual exit line.
ProcessExit Uncaptured() {
  ProcessExit exit = Exited(0, 3);
  exit.capture_failure = {"GetProcAddress", 127};
  return exit;
}

// What a status line adds when the firewall service is not running and the
// call changed nothing.
const std::string kServiceStoppedWords =
    "the firewall service, Windows Defender Firewall (mpssvc), is not running; nothing was "
    "changed; start the service (as an administrator: sc start mpssvc), then run the setup "
    "again";

// What the settings "1,,1,,53,1,0,,3" turn into: the leading 1 deletes, 53 is the port, the 1
// after it selects UDP and the 3 at the end gives profile ALL. It is a single run, so one prepared
// result is enough.
const std::string kRunOldDelete =
    "Corvane: run: netsh.exe firewall delete portopening protocol = UDP port = 53 profile = ALL";

// One call and its complete report. The exits are used up in the order of the runs; where the list
// is empty, a run counts as exit 0 after 0 ms. Active profiles without a value make reading them
// fail, which differs from 0x0, where the read works and finds none.
struct ReportCase {
  const char* name;
  const char* settings;
  std::vector<ProcessExit> exits;
  std::optional<std::uint32_t> active_profiles;
  Lines report;
};

// Named, not dumped as bytes, in test output.
void PrintTo(const ReportCase& row, std::ostream* out) { *out << row.name; }

class CallReportOfAnExecutingCall : public testing::TestWithParam<ReportCase> {};

TEST_P(CallReportOfAnExecutingCall, SaysWhatHappenedInOrder) {
  const ReportCase& row = GetParam();
  CallRecorder recorder;
  recorder.SetExits(row.exits);
  recorder.SetActiveProfiles(row.active_profiles);
  std::uint32_t status = 0;
  RunTimeExecuteWith(recorder, TextEncoding::kAnsi, "SECRET,hunter2", row.settings,
                     CallRecorder::Progress(), &status, nullptr);
  EXPECT_EQ(recorder.Report(), row.report);
  ASSERT_GE(recorder.Report().size(), 2u);
  EXPECT_EQ(recorder.Report()[recorder.Report().size() - 2].rfind(
                "Corvane: status " + std::to_string(status) + ": " +
                    std::string(CallStatusMeaning(static_cast<CallStatus>(status))),
                0),
            0u);
  EXPECT_EQ(recorder.Report().back().rfind("Corvane: reason: ", 0), 0u);
  for (const std::string& line : recorder.Report()) EXPECT_EQ(line.find("hunter2"), line.npos);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CallReportOfAnExecutingCall,
    testing::Values(
        ReportCase{
            "DeleteAndAddWithTheirOutputAndExitCodes",
            "0,Web,1,,80,0,0,,3,1",
            {Exited(1, 7, "\r\nNo rules match the specified criteria.\r\n\r\n"),
             Exited(0, 41, "Ok.\r\n\r\n")},
            kAllProfiles,
            {kCallAdv, kRunDel, "Corvane:   | No rules match the specified criteria.",
             "Corvane: exit 1 after 7 ms", kRunAdd + "any remoteip=any", "Corvane:   | Ok.",
             "Corvane: exit 0 after 41 ms", "Corvane: status 0: done", "Corvane: reason: done"}},
        ReportCase{"AFailedAddEndsTheCall",
                   "0,Web,1,,80,0,0,,3,1",
                   {Exited(0, 5), Exited(1, 9, "The requested operation requires elevation.\n")},
                   kAllProfiles,
                   {kCallAdv, kRunDel, "Corvane: exit 0 after 5 ms", kRunAdd + "any remoteip=any",
                    "Corvane:   | The requested operation requires elevation.",
                    "Corvane: exit 1 after 9 ms", "Corvane: status 4: the firewall change failed",
                    "Corvane: reason: netsh-failed"}},
        ReportCase{
            "ActiveProfilesAsReadAndUsed",
            "0,Web,1,,80,0,0,,0,1",
            {},
            0x5,
            {kCallAdv, "Corvane: profiles: 0x5 domain,public", kRunDel,
             "Corvane: exit 0 after 0 ms", kRunAdd + "domain,public remoteip=any",
             "Corvane: exit 0 after 0 ms", "Corvane: status 0: done", "Corvane: reason: done"}},
        ReportCase{"NoActiveProfile",
                   "0,Web,1,,80,0,0,,0,1",
                   {},
                   0x0,
                   {kCallAdv, "Corvane: profiles: 0x0 none",
                    "Corvane: status 4: the firewall change failed",
                    "Corvane: reason: no-active-profile"}},
        ReportCase{"ProfilesThatCannotBeRead",
                   "0,Web,1,,80,0,0,,0,1",
                   {},
                   std::nullopt,
                   {kCallAdv,
                    "Corvane: profiles: get_CurrentProfileTypes failed: 0x800706D9: " +
                        SystemWords(0x800706D9, ErrorKind::kResult),
                    "Corvane: status 4: the firewall change failed: " + kServiceStoppedWords,
                    "Corvane: reason: service-stopped"}},
        ReportCase{"AShellThatDoesNotStart",
                   "1,,1,,53,1,0,,3",
                   {NotStarted()},
                   kAllProfiles,
                   {kCallOld,
                    "Corvane: run: netsh.exe firewall delete portopening protocol = UDP port = 53 "
                    "profile = ALL",
                    "Corvane: not started: error 2: " + SystemWords(2),
                    "Corvane: status 2: network shell could not be started",
                    "Corvane: reason: not-started"}},
        ReportCase{"AnExitCodeThatCannotBeRead",
                   "1,,1,,53,1,0,,3",
                   {Unreadable({"GetExitCodeProcess", 6})},
                   kAllProfiles,
                   {kCallOld, kRunOldDelete,
                    "Corvane: exit unreadable: GetExitCodeProcess error 6: " + SystemWords(6) +
                        " after 12 ms",
                    "Corvane: status 0: done", "Corvane: reason: done"}},
        // A wait that gave WAIT_ABANDONED has a result to show, not an error
        // code to look up.
        ReportCase{"AWaitThatGaveAnotherResult",
                   "1,,1,,53,1,0,,3",
                   {Unreadable({"WaitForSingleObject", 0x80, ErrorKind::kWaitResult})},
                   kAllProfiles,
                   {kCallOld, kRunOldDelete,
                    "Corvane: exit unreadable: WaitForSingleObject returned 0x00000080 after 12 ms",
                    "Corvane: status 0: done", "Corvane: reason: done"}},
        ReportCase{"AProcessEndedBySignal",
                   "1,,1,,53,1,0,,3",
                   {Unreadable({"waitpid", 9, ErrorKind::kSignal})},
                   kAllProfiles,
                   {kCallOld, kRunOldDelete,
                    "Corvane: exit unreadable: waitpid error 9: ended by signal 9 after 12 ms",
                    "Corvane: status 0: done", "Corvane: reason: done"}},
        ReportCase{"AFailureWithoutWords",
                   "1,,1,,53,1,0,,3",
                   {Unreadable({nullptr, 0x20000001, ErrorKind::kResult})},
                   kAllProfiles,
                   {kCallOld, kRunOldDelete,
                    "Corvane: exit unreadable: wait error 536870913: unknown error after 12 ms",
                    "Corvane: status 0: done", "Corvane: reason: done"}},
        ReportCase{
            "OutputThatCouldNotBeCaptured",
            "1,,1,,53,1,0,,3",
            {Uncaptured()},
            kAllProfiles,
            {kCallOld,
             "Corvane: run: netsh.exe firewall delete portopening protocol = UDP port = 53 "
             "profile = ALL",
             "Corvane: output: not captured: GetProcAddress error 127",
             "Corvane: exit 0 after 3 ms", "Corvane: status 0: done", "Corvane: reason: done"}},
        ReportCase{
            "ARefusalAsThePreviewWordsIt",
            "0,Web,1,,80x,0,0,,3,1",
            {},
            kAllProfiles,
            {kCallAdv, "Corvane: refused: Port \"80x\" is not a decimal port number",
             "Corvane: status 1: settings refused, nothing run", "Corvane: reason: refused"}},
        ReportCase{
            "WarningsFollowTheCallLineAndPrecedeTheRuns",
            "0,Web,1,,80,0,2,,0,0,out",
            {Exited(0, 4)},
            kAllProfiles,
            {kCallOld,
             "Corvane: warning: Scope \"2\" is a custom scope, but Addresses is empty; "
             "taken as any remote address, with no address clause (write Scope 0 for ALL, "
             "or give Addresses a list such as \"10.0.0.5,10.0.0.6\")",
             "Corvane: warning: field 10 \"out\" is ignored: fields after the tenth "
             "are options, read only with Interface 1 or 2 (write Interface 1 or 2 to use them; an "
             "empty field, such as a trailing comma, stays harmless)",
             "Corvane: run: netsh.exe firewall add portopening protocol = TCP port = 80 "
             "name = \"Web\" profile = CURRENT",
             "Corvane: exit 0 after 4 ms", "Corvane: status 0: done", "Corvane: reason: done"}},
        ReportCase{"WarningsPrecedeTheProfilesLine",
                   "0,Web,1,,80,0,0,,0,1,remoteport=443",
                   {},
                   0x1,
                   {kCallAdv,
                    "Corvane: warning: Option remoteport \"443\" on an inbound rule is the "
                    "connecting client's port, which is usually random; taken as written (the "
                    "port this rule opens goes in Port; for a rule that reaches a server's port, "
                    "add dir=out)",
                    "Corvane: profiles: 0x1 domain", kRunDel, "Corvane: exit 0 after 0 ms",
                    kRunAdd + "domain remoteip=any remoteport=443", "Corvane: exit 0 after 0 ms",
                    "Corvane: status 0: done", "Corvane: reason: done"}},
        ReportCase{"AWarnedCallThatFailsStillWarns",
                   "0,Web,1,,80,0,0,,0,1,remoteport=443",
                   {},
                   std::nullopt,
                   {kCallAdv,
                    "Corvane: warning: Option remoteport \"443\" on an inbound rule is the "
                    "connecting client's port, which is usually random; taken as written (the "
                    "port this rule opens goes in Port; for a rule that reaches a server's port, "
                    "add dir=out)",
                    "Corvane: profiles: get_CurrentProfileTypes failed: 0x800706D9: " +
                        SystemWords(0x800706D9, ErrorKind::kResult),
                    "Corvane: status 4: the firewall change failed: " + kServiceStoppedWords,
                    "Corvane: reason: service-stopped"}},
        // The refusal is the message: what would warn is not said beside it.
        ReportCase{
            "ARefusedCallHasNoWarnings",
            "0,Web,1,,0,443,0,0,,3,1",
            {},
            kAllProfiles,
            {kCallOld, "Corvane: refused: Port \"0\" is outside 1 to 65535",
             "Corvane: status 1: settings refused, nothing run", "Corvane: reason: refused"}},
        ReportCase{
            "TooFewFields",
            "0,Web",
            {},
            kAllProfiles,
            {kCallOld, "Corvane: refused: the settings hold 2 fields; 9 are needed",
             "Corvane: status 1: settings refused, nothing run", "Corvane: reason: refused"}}),
    [](const testing::TestParamInfo<ReportCase>& row) { return std::string(row.param.name); });

// The block that the log and CorvaneReport get: every line so far with CRLF,
// joined again once a line is added, and nothing once the report is lost.
TEST(CallReport, GivesItsLinesAsOneBlock) {
  CallReport report(TextEncoding::kAnsi);
  EXPECT_EQ(report.Block(), "");
  report.Status(CallStatus::kDone);
  EXPECT_EQ(report.Block(), "Corvane: status 0: done\r\nCorvane: reason: done\r\n");
  report.Warning("a");
  EXPECT_EQ(report.Block(),
            "Corvane: status 0: done\r\nCorvane: reason: done\r\nCorvane: warning: a\r\n");
  EXPECT_EQ(report.Block(), ReportBlock(report.Lines()));
}

TEST(CallReport, CutsALongValueInARefusal) {
  CallRecorder recorder;
  const std::string name(300, 'n');
  const std::string settings = "0," + name + "\"x,1,,80,0,0,,3,1";
  RunTimeExecuteWith(recorder, TextEncoding::kAnsi, "", settings.c_str(), nullptr, nullptr,
                     nullptr);
  ASSERT_EQ(recorder.Report().size(), 4u);
  EXPECT_EQ(recorder.Report()[1],
            "Corvane: refused: RuleName holds a double quote, which would end its quotes");

  // A value with a line end in it stays on its line.
  RunTimeExecuteWith(recorder, TextEncoding::kAnsi, "",
                     "0,Web,1,,\"8\r\nCorvane: status 0: done\",0,0,,3", nullptr, nullptr, nullptr);
  ASSERT_EQ(recorder.Report().size(), 4u);
  EXPECT_EQ(recorder.Report()[1],
            "Corvane: refused: Port \"8??Corvane: status 0: done\" is not a decimal port number");

  // So does DEL.
  RunTimeExecuteWith(recorder, TextEncoding::kAnsi, "",
                     "0,Web,1,,\"8\x7f"
                     "9\",0,0,,3",
                     nullptr, nullptr, nullptr);
  ASSERT_EQ(recorder.Report().size(), 4u);
  EXPECT_EQ(recorder.Report()[1], "Corvane: refused: Port \"8?9\" is not a decimal port number");

  const std::string long_port(250, '9');
  const std::string port_settings = "0,Web,1,," + long_port + ",0,0,,3";
  RunTimeExecuteWith(recorder, TextEncoding::kAnsi, "", port_settings.c_str(), nullptr, nullptr,
                     nullptr);
  ASSERT_EQ(recorder.Report().size(), 4u);
  EXPECT_EQ(recorder.Report()[1],
            "Corvane: refused: Port \"" + std::string(200, '9') + "...\" is outside 1 to 65535");
}

// An NSIS call's own mistake, in a block of its own: the call line, the
// mistake shown as a refusal's value is (control bytes as '?', a long quoted
// value cut), and status 1.
TEST(CallReport, ShowsAnNsisCallMistakeAsARefusedCall) {
  struct Row {
    const char* name;
    std::string mistake;
    std::string shown;
  };
  const Row rows[] = {
      {"plain", "Corvane::Add: /PROFILE \"all\" is not any, current",
       "Corvane::Add: /PROFILE \"all\" is not any, current"},
      {"line end", "Corvane::Add: unknown switch \"/A\r\nCorvane: status 0: done\"",
       "Corvane::Add: unknown switch \"/A??Corvane: status 0: done\""},
      {"long value", "Corvane::Remove: /DIR \"" + std::string(250, 'x') + "\" is not in or out",
       "Corvane::Remove: /DIR \"" + std::string(200, 'x') + "...\" is not in or out"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    CallReport report(TextEncoding::kUtf8);
    report.NsisCall(UtcTime{2027, 1, 3, 4, 5, 6, 7});
    report.RefusedCall(row.mistake);
    report.Status(CallStatus::kSettingsRefused);
    EXPECT_EQ(
        report.Lines(),
        (Lines{"Corvane: call nsis at 2027-01-03T04:05:06.007Z", "Corvane: refused: " + row.shown,
               "Corvane: status 1: settings refused, nothing run", "Corvane: reason: refused"}));
  }
}

// In a UTF-8 call a value is cut at the start of the character that holds
// its 200th byte, never inside one; an ANSI call cuts at that byte.
TEST(CallReport, CutsAUtf8ValueAtACharactersStart) {
  struct Case {
    TextEncoding encoding;
    std::string port;
    std::string shown;
  };
  const std::string filler(197, 'p');
  const Case cases[] = {
      // ж is two bytes, 服 three, U+10400 four.
      {TextEncoding::kUtf8, filler + "ppж", filler + "pp"},
      {TextEncoding::kUtf8, filler + "pжж", filler + "pж"},
      {TextEncoding::kUtf8, filler + "服x", filler + "服"},
      {TextEncoding::kUtf8, filler + "p服", filler + "p"},
      {TextEncoding::kUtf8, filler + "pp服", filler + "pp"},
      {TextEncoding::kUtf8, filler + "ppp服", filler + "ppp"},
      {TextEncoding::kUtf8, filler + "\xF0\x90\x90\x80", filler},
      {TextEncoding::kUtf8, filler.substr(1) + "\xF0\x90\x90\x80x",
       filler.substr(1) + "\xF0\x90\x90\x80"},
      {TextEncoding::kAnsi, filler + "ppж", filler + "pp\xD0"},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.port);
    CallRecorder recorder;
    const std::string settings = "0,Web,1,," + row.port + ",0,0,,3";
    RunTimeExecuteWith(recorder, row.encoding, "", settings.c_str(), nullptr, nullptr, nullptr);
    ASSERT_EQ(recorder.Report().size(), 4u);
    EXPECT_EQ(recorder.Report()[1],
              "Corvane: refused: Port \"" + row.shown + "...\" is not a decimal port number");
  }
}

TEST(CallReport, ShowsAWarningsValuesAsItShowsARefusals) {
  CallRecorder recorder;
  const std::string settings = "0,Web,1,,80,0,0,,3,\"" + std::string(250, 'x') + "\r\ny\"";
  RunTimeExecuteWith(recorder, TextEncoding::kAnsi, "", settings.c_str(), nullptr, nullptr,
                     nullptr);
  ASSERT_EQ(recorder.Report().size(), 6u);
  EXPECT_EQ(recorder.Report()[1],
            "Corvane: warning: Interface \"" + std::string(200, 'x') +
                "...\" is not an interface code; taken as netsh firewall "
                "(write 0 netsh firewall, 1 advanced firewall, 2 the firewall's API)");

  RunTimeExecuteWith(recorder, TextEncoding::kAnsi, "",
                     "0,Web,1,,80,0,0,,3,0,\"a\tb\x7F\x01"
                     "c\"",
                     nullptr, nullptr, nullptr);
  ASSERT_EQ(recorder.Report().size(), 6u);
  EXPECT_EQ(recorder.Report()[1],
            "Corvane: warning: field 10 \"a\tb??c\" is ignored: fields after the tenth are "
            "options, read only with Interface 1 or 2 (write Interface 1 or 2 to use them; an "
            "empty field, "
            "such as a trailing comma, stays harmless)");
}

TEST(CallReport, ShowsOutputLinesAsWrittenWithControlBytesMarked) {
  struct Row {
    std::string output;
    Lines lines;
  };
  // CR LF, LF and a lone CR each end a line, a last line needs no end, and empty lines are left
  // out. Of an escape sequence just the ESC byte is replaced, so "[0m" remains. The row with a
  // zero byte gives its length, 3 + 1 + 4 = 8, because a string built from the bare literal would
  // stop at the zero.
  const std::vector<Row> rows = {
      {"one\r\ntwo\nthree\rfour", {"one", "two", "three", "four"}},
      {"\r\n\r\n\n\r", {}},
      {"a\tb\x01"
       "c\x7F"
       "d\x1B[0m",
       {"a\tb?c?d?[0m"}},
      {std::string("nul\0byte", 8), {"nul?byte"}},
      // Code page bytes pass as they are: the report does not convert them.
      {"\x82\xA0\x83\x41 \x81\x7C \xE9t\xE9",
       {"\x82\xA0\x83\x41 \x81|"
        " \xE9t\xE9"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.output);
    EXPECT_EQ(OutputLines(row.output), row.lines);
  }
}

// netsh writes in the console's code page (UTF-8 natively, 437 or another
// OEM code page on Windows): a UTF-8 call's report has its output converted
// to UTF-8 from that code page, an ANSI call's has the bytes as written.
TEST(CallReport, GivesNetshsOutputInTheCallsEncoding) {
  const std::string written = "Ok. caf\xE9";  // no UTF-8, and 0xE9 is a letter in 437
  const std::string converted = ConsoleOutputToUtf8(written, ConsoleOutputCodePage());
  ASSERT_NE(converted, written);
  ASSERT_FALSE(FindInvalidUtf8(converted));
  struct Case {
    TextEncoding encoding;
    std::string line;
  };
  const Case cases[] = {
      {TextEncoding::kUtf8, "Corvane:   | " + converted},
      {TextEncoding::kAnsi, "Corvane:   | " + written},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.line);
    CallRecorder recorder;
    recorder.SetExits({Exited(0, 5, written + "\r\n")});
    RunTimeExecuteWith(recorder, row.encoding, "", "1,,1,,53,1,0,,3", nullptr, nullptr, nullptr);
    const Lines& report = recorder.Report();
    ASSERT_EQ(report.size(), 6u);
    EXPECT_EQ(report[2], row.line);
  }
}

TEST(CallReport, KeepsTheFirstBytesOfLongOutputAndCountsTheRest) {
  const std::string line(99, 'x');
  std::string output;
  while (output.size() < 10000) output += line + "\n";
  CallRecorder recorder;
  recorder.SetExits({Exited(0, 1, output)});
  RunTimeExecuteWith(recorder, TextEncoding::kAnsi, "", "1,,1,,53,1,0,,3", nullptr, nullptr,
                     nullptr);
  const Lines& report = recorder.Report();
  // 4,096 bytes are 40 whole lines and 96 bytes of the 41st.
  ASSERT_EQ(report.size(), 2u + 41u + 1u + 3u);
  EXPECT_EQ(report[2], "Corvane:   | " + line);
  EXPECT_EQ(report[42], "Corvane:   | " + std::string(96, 'x'));
  EXPECT_EQ(report[43], "Corvane:   | ... " + std::to_string(output.size() - 4096) + " more bytes");
  EXPECT_EQ(report[44], "Corvane: exit 0 after 1 ms");
}

// The system's words written out as this platform gives them, not looked up
// with the function the report uses: a wrong lookup shows here.
TEST(CallReport, PutsAFailureIntoTheSystemsOwnWords) {
  using Failure = test::SystemWordsCase::Failure;
  for (const test::SystemWordsCase& row : test::SystemWordsCases()) {
    SCOPED_TRACE(row.name);
    CallRecorder recorder;
    // Profile 0 with Interface 1 makes the call read the active profiles, which is the step that
    // fails in the second branch below.
    const char* settings = "0,Web,1,,80,0,0,,0,1";
    if (row.failure == Failure::kNotStarted) {
      ProcessExit exit;
      exit.failure = {"CreateProcessA", row.code};
      exit.capture_failure = exit.failure;
      recorder.SetExits({exit});
      recorder.SetActiveProfiles(kAllProfiles);
      // A delete through the older interface reads no profiles and has one run, so the prepared
      // failure is the first thing to go wrong.
      settings = "1,,1,,53,1,0,,3";
    } else {
      // Here the failure is the recorder's own for a profile read; row.code is not handed to it.
      recorder.SetActiveProfiles(std::nullopt);
    }
    std::uint32_t status = 0;
    RunTimeExecuteWith(recorder, TextEncoding::kAnsi, "", settings, CallRecorder::Progress(),
                       &status, nullptr);
    const Lines& report = recorder.Report();
    std::string shown;
    for (const std::string& line : report) shown += line + "\n";
    // Looks for the line anywhere, since its place depends on the failure: a profile failure comes
    // right after the call line, a failed start after the run line. The joined report is there for
    // the failure message.
    EXPECT_NE(std::find(report.begin(), report.end(), row.line), report.end())
        << "wanted: " << row.line << "\n"
        << shown;
  }
}

TEST(CallStatus, OnlyTheSixStoredValuesAreKnownAndEachHasItsMeaning) {
  const struct {
    std::uint32_t status;
    bool known;
    const char* meaning;
  } rows[] = {
      {0, true, "done"},
      {1, true, "settings refused, nothing run"},
      {2, true, "network shell could not be started"},
      {3, true, "internal failure"},
      {4, true, "the firewall change failed"},
      {5, true, "no such rule"},
      {6, false, "unknown status"},
      {0x80000000u, false, "unknown status"},
      {0xFFFFFFFFu, false, "unknown status"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.status);
    EXPECT_EQ(IsKnownStatus(row.status), row.known);
    EXPECT_EQ(CallStatusMeaning(static_cast<CallStatus>(row.status)), row.meaning);
  }
}

TEST(CallReport, ACallThatFailsInsideIsStillReported) {
  test::ThrowingSystem system;
  std::uint32_t status = 0;
  RunTimeExecuteWith(system, TextEncoding::kAnsi, "", "1,,1,,53,1,0,,3", nullptr, &status, nullptr);
  EXPECT_EQ(status, 3u);
  EXPECT_EQ(system.Report(),
            (Lines{"Corvane: call firewall at 1970-01-01T00:00:00.000Z",
                   "Corvane: status 3: internal failure", "Corvane: reason: internal"}));
}

}  // namespace
}  // namespace corvane
