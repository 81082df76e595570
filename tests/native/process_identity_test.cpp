// Which process a call runs in, its random part, and whether another
// process runs: the POSIX answers the set-aside names stand on.
#include "platform/process_identity.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace corvane {
namespace {

TEST(ProcessIdentity, TellsARunningProcessFromAnEndedOne) {
  EXPECT_EQ(CurrentProcessId(), static_cast<std::uint32_t>(getpid()));
  EXPECT_TRUE(ProcessRuns(CurrentProcessId()));
  EXPECT_TRUE(ProcessRuns(static_cast<std::uint32_t>(getppid())));
  // No call runs as process 0: it is never taken for an ended one.
  EXPECT_TRUE(ProcessRuns(0));

  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) _exit(0);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_FALSE(ProcessRuns(static_cast<std::uint32_t>(child)));
}

TEST(ProcessIdentity, ChoosesAnotherRandomPartEachTime) {
  // Three alike in a row would be one chance in 2^64.
  const std::uint32_t first = RandomCallPart();
  EXPECT_FALSE(first == RandomCallPart() && first == RandomCallPart());
}

}  // namespace
}  // namespace corvane
