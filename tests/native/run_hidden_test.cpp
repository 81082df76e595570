#include "platform/run_hidden.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "recording_netsh.h"
#include "test_support.h"

namespace corvane {
namespace {

TEST(RunHidden, StartsTheFirstTokenFromPathWithWindowsArguments) {
  const test::RecordingNetsh log("run_hidden");
  ASSERT_TRUE(RunHidden("netsh.exe firewall add allowedprogram program = \"C:\\My Apps\\a.exe\""
                        " name = \"My App\" profile = ALL")
                  .started);
  EXPECT_EQ(log.Log(), "program=" + test::RecordingNetsh::ProgramPath() +
                           "\narg=firewall\narg=add\narg=allowedprogram\narg=program\narg=="
                           "\narg=C:\\My Apps\\a.exe\narg=name\narg=="
                           "\narg=My App\narg=profile\narg==\narg=ALL\n");
}

TEST(RunHidden, WaitsUntilTheProcessHasEnded) {
  test::RecordingNetsh log("run_hidden_wait");
  log.SetPauseMs(300);
  const bool started = RunHidden("netsh.exe firewall").started;
  ASSERT_TRUE(started);
  // The stand-in writes only after its pause: the record is there on return.
  EXPECT_NE(log.Log().find("arg=firewall"), std::string::npos);
}

TEST(RunHidden, ReportsTheExitCode) {
  test::RecordingNetsh log("run_hidden_exit");
  for (const std::uint32_t code : {0u, 1u, 5u, 255u}) {
    SCOPED_TRACE(code);
    log.SetExitCodes(std::to_string(code));
    const ProcessExit exit = RunHidden("netsh.exe firewall delete");
    EXPECT_TRUE(exit.started);
    EXPECT_EQ(exit.exit_code, code);
  }
}

TEST(RunHidden, AProcessEndedBySignalHasNoExitCode) {
  const ProcessExit exit = RunHidden("sh -c \"kill -9 $$\"");
  EXPECT_TRUE(exit.started);
  EXPECT_EQ(exit.exit_code, std::nullopt);
}

TEST(RunHidden, ReportsAProgramThatCannotBeStarted) {
  const test::RecordingNetsh log("run_hidden_missing");
  const ProcessExit missing = RunHidden("no-such-program-here.exe firewall");
  EXPECT_FALSE(missing.started);
  EXPECT_EQ(missing.failure.code, 2u);
  EXPECT_EQ(SystemErrorText(missing.failure.code, missing.failure.kind),
            "No such file or directory");
  EXPECT_FALSE(RunHidden("").started);
  EXPECT_EQ(log.Log(), "");
}

std::string Kept(const ProcessExit& exit) {
  return std::string(exit.output.kept.data(), exit.output.kept_size);
}

TEST(RunHidden, CollectsStandardOutputAndErrorTogether) {
  test::RecordingNetsh log("run_hidden_output");
  log.SetOutput("out 1\nout 2\n", "err\r\n");
  log.SetExitCodes("3");
  const ProcessExit exit = RunHidden("netsh.exe firewall");
  EXPECT_EQ(exit.exit_code, 3u);
  EXPECT_EQ(exit.capture_failure.call, nullptr);
  EXPECT_EQ(Kept(exit), "out 1\nout 2\nerr\r\n");
  EXPECT_EQ(exit.output.more_bytes, 0u);
}

TEST(RunHidden, OutputBeyondThePipesBufferNeitherStallsNorIsKept) {
  test::RecordingNetsh log("run_hidden_flood");
  const std::string flood(300 * 1024, 'f');
  log.SetOutput(flood, "tail");
  const ProcessExit exit = RunHidden("netsh.exe firewall");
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
  const ProcessExit exit =
      RunHidden("sh -c \"cat; echo done; (sleep 2; touch " + mark + ") & exit 7\"");
  EXPECT_EQ(exit.exit_code, 7u);
  EXPECT_EQ(Kept(exit), "done\n");
  std::FILE* marked = std::fopen(mark.c_str(), "r");
  EXPECT_EQ(marked, nullptr) << "the wait outlived the command";
  if (marked != nullptr) std::fclose(marked);
}

}  // namespace
}  // namespace corvane
