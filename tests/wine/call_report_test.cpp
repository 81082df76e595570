// The report of each executing call, as the real Corvane.dll writes it to
// CORVANE_LOG under Wine, with the recording netsh.exe saying and exiting
// what each test asks.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "corvane_plugin.h"
#include "debugger_output_win32.h"
#include "plugin_module_win32.h"
#include "recording_netsh.h"
#include "report_copy_check.h"
#include "report_shapes.h"
#include "test_support.h"
#include "windows_stand_in.h"

namespace {

using corvane::test::TempDirectory;
using Lines = std::vector<std::string>;

int progress_count = 0;
std::int32_t __stdcall CountProgress(std::int32_t, const char*) {
  ++progress_count;
  return 0;
}

// What the engine sees of one call.
struct Seen {
  std::uint32_t status = 99;
  std::string handed_back;
  int progress = 0;
  bool operator==(const Seen&) const = default;
};

// The report's lines, as they end in a file: CRLF.
Lines Shapes(const std::string& report) { return corvane::test::Shapes(report, "\r\n"); }

const std::string kDelete =
    "Corvane: run: netsh.exe advfirewall firewall delete rule name=\"Web\" dir=in protocol=TCP "
    "localport=80";
const std::string kAdd =
    "Corvane: run: netsh.exe advfirewall firewall add rule name=\"Web\" dir=in action=allow "
    "protocol=TCP localport=80 enable=yes profile=any remoteip=any";
const std::string kOldDelete =
    "Corvane: run: netsh.exe firewall delete portopening protocol = UDP port = 53 profile = ALL";

class DllCallReport : public testing::Test {
 protected:
  void SetUp() override {
    plugin_.emplace();
    ASSERT_NE(plugin_->Module(), nullptr);
    entry_ = plugin_->Run();
    ASSERT_NE(entry_, nullptr);
    netsh_.emplace("call-report");
    ASSERT_TRUE(netsh_->Installed());
    report_log_.emplace("report");
  }

  void TearDown() override {
    report_log_.reset();
    netsh_.reset();
    plugin_.reset();
  }

  Seen Call(const char* variables, const char* settings) {
    Seen seen;
    progress_count = 0;
    const std::uint32_t length =
        entry_(0, variables, settings, &CountProgress, &seen.status, nullptr);
    std::string buffer(length + 1, '\x55');
    entry_(0, nullptr, nullptr, nullptr, nullptr, buffer.data());
    buffer.resize(length);
    seen.handed_back = buffer;
    seen.progress = progress_count;
    return seen;
  }

  std::string Report() const { return report_log_->Read(); }

