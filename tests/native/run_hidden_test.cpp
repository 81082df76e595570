#include "platform/run_hidden.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "pipe_as_standard_input.h"
#include "platform/run_hidden_posix.h"
#include "platform/system_program_path.h"
#include "recording_netsh.h"
#include "test_support.h"

namespace corvane {
namespace {

TEST(RunHidden, StartsTheFirstTokenFromPathWithWindowsArguments) {
  const test::RecordingNetsh log("run_hidden");
  ASSERT_TRUE(RunHidden("netsh.exe firewall add allowedprogram program = \"C:\\My Apps\\a.exe\""
                        " name = \"My App\" profile = ALL",
                        TextEncoding::kAnsi)
                  .started);
  EXPECT_EQ(log.Log(), "program=" + test::RecordingNetsh::ProgramPath() +
                           "\narg=firewall\narg=add\narg=allowedprogram\narg=program\narg=="
                           "\narg=C:\\My Apps\\a.exe\narg=name\narg=="
                           "\narg=My App\narg=profile\narg==\narg=ALL\n");
}

// Arguments are bytes here: a UTF-8 command's go as they are, and so do an
// ANSI one's, whatever they hold.
TEST(RunHidden, PassesTheBytesAsTheyAreInEitherEncoding) {
  const test::RecordingNetsh log("run_hidden_bytes");
  const std::string name = "\xe6\x9d\x8e\xe6\x98\x8e \xd0\x98\xd0\xbc\xd1\x8f \xf0\x9f\x94\xa5";
  for (const TextEncoding encoding : {TextEncoding::kAnsi, TextEncoding::kUtf8}) {
    SCOPED_TRACE(static_cast<int>(encoding));
    log.ClearLog();
    ASSERT_TRUE(RunHidden("netsh.exe firewall name = \"" + name + "\" \xe9", encoding).started);
    EXPECT_EQ(log.Log(), "program=" + test::RecordingNetsh::ProgramPath() +
                             "\narg=firewall\narg=name\narg==\narg=" + name + "\narg=\xe9\n");
  }
}

TEST(RunHidden, WaitsUntilTheProcessHasEnded) {
  test::RecordingNetsh log("run_hidden_wait");
  log.SetPauseMs(300);
  const bool started = RunHidden("netsh.exe firewall", TextEncoding::kAnsi).started;
  ASSERT_TRUE(started);
  // The stand-in writes only after its pause: the record is there on return.
  EXPECT_NE(log.Log().find("arg=firewall"), std::string::npos);
}

TEST(RunHidden, ReportsTheExitCode) {
  test::RecordingNetsh log("run_hidden_exit");
  for (const std::uint32_t code : {0u, 1u, 5u, 255u}) {
    SCOPED_TRACE(code);
    log.SetExitCodes(std::to_string(code));
    const ProcessExit exit = RunHidden("netsh.exe firewall delete", TextEncoding::kAnsi);
    EXPECT_TRUE(exit.started);
    EXPECT_EQ(exit.exit_code, code);
  }
}

TEST(RunHidden, AProcessEndedBySignalHasNoExitCode) {
  const ProcessExit exit = RunHidden("sh -c \"kill -9 $$\"", TextEncoding::kAnsi);
  EXPECT_TRUE(exit.started);
  EXPECT_EQ(exit.exit_code, std::nullopt);
  EXPECT_STREQ(exit.failure.call, "waitpid");
  EXPECT_EQ(exit.failure.code, 9u);
  EXPECT_EQ(exit.failure.kind, ErrorKind::kSignal);
}

TEST(RunHidden, ReportsAProgramThatCannotBeStarted) {
  const test::RecordingNetsh log("run_hidden_missing");
  const ProcessExit missing = RunHidden("no-such-program-here.exe firewall", TextEncoding::kAnsi);
  EXPECT_FALSE(missing.started);
  EXPECT_EQ(missing.failure.code, 2u);
  EXPECT_EQ(SystemErrorText(missing.failure.code, missing.failure.kind),
            "No such file or directory");
  EXPECT_FALSE(RunHidden("", TextEncoding::kAnsi).started);
  EXPECT_EQ(log.Log(), "");
}

std::string Kept(const ProcessExit& exit) {
  return std::string(exit.output.kept.data(), exit.output.kept_size);
}

TEST(RunHidden, CollectsStandardOutputAndErrorTogether) {
  test::RecordingNetsh log("run_hidden_output");
  log.SetOutput("out 1\nout 2\n", "err\r\n");
  log.SetExitCodes("3");
  const ProcessExit exit = RunHidden("netsh.exe firewall", TextEncoding::kAnsi);
  EXPECT_EQ(exit.exit_code, 3u);
  EXPECT_EQ(exit.capture_failure.call, nullptr);
  EXPECT_EQ(Kept(exit), "out 1\nout 2\nerr\r\n");
  EXPECT_EQ(exit.output.more_bytes, 0u);
}

TEST(RunHidden, OutputBeyondThePipesBufferNeitherStallsNorIsKept) {
  test::RecordingNetsh log("run_hidden_flood");
  const std::string flood(300 * 1024, 'f');
  log.SetOutput(flood, "tail");
  const ProcessExit exit = RunHidden("netsh.exe firewall", TextEncoding::kAnsi);
  EXPECT_EQ(exit.exit_code, 0u);
  EXPECT_EQ(Kept(exit), std::string(kKeptOutputBytes, 'f'));
  EXPECT_EQ(exit.output.more_bytes, flood.size() + 4 - kKeptOutputBytes);
}

TEST(RunHidden, GivesTheCommandNoInputAndEndsAtItsEndEvenIfAChildKeepsThePipe) {
  // cat reads the null device and ends at once. The background child holds
  // the pipe's write end for two seconds and then leaves a mark: a wait
  // that read the pipe to its end would return after the mark.
  const test::RecordingNetsh log("run_hidden_grandchild");
  const std::string mark = log.LogPath() + ".mark";
  std::remove(mark.c_str());
  const ProcessExit exit = RunHidden(
      "sh -c \"cat; echo done; (sleep 2; touch " + mark + ") & exit 7\"", TextEncoding::kAnsi);
  EXPECT_EQ(exit.exit_code, 7u);
  EXPECT_EQ(Kept(exit), "done\n");
  std::FILE* marked = std::fopen(mark.c_str(), "r");
  EXPECT_EQ(marked, nullptr) << "the wait outlived the command";
  if (marked != nullptr) std::fclose(marked);
}

using test::PipeAsStandardInput;

TEST(RunHidden, GivesTheCommandTheNullDeviceWhateverTheCallersInputIs) {
  test::RecordingNetsh log("run_hidden_input");
  log.ReportStandardInput();
  const PipeAsStandardInput caller_input;
  char own[64] = {};
  ASSERT_GT(readlink("/proc/self/fd/0", own, sizeof(own) - 1), 0);
  ASSERT_EQ(std::string(own).rfind("pipe:", 0), 0u) << own;
  ASSERT_EQ(RunHidden("netsh.exe firewall", TextEncoding::kAnsi).exit_code, 0u);
  EXPECT_NE(log.Log().find("\ninput=/dev/null\n"), std::string::npos) << log.Log();
}

std::size_t OpenDescriptors() {
  std::size_t count = 0;
  if (DIR* folder = opendir("/proc/self/fd")) {
    while (readdir(folder) != nullptr) ++count;
    closedir(folder);
  }
  return count;
}

TEST(RunHidden, LeavesNoDescriptorOpen) {
  const test::RecordingNetsh log("run_hidden_descriptors");
  RunHidden("netsh.exe firewall", TextEncoding::kAnsi);
  const std::size_t before = OpenDescriptors();
  for (int i = 0; i < 100; ++i)
    RunHidden(i % 2 == 0 ? "netsh.exe firewall" : "no-such-program", TextEncoding::kAnsi);
  EXPECT_EQ(OpenDescriptors(), before);
}

// Bytes written as the process ends are in the pipe only once it has ended:
// the read after the end is the one that takes them.
TEST(RunHidden, KeepsWhatTheCommandWroteAsItEnded) {
  test::RecordingNetsh log("run_hidden_last_bytes");
  log.SetOutput("last words\n", "");
  std::optional<OutputCapture> capture(std::in_place);
  ProcessExit exit;
  ASSERT_TRUE(capture->Prepare(exit.capture_failure));
  HiddenProcess process;
  ASSERT_TRUE(StartHidden("netsh.exe firewall", TextEncoding::kAnsi, capture, process, exit));
  // Ended, and left to be reaped by the wait.
  siginfo_t info = {};
  ASSERT_EQ(waitid(P_PID, static_cast<id_t>(process.pid), &info, WEXITED | WNOWAIT), 0);
  WaitAndCollect(process, &*capture, exit);
  EXPECT_EQ(exit.exit_code, 0u);
  EXPECT_EQ(Kept(exit), "last words\n");
}

TEST(RunHidden, SaysWhichFileActionFailedWithTheCodeItReturned) {
  posix_spawn_file_actions_t actions;
  ASSERT_EQ(posix_spawn_file_actions_init(&actions), 0);
  // Nothing is open as -1: adding it as the output fails as it is.
  const FailedCall failure = AddCaptureActions(actions, -1);
  posix_spawn_file_actions_destroy(&actions);
  ASSERT_NE(failure.call, nullptr);
  EXPECT_STREQ(failure.call, "posix_spawn_file_actions_adddup2");
  EXPECT_EQ(failure.code, static_cast<std::uint32_t>(EBADF));
  EXPECT_EQ(failure.kind, ErrorKind::kSystem);
}

// GetSystemDirectoryA's answers, including those that Wine cannot be made to
// give: a directory longer than MAX_PATH answers with the size it needs and
// sets no error, so the last error is stale then.
struct DirectoryAnswer {
  const char* name;
  std::string directory;  // written when it fits
  std::uint32_t returned;
  std::string path;
  std::uint32_t code;
};

const DirectoryAnswer* answer = nullptr;
std::uint32_t Answer(char* buffer, std::uint32_t size) {
  if (answer->directory.size() < size) {
    std::memcpy(buffer, answer->directory.c_str(), answer->directory.size() + 1);
  }
  return answer->returned;
}
std::uint32_t StaleLastError() { return 5; }

// The same rows for the narrow and the wide start.
std::vector<DirectoryAnswer> DirectoryAnswers() {
  const std::string longest(259, 'd');
  return {
      {"usual", "C:\\Windows\\system32", 19, "C:\\Windows\\system32\\netsh.exe", 0},
      {"longest that fits", longest, 259, longest + "\\netsh.exe", 0},
      {"longer than MAX_PATH", std::string(300, 'd'), 301, "", kPathTooLongError},
      {"failed", "", 0, "", 5},
  };
}

TEST(SystemProgramPath, NamesTheProgramOrTheRealCause) {
  // Kept to the end: `answer` points into it.
  const std::vector<DirectoryAnswer> answers = DirectoryAnswers();
  for (const DirectoryAnswer& row : answers) {
    SCOPED_TRACE(row.name);
    answer = &row;
    const SystemProgram program = SystemProgramPath("netsh.exe", &Answer, &StaleLastError);
    EXPECT_EQ(program.path, row.path);
    EXPECT_EQ(program.failure.code, row.code);
    EXPECT_EQ(program.failure.call != nullptr, row.path.empty());
  }
  const SystemProgram none = SystemProgramPath("", &Answer, &StaleLastError);
  EXPECT_EQ(none.path, "");
  EXPECT_EQ(none.failure.code, kFileNotFoundError);
}

// The same answers from GetSystemDirectoryW, counted in wide characters, for
// the wide start.
std::uint32_t WideAnswer(wchar_t* buffer, std::uint32_t size) {
  if (answer->directory.size() < size) {
    std::copy(answer->directory.begin(), answer->directory.end(), buffer);
    buffer[answer->directory.size()] = L'\0';
  }
  return answer->returned;
}

std::wstring Wide(const std::string& ascii) { return std::wstring(ascii.begin(), ascii.end()); }

TEST(SystemProgramPath, NamesTheWideProgramOrTheRealCause) {
  // Kept to the end: `answer` points into it.
  const std::vector<DirectoryAnswer> answers = DirectoryAnswers();
  for (const DirectoryAnswer& row : answers) {
    SCOPED_TRACE(row.name);
    answer = &row;
    const WideSystemProgram program = SystemProgramPath(L"netsh.exe", &WideAnswer, &StaleLastError);
    EXPECT_EQ(program.path, Wide(row.path));
    EXPECT_EQ(program.failure.code, row.code);
    ASSERT_EQ(program.failure.call != nullptr, row.path.empty());
    if (program.failure.call != nullptr) {
      EXPECT_STREQ(program.failure.call, "GetSystemDirectoryW");
    }
  }
  const WideSystemProgram none = SystemProgramPath(L"", &WideAnswer, &StaleLastError);
  EXPECT_EQ(none.path, L"");
  EXPECT_EQ(none.failure.code, kFileNotFoundError);
}

}  // namespace
}  // namespace corvane
