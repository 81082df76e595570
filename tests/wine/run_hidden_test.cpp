// The Windows process start itself, driven half by half where a test needs
// one half alone, under Wine with the recording netsh.exe.
#include "platform/run_hidden.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>

#include "pipe_as_standard_input.h"
#include "platform/run_hidden_win32.h"
#include "recording_netsh.h"
#include "test_support.h"
#include "windows_stand_in.h"

namespace corvane {
namespace {

std::string Kept(const ProcessExit& exit) {
  return std::string(exit.output.kept.data(), exit.output.kept_size);
}

class WindowsRunHidden : public testing::Test {
 protected:
  void SetUp() override {
    netsh_.emplace("run-hidden");
    ASSERT_TRUE(netsh_->Installed());
  }
  void TearDown() override { netsh_.reset(); }

  std::optional<test::RecordingNetsh> netsh_;
};

using test::PipeAsStandardInput;

constexpr TextEncoding kBothEncodings[] = {TextEncoding::kAnsi, TextEncoding::kUtf8};

// Makes `start` start netsh once in each encoding while the caller holds an
// inheritable event that the stand-in looks for: the handle must not reach
// netsh, and nothing may set the event.
template <typename Start>
void ExpectTheCallersHandleStaysItsOwn(test::RecordingNetsh& netsh, Start start) {
  SECURITY_ATTRIBUTES inheritable = {sizeof(inheritable), nullptr, TRUE};
  const HANDLE event = CreateEventA(&inheritable, TRUE, FALSE, nullptr);
  ASSERT_NE(event, nullptr);
  netsh.SetProbeHandle(std::to_string(reinterpret_cast<std::uintptr_t>(event)));
  for (const TextEncoding encoding : kBothEncodings) {
    SCOPED_TRACE(static_cast<int>(encoding));
    netsh.ClearLog();
    start(encoding);
    EXPECT_NE(netsh.Log().find("\nprobe=no such handle\n"), std::string::npos) << netsh.Log();
    EXPECT_EQ(WaitForSingleObject(event, 0), static_cast<DWORD>(WAIT_TIMEOUT));
  }
  CloseHandle(event);
}

TEST_F(WindowsRunHidden, GivesNetshTheNullDeviceWhateverTheCallersInputIs) {
  const PipeAsStandardInput caller_input;
  ASSERT_EQ(GetFileType(GetStdHandle(STD_INPUT_HANDLE)), static_cast<DWORD>(FILE_TYPE_PIPE));
  for (const TextEncoding encoding : kBothEncodings) {
    SCOPED_TRACE(static_cast<int>(encoding));
    netsh_->ClearLog();
    EXPECT_EQ(RunHidden("netsh.exe firewall", encoding).exit_code, 0u);
    EXPECT_NE(netsh_->Log().find("\nhandles=in:char out:pipe err:pipe\n"), std::string::npos)
        << netsh_->Log();
  }
}

// A UTF-8 command reaches netsh through CreateProcessW with every character
// it has, those outside the ANSI code page and the Basic Multilingual Plane
// included; an ANSI one through CreateProcessA with the code page's.
TEST_F(WindowsRunHidden, NetshReceivesExactlyTheCharactersOfTheCommand) {
  struct Row {
    const char* name;
    std::string command;
    TextEncoding encoding;
  };
  const Row rows[] = {
      {"Chinese, Cyrillic, Greek, outside the BMP",
       "netsh.exe advfirewall firewall add rule name=\"\xe6\x9d\x8e\xe6\x98\x8e "
       "\xd0\x9f\xd1\x80\xd0\xb8\xd0\xbc\xd0\xb5\xd1\x80 \xce\xb1\xce\xb2\xce\xb3 "
       "\xf0\x9f\x94\xa5\" program=\"C:\\Users\\\xe6\x9d\x8e\xe6\x98\x8e\\\xf0\xa0\x80\x8b.exe\"",
       TextEncoding::kUtf8},
      {"UTF-8 of code page 1252's characters",
       "netsh.exe firewall name = \"Caf\xc3\xa9 \xe2\x82\xac\"", TextEncoding::kUtf8},
      {"a byte order mark and a noncharacter",
       "netsh.exe firewall name = \"\xef\xbb\xbf\xef\xbf\xbf\"", TextEncoding::kUtf8},
      {"ASCII", "netsh.exe firewall delete portopening protocol = UDP port = 53",
       TextEncoding::kUtf8},
      {"ANSI", "netsh.exe firewall name = \"Caf\xe9 \x80\"", TextEncoding::kAnsi},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    netsh_->ClearLog();
    const ProcessExit exit = RunHidden(row.command, row.encoding);
    EXPECT_TRUE(exit.started);
    EXPECT_EQ(exit.exit_code, 0u);
    EXPECT_EQ(test::AsciiLower(netsh_->Log()),
              test::AsciiLower(test::StandInRecord(row.command, row.encoding)));
  }
}

// What is not UTF-8 never starts: not even with the characters that a
// lenient conversion would put in its place.
TEST_F(WindowsRunHidden, AUtf8CommandThatIsNotUtf8DoesNotStart) {
  const char* const rows[] = {
      "netsh.exe firewall name = \"\xc0\xaf\"",          // an overlong form
      "netsh.exe firewall name = \"\xed\xa0\x80\"",      // a surrogate
      "netsh.exe firewall name = \"\xf4\x90\x80\x80\"",  // above U+10FFFF
      "netsh.exe firewall name = \"\xf5\"",              // a byte UTF-8 never has
      "netsh.exe firewall name = \"\xe6\x9d\"",          // a sequence cut short
      "netsh.exe firewall name = \"\x80\"",              // a continuation with no lead
      "netsh.exe firewall name = \"Caf\xe9\"",           // code page 1252
  };
  for (const char* command : rows) {
    SCOPED_TRACE(command);
    const ProcessExit exit = RunHidden(command, TextEncoding::kUtf8);
    EXPECT_FALSE(exit.started);
    ASSERT_NE(exit.failure.call, nullptr);
    EXPECT_STREQ(exit.failure.call, "AppendWellFormedUtf8AsUtf16");
    EXPECT_EQ(exit.failure.code, static_cast<std::uint32_t>(ERROR_NO_UNICODE_TRANSLATION));
    EXPECT_EQ(exit.failure.kind, ErrorKind::kSystem);
    EXPECT_EQ(exit.exit_code, std::nullopt);
  }
  EXPECT_EQ(netsh_->Log(), "");
}

// The wide start names its program from the wide system directory, and a
// program that is not there fails as CreateProcessW.
TEST_F(WindowsRunHidden, TheWideStartSaysWhyAProgramDidNotStart) {
  for (const TextEncoding encoding : kBothEncodings) {
    SCOPED_TRACE(static_cast<int>(encoding));
    const ProcessExit exit = RunHidden("no-such-netsh.exe firewall", encoding);
    EXPECT_FALSE(exit.started);
    ASSERT_NE(exit.failure.call, nullptr);
    EXPECT_STREQ(exit.failure.call,
                 encoding == TextEncoding::kAnsi ? "CreateProcessA" : "CreateProcessW");
    EXPECT_EQ(exit.failure.code, static_cast<std::uint32_t>(ERROR_FILE_NOT_FOUND));
  }
  EXPECT_EQ(netsh_->Log(), "");
}

TEST_F(WindowsRunHidden, CapturesTheOutputOfEitherStart) {
  netsh_->SetOutput("out \x82\r\n", "err\r\n");
  netsh_->SetExitCodes("3");
  for (const TextEncoding encoding : kBothEncodings) {
    SCOPED_TRACE(static_cast<int>(encoding));
    netsh_->ClearLog();
    const ProcessExit exit = RunHidden("netsh.exe firewall", encoding);
    EXPECT_EQ(exit.exit_code, 3u);
    EXPECT_EQ(exit.capture_failure.call, nullptr);
    // Collected as the bytes were written: converting is the report's part.
    EXPECT_EQ(Kept(exit), "out \x82\r\nerr\r\n");
  }
}

// The handles this process holds, found by asking after every value a
// handle can have up to a bound far above what the tests use (Wine's
// GetProcessHandleCount gives no count).
DWORD HandleCount() {
  DWORD count = 0;
  for (std::uintptr_t value = 4; value < 0x4000; value += 4) {
    DWORD flags = 0;
    if (GetHandleInformation(reinterpret_cast<HANDLE>(value), &flags)) ++count;
  }
  return count;
}

TEST_F(WindowsRunHidden, LeavesNoHandleOpen) {
  RunHidden("netsh.exe firewall", TextEncoding::kAnsi);
  const DWORD before = HandleCount();
  ASSERT_GT(before, 0u);
  for (int i = 0; i < 100; ++i) {
    RunHidden("netsh.exe firewall", i % 2 == 0 ? TextEncoding::kAnsi : TextEncoding::kUtf8);
  }
  // Starts that fail, before and after the program is named, leave none
  // either.
  for (int i = 0; i < 20; ++i) {
    RunHidden(i % 2 == 0 ? "netsh.exe \xff" : "no-such-netsh.exe", TextEncoding::kUtf8);
  }
  EXPECT_EQ(HandleCount(), before);
}

// The start without capture, as after a pipe that could not be prepared:
// no inheritable handle of the caller's reaches netsh then either.
TEST_F(WindowsRunHidden, TheStartWithoutCapturePassesNoHandleOn) {
  ExpectTheCallersHandleStaysItsOwn(*netsh_, [&](TextEncoding encoding) {
    std::optional<OutputPipe> no_pipe;
    HiddenProcess process;
    ProcessExit exit;
    ASSERT_TRUE(StartHidden("netsh.exe firewall", encoding, no_pipe, process, exit));
    WaitAndCollect(process, nullptr, exit);
    EXPECT_EQ(exit.exit_code, 0u);
    // Hidden, with a console of its own.
    EXPECT_NE(netsh_->Log().find("\nstartup=flags:0x1 show:0\nconsole processes=1\n"),
              std::string::npos)
        << netsh_->Log();
  });
}

// The captured start hands on exactly the pipe and the null device: a
// caller's inheritable handle stays the caller's, whichever start it is.
TEST_F(WindowsRunHidden, TheCapturedStartPassesOnlyItsOwnHandles) {
  ExpectTheCallersHandleStaysItsOwn(*netsh_, [](TextEncoding encoding) {
    EXPECT_EQ(RunHidden("netsh.exe firewall", encoding).exit_code, 0u);
  });
}

// A pipe whose only writer has closed it has ended, though the process
// still runs: the wait then stops looking at it.
TEST_F(WindowsRunHidden, APipeClosedBeforeTheEndHasEnded) {
  const std::string name = "corvane-early-close-" + std::to_string(GetCurrentProcessId());
  const HANDLE closed = CreateEventA(nullptr, TRUE, FALSE, (name + "-closed").c_str());
  const HANDLE go = CreateEventA(nullptr, TRUE, FALSE, (name + "-go").c_str());
  ASSERT_NE(closed, nullptr);
  ASSERT_NE(go, nullptr);
  netsh_->SetOutput("early\r\n", "");
  netsh_->SetCloseOutputEarly(name);
  std::optional<OutputPipe> pipe(std::in_place);
  ProcessExit exit;
  ASSERT_TRUE(pipe->Prepare(exit.capture_failure));
  // Detached: a console of its own would come with a console host that
  // inherits, and so holds, its end of the pipe.
  STARTUPINFOA startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION info = {};
  std::string command_line = "netsh.exe firewall";
  ASSERT_TRUE(pipe->Start(test::SystemNetshPath().c_str(), command_line.data(), DETACHED_PROCESS,
                          startup, info, exit.capture_failure));
  HiddenProcess process;
  process.process.reset(info.hProcess);
  process.thread.reset(info.hThread);
  ASSERT_EQ(WaitForSingleObject(closed, 60 * 1000), WAIT_OBJECT_0);
  // The bytes it wrote come first; then the pipe says it has ended.
  OutputPipe::Look look = OutputPipe::Look::kGotSome;
  for (int looks = 0; look == OutputPipe::Look::kGotSome && looks < 10; ++looks) {
    look = pipe->ReadAvailable(exit.output, MAXDWORD);
  }
  EXPECT_EQ(look, OutputPipe::Look::kEnded);
  EXPECT_TRUE(pipe->Ended());
  EXPECT_EQ(WaitForSingleObject(process.process.get(), 0), static_cast<DWORD>(WAIT_TIMEOUT));
  SetEvent(go);
  WaitAndCollect(process, &*pipe, exit);
  EXPECT_EQ(exit.exit_code, 0u);
  EXPECT_EQ(Kept(exit), "early\r\n");
  CloseHandle(go);
  CloseHandle(closed);
}

DWORD WINAPI TakeAndLeave(void* mutex) {
  WaitForSingleObject(static_cast<HANDLE>(mutex), INFINITE);
  return 0;
}

// A wait that gives something other than the end (here WAIT_ABANDONED, from
// a mutex whose owner left) is that result, not an error code.
TEST_F(WindowsRunHidden, AWaitResultIsNotTakenForAnErrorCode) {
  HiddenProcess abandoned;
  abandoned.process.reset(CreateMutexA(nullptr, FALSE, nullptr));
  ASSERT_TRUE(abandoned.process);
  const HANDLE thread =
      CreateThread(nullptr, 0, &TakeAndLeave, abandoned.process.get(), 0, nullptr);
  ASSERT_NE(thread, nullptr);
  WaitForSingleObject(thread, INFINITE);
  CloseHandle(thread);
  ProcessExit exit;
  exit.started = true;
  WaitAndCollect(abandoned, nullptr, exit);
  EXPECT_EQ(exit.exit_code, std::nullopt);
  ASSERT_NE(exit.failure.call, nullptr);
  EXPECT_STREQ(exit.failure.call, "WaitForSingleObject");
  EXPECT_EQ(exit.failure.code, static_cast<std::uint32_t>(WAIT_ABANDONED));
  EXPECT_EQ(exit.failure.kind, ErrorKind::kWaitResult);
}

}  // namespace
}  // namespace corvane
