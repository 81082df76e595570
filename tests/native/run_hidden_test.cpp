#include "platform/run_hidden.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "recording_netsh.h"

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
  EXPECT_FALSE(RunHidden("no-such-program-here.exe firewall").started);
  EXPECT_FALSE(RunHidden("").started);
  EXPECT_EQ(log.Log(), "");
}

}  // namespace
}  // namespace corvane
