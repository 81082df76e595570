#include "run_hidden.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "stand_in_log.h"

namespace corvane {
namespace {

TEST(RunHidden, StartsTheFirstTokenFromPathWithWindowsArguments) {
  StandInLog log("run_hidden");
  ASSERT_TRUE(
      RunHidden("netsh.exe firewall add allowedprogram program = \"C:\\My Apps\\a.exe\""
                " name = \"My App\" profile = ALL"));
  EXPECT_EQ(log.Read(), "program=" + StandInLog::StandInPath() +
                            "\narg=firewall\narg=add\narg=allowedprogram\narg=program\narg=="
                            "\narg=C:\\My Apps\\a.exe\narg=name\narg=="
                            "\narg=My App\narg=profile\narg==\narg=ALL\n");
}

TEST(RunHidden, WaitsUntilTheProcessHasEnded) {
  StandInLog log("run_hidden_wait");
  setenv("CORVANE_NETSH_SLEEP_MS", "300", 1);
  const bool started = RunHidden("netsh.exe firewall");
  unsetenv("CORVANE_NETSH_SLEEP_MS");
  ASSERT_TRUE(started);
  // The stand-in writes only after its pause: the record is there on return.
  EXPECT_NE(log.Read().find("arg=firewall"), std::string::npos);
}

TEST(RunHidden, IgnoresTheExitCode) {
  StandInLog log("run_hidden_exit");
  setenv("CORVANE_NETSH_EXIT", "1", 1);
  EXPECT_TRUE(RunHidden("netsh.exe firewall delete"));
  unsetenv("CORVANE_NETSH_EXIT");
}

TEST(RunHidden, ReportsAProgramThatCannotBeStarted) {
  StandInLog log("run_hidden_missing");
  EXPECT_FALSE(RunHidden("no-such-program-here.exe firewall"));
  EXPECT_FALSE(RunHidden(""));
  EXPECT_EQ(log.Read(), "");
}

}  // namespace
}  // namespace corvane