  std::optional<corvane::test::PluginModule> plugin_;
  CorvaneRunTimeExecuteFn entry_ = nullptr;
  std::optional<corvane::test::RecordingNetsh> netsh_;
  std::optional<corvane::test::ScopedReportLog> report_log_;
};

// CorvaneReport, as hosts read the report: none in a DLL loaded afresh, then
// the bytes that the log file got from the last executing call, at every
// buffer size, whatever the copy-out call does.
TEST_F(DllCallReport, CorvaneReportHoldsWhatTheLogFileGotAtEveryBufferSize) {
  const std::string copy =
      TempDirectory() + "\\corvane-fresh-" + std::to_string(GetCurrentProcessId()) + ".dll";
  ASSERT_TRUE(CopyFileA(corvane::test::BuiltPluginPath().c_str(), copy.c_str(), FALSE));
  {
    const corvane::test::PluginModule fresh(copy);
    ASSERT_NE(fresh.Run(), nullptr);
    ASSERT_NE(fresh.Report(), nullptr);
    corvane::test::ExpectReportCopies(fresh.Report(), "");

    netsh_->SetOutput("Ok.\r\n", "");
    const char* const settings[] = {"0,Web,1,,80,0,0,,3,1", "0,\"x\"\"\",1,,80,0,0,,3",
                                    "1,,1,,53,1,0,,3"};
    for (const char* row : settings) {
      SCOPED_TRACE(row);
      report_log_->Clear();
      std::uint32_t status = 99;
      const std::uint32_t length = fresh.Run()(0, "A,1", row, nullptr, &status, nullptr);
      const std::string logged = Report();
      ASSERT_EQ(logged.rfind("Corvane: call ", 0), 0u) << logged;
      corvane::test::ExpectReportCopies(fresh.Report(), logged);

      std::string handed_back(length + 1, '\x55');
      EXPECT_EQ(fresh.Run()(0, nullptr, nullptr, nullptr, nullptr, handed_back.data()), 0u);
      corvane::test::ExpectReportCopies(fresh.Report(), logged);
    }
  }
  EXPECT_TRUE(DeleteFileA(copy.c_str()));
}

TEST_F(DllCallReport, GivesEachCommandWithItsOutputAndItsExitCode) {
  netsh_->SetExitCodes("1,0");
  netsh_->SetOutput("\r\nOk.\r\n\r\n", "warning: one\n");
  EXPECT_EQ(Call("", "0,Web,1,,80,0,0,,3,1").status, 0u);
  EXPECT_EQ(Shapes(Report()),
            (Lines{"Corvane: call advfirewall at <time>", kDelete, "Corvane:   | Ok.",
                   "Corvane:   | warning: one", "Corvane: exit 1 after <M> ms", kAdd,
                   "Corvane:   | Ok.", "Corvane:   | warning: one", "Corvane: exit 0 after <M> ms",
                   "Corvane: status 0: done", "Corvane: reason: done"}));
}

TEST_F(DllCallReport, KeepsTheStartOfLongOutputAsWrittenAndCountsTheRest) {
  // Code page 850 and 932 bytes, one 0x7C trail byte among them, then far
  // more than a pipe's buffer.
  const std::string first = "caf\x82 \x82\xA0\x81\x7C\x83\x41\x1B[0m";
  const std::string line(79, 'x');
  std::string flood;
  while (flood.size() < 100 * 1024) flood += line + "\r\n";
  netsh_->SetExitCodes("5");
  netsh_->SetOutput(first + "\r\n" + flood, "");
  EXPECT_EQ(Call("", "1,,1,,53,1,0,,3").status, 0u);
  Lines expected = {"Corvane: call firewall at <time>", kOldDelete,
                    "Corvane:   | caf\x82 \x82\xA0\x81\x7C\x83\x41?[0m"};
  // 4,096 bytes: the first line and its CRLF, then whole lines of 81 bytes
  // and the start of one more.
  const std::size_t after_first = 4096 - (first.size() + 2);
  for (std::size_t i = 0; i < after_first / 81; ++i) expected.push_back("Corvane:   | " + line);
  expected.push_back("Corvane:   | " + std::string(after_first % 81, 'x'));
  expected.push_back("Corvane:   | ... " + std::to_string(first.size() + 2 + flood.size() - 4096) +
                     " more bytes");
  expected.push_back("Corvane: exit 5 after <M> ms");
  expected.push_back("Corvane: status 0: done");
  expected.push_back("Corvane: reason: done");
  EXPECT_EQ(Shapes(Report()), expected);
}

TEST_F(DllCallReport, SaysWhyNothingRanOrTheChangeFailed) {
  struct Row {
    const char* settings;
    std::uint32_t status;
    Lines report;
  };
  const Row rows[] = {
      // Wine's own firewall object does not know the active profiles.
      {"0,Web,1,,80,0,0,,0,1",
       4,
       {"Corvane: call advfirewall at <time>",
        "Corvane: profiles: get_CurrentProfileTypes failed: 0x80004001: Not implemented.",
        "Corvane: status 4: the firewall change failed", "Corvane: reason: profiles-unreadable"}},
      {"0,W\"eb,1,,80,0,0,,3,1",
       1,
       {"Corvane: call advfirewall at <time>",
        "Corvane: refused: RuleName holds a double quote, which would end its quotes",
        "Corvane: status 1: settings refused, nothing run", "Corvane: reason: refused"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.settings);
    report_log_->Clear();
    EXPECT_EQ(Call("", row.settings).status, row.status);
    EXPECT_EQ(Shapes(Report()), row.report);
  }
  EXPECT_EQ(netsh_->Log(), "");
}

// Settings accepted but probably not meant: the warnings follow the call line,
// and the call runs and ends as it would without them.
TEST_F(DllCallReport, WarnsAfterTheCallLineAndRunsAsItWould) {
  struct Row {
    const char* settings;
    std::uint32_t status;
    Lines report;
  };
  const Row rows[] = {
      {"1,,1,,53,1,0,,3,0,out",
       0,
       {"Corvane: call firewall at <time>",
        "Corvane: warning: field 10 \"out\" is ignored: fields after the tenth are options, "
        "read only with Interface 1 or 2 (write Interface 1 or 2 to use them; an empty field, such "
        "as a "
        "trailing comma, stays harmless)",
        kOldDelete, "Corvane: exit 0 after <M> ms", "Corvane: status 0: done",
        "Corvane: reason: done"}},
      {"0,Web,1,,80,0,0,,0,1,remoteport=443",
       4,
       {"Corvane: call advfirewall at <time>",
        "Corvane: warning: Option remoteport \"443\" on an inbound rule is the connecting "
        "client's port, which is usually random; taken as written (the port this rule opens goes "
        "in Port; for a rule that reaches a server's port, add dir=out)",
        "Corvane: profiles: get_CurrentProfileTypes failed: 0x80004001: Not implemented.",
        "Corvane: status 4: the firewall change failed", "Corvane: reason: profiles-unreadable"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.settings);
    report_log_->Clear();
    const Seen seen = Call("A,1", row.settings);
    EXPECT_EQ(seen, (Seen{row.status, "A,1", 2}));
    EXPECT_EQ(Shapes(Report()), row.report);
  }
}

TEST_F(DllCallReport, SaysWhyTheShellDidNotStart) {
  ASSERT_TRUE(DeleteFileA(corvane::test::SystemNetshPath().c_str()));
  EXPECT_EQ(Call("", "1,,1,,53,1,0,,3").status, 2u);
  const Lines lines = Shapes(Report());
  ASSERT_EQ(lines.size(), 5u) << Report();
  EXPECT_EQ(lines[1], kOldDelete);
  EXPECT_EQ(lines[2].rfind("Corvane: not started: error 2: ", 0), 0u) << lines[2];
  EXPECT_GT(lines[2].size(), std::string("Corvane: not started: error 2: ").size());
  EXPECT_EQ(lines[3], "Corvane: status 2: network shell could not be started");
  EXPECT_EQ(lines[4], "Corvane: reason: not-started");
}

TEST_F(DllCallReport, AppendsOneBlockPerCallAndLeavesUnusedVariablesOut) {
  const char* variables = "SECRET,hunter2,PORT,53";
  Call(variables, "1,,1,,$PORT$,1,0,,3");
  const std::string first = Report();
  Call(variables, "1,,1,,$PORT$,1,0,,3");
  const std::string both = Report();
  // Compared by their lines' shapes: the milliseconds' width varies with the
  // machine's load, and so does a block's length.
  const Lines block = {"Corvane: call firewall at <time>", kOldDelete,
                       "Corvane: exit 0 after <M> ms", "Corvane: status 0: done",
                       "Corvane: reason: done"};
  EXPECT_EQ(Shapes(first), block);
  Lines two_blocks = block;
  two_blocks.insert(two_blocks.end(), block.begin(), block.end());
  EXPECT_EQ(Shapes(both), two_blocks);
  // Appended: the first call's block stays as it was.
  EXPECT_EQ(both.substr(0, first.size()), first);
  EXPECT_EQ(both.find("hunter2"), std::string::npos);
}

TEST_F(DllCallReport, ALogThatMayNotBeUsedChangesNothingElse) {
  report_log_->PointAt(std::nullopt);
  const Seen without = Call("A,1", "0,Web,1,,80,0,0,,3,1");
  EXPECT_EQ(without.progress, 2);
  const std::string missing_folder = TempDirectory() + "\\corvane-no-such-folder\\report.log";
  const std::string relative = "corvane-relative-report.log";
  for (const std::string& path :
       {std::string("\\\\server\\share\\report.log"), std::string("\\\\.\\pipe\\corvane-report"),
        std::string("\\\\?\\") + report_log_->Path(), TempDirectory() + "\\NUL", missing_folder,
        relative, std::string("")}) {
    SCOPED_TRACE(path);
    report_log_->PointAt(path);
    EXPECT_EQ(Call("A,1", "0,Web,1,,80,0,0,,3,1"), without);
    EXPECT_EQ(Report(), "");
  }
  EXPECT_EQ(GetFileAttributesA(relative.c_str()), INVALID_FILE_ATTRIBUTES);
}

// A drive path that opens as something other than a disk file, here a FIFO
// that the suite made on the prefix's drive, is not written, though it
// could be.
TEST_F(DllCallReport, ALogThatIsNotADiskFileIsNotWritten) {
  const char fifo[] = "C:\\corvane-report-fifo";
  // Opened for both: at once, and a reader of whatever reaches it.
  const HANDLE reader =
      CreateFileA(fifo, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                  OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE) << "the suite makes " << fifo;
  EXPECT_EQ(GetFileType(reader), static_cast<DWORD>(FILE_TYPE_PIPE));
  report_log_->PointAt(std::string(fifo));
  EXPECT_EQ(Call("", "1,,1,,53,1,0,,3").status, 0u);
  // A mark of the test's own goes after whatever the call wrote, so reading
  // up to it gives that first.
  DWORD written = 0;
  ASSERT_TRUE(WriteFile(reader, "mark", 4, &written, nullptr));
  std::string seen;
  while (seen.size() < 4 || seen.compare(seen.size() - 4, 4, "mark") != 0) {
    char chunk[4096];
    DWORD got = 0;
    if (!ReadFile(reader, chunk, sizeof(chunk), &got, nullptr) || got == 0) break;
    seen.append(chunk, got);
  }
  CloseHandle(reader);
  EXPECT_EQ(seen, "mark");
}

TEST_F(DllCallReport, GoesToTheDebuggerLineByLine) {
  netsh_->SetOutput("Ok.\r\n", "");
  std::optional<corvane::test::DebuggerOutput> debugger(std::in_place);
  ASSERT_TRUE(debugger->Catching());
  Call("", "1,,1,,53,1,0,,3");
  const std::vector<corvane::test::DebugString> sent = debugger->Strings();
  debugger.reset();
  // One call per line, each ending in a line feed, as the log has them with
  // CRLF; an ANSI call's through OutputDebugStringA.
  std::string joined;
  for (const corvane::test::DebugString& line : sent) {
    ASSERT_FALSE(line.text.empty());
    EXPECT_FALSE(line.wide);
    EXPECT_EQ(line.text.find('\n'), line.text.size() - 1) << line.text;
    joined += line.text.substr(0, line.text.size() - 1) + "\r\n";
  }
  EXPECT_EQ(joined, Report());
  EXPECT_EQ(sent.size(), 6u);
}

// A UTF-8 call's lines go through OutputDebugStringW, so that a debugger
// shows a name that the ANSI code page cannot hold; its log block is UTF-8.
TEST_F(DllCallReport, AUtf8CallsLinesGoToTheDebuggerWide) {
  const auto utf8_entry = reinterpret_cast<CorvaneRunTimeExecuteUtf8Fn>(
      reinterpret_cast<void*>(GetProcAddress(plugin_->Module(), "RunTimeExecuteUtf8")));
  ASSERT_NE(utf8_entry, nullptr);
  std::optional<corvane::test::DebuggerOutput> debugger(std::in_place);
  ASSERT_TRUE(debugger->Catching());
  std::uint32_t status = 99;
  // Delete the rule named 李明.
  utf8_entry(0, "", "1,\xe6\x9d\x8e\xe6\x98\x8e,1,,80,0,,,,1", &CountProgress, &status, nullptr);
  const std::vector<corvane::test::DebugString> sent = debugger->Strings();
  debugger.reset();
  EXPECT_EQ(status, 0u);
  const std::string report = Report();
  EXPECT_NE(report.find("\r\nCorvane: run: netsh.exe advfirewall firewall delete rule"
                        " name=\"\xe6\x9d\x8e\xe6\x98\x8e\" dir=in protocol=TCP localport=80\r\n"),
            std::string::npos)
      << report;
  std::string joined;
  for (const corvane::test::DebugString& line : sent) {
    ASSERT_FALSE(line.text.empty());
    joined += line.text;
  }
  Lines lines;
  for (std::size_t from = 0, end; (end = report.find("\r\n", from)) != std::string::npos;
       from = end + 2) {
    lines.push_back(report.substr(from, end - from));
  }
  ASSERT_EQ(sent.size(), lines.size()) << joined;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE(lines[i]);
    EXPECT_TRUE(corvane::test::SentWide(sent[i], lines[i] + "\n")) << sent[i].text;
  }
}

// Only the pipe and the null device reach netsh: an inheritable handle of
// the caller's does not.
TEST_F(DllCallReport, PassesNetshNoHandleButItsOwnThree) {
  SECURITY_ATTRIBUTES inheritable = {sizeof(inheritable), nullptr, TRUE};
  const HANDLE event = CreateEventA(&inheritable, TRUE, FALSE, nullptr);
  ASSERT_NE(event, nullptr);
  netsh_->SetProbeHandle(std::to_string(reinterpret_cast<std::uintptr_t>(event)));
  EXPECT_EQ(Call("", "1,,1,,53,1,0,,3").status, 0u);
  EXPECT_NE(netsh_->Log().find("\nprobe=no such handle\n"), std::string::npos) << netsh_->Log();
  EXPECT_EQ(WaitForSingleObject(event, 0), static_cast<DWORD>(WAIT_TIMEOUT));

  // The probe itself: a start that passes every inheritable handle lets the
  // stand-in signal the event.
  netsh_->ClearLog();
  STARTUPINFOA startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION info = {};
  std::string command = "netsh.exe probe";
  ASSERT_TRUE(CreateProcessA(corvane::test::SystemNetshPath().c_str(), command.data(), nullptr,
                             nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr, &startup, &info));
  WaitForSingleObject(info.hProcess, INFINITE);
  CloseHandle(info.hProcess);
  CloseHandle(info.hThread);
  EXPECT_NE(netsh_->Log().find("\nprobe=signalled\n"), std::string::npos) << netsh_->Log();
  EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
  CloseHandle(event);
}

}  // namespace
