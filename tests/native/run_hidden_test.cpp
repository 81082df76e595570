#include "platform/run_hidden.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "stand_in_log.h"

namespace corvane {
namespace {

TEST(RunHidden, StartsTheFirstTokenFromPathWithWindowsArguments) {
  StandInLog log("run_hidden");
  ASSERT_TRUE(RunHidden("netsh.exe firewall add allowedprogram program = \"C:\\My Apps\\a.exe\""
                        " name = \"My App\" profile = ALL")
                  .started);
  EXPECT_EQ(log.Read(), "program=" + StandInLog::StandInPath() +
                            "\narg=firewall\narg=add\narg=allowedprogram\narg=program\narg=="
                            "\narg=C:\\My Apps\\a.exe\narg=name\narg=="
                            "\narg=My App\narg=profile\narg==\narg=ALL\n");
}

TEST(RunHidden, WaitsUntilTheProcessHasEnded) {
  StandInLog log("run_hidden_wait");
  setenv("CORVANE_NETSH_SLEEP_MS", "300", 1);
  const bool started = RunHidden("netsh.exe firewall").started;
  unsetenv("CORVANE_NETSH_SLEEP_MS");
  ASSERT_TRUE(started);
  // The stand-in writes only after its pause: the record is there on return.
  EXPECT_NE(log.Read().find("arg=firewall"), std::string::npos);
}

TEST(RunHidden, ReportsTheExitCode) {
  StandInLog log("run_hidden_exit");
  for (const std::uint32_t code : {0u, 1u, 5u, 255u}) {
    SCOPED_TRACE(code);
    setenv("CORVANE_NETSH_EXIT", std::to_string(code).c_str(), 1);
    const ProcessExit exit = RunHidden("netsh.exe firewall delete");
    EXPECT_TRUE(exit.started);
    EXPECT_EQ(exit.exit_code, code);
  }
  unsetenv("CORVANE_NETSH_EXIT");
}

TEST(RunHidden, AProcessEndedBySignalHasNoExitCode) {
  const ProcessExit exit = RunHidden("sh -c \"kill -9 $$\"");
  EXPECT_TRUE(exit.started);
  EXPECT_EQ(exit.exit_code, std::nullopt);
}

TEST(RunHidden, ReportsAProgramThatCannotBeStarted) {
  StandInLog log("run_hidden_missing");
  EXPECT_FALSE(RunHidden("no-such-program-here.exe firewall").started);
  EXPECT_FALSE(RunHidden("").started);
  EXPECT_EQ(log.Read(), "");
}

}  // namespace
}  // namespace corvane
