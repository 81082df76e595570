#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/report_sink.h"
#include "recording_netsh.h"
#include "test_support.h"

namespace corvane {
namespace {

TEST(ReportLog, AppendsOnlyToARegularFileNamedByAnAbsolutePath) {
  const std::string folder =
      ::testing::TempDir() + "corvane-report-log-" + std::to_string(getpid());
  mkdir(folder.c_str(), 0700);
  const std::string log = folder + "/report.log";
  std::remove(log.c_str());
  test::ScopedEnvironmentVariable variable(kReportLogVariable, log);

  EXPECT_TRUE(AppendToReportLog("one\r\n"));
  EXPECT_TRUE(AppendToReportLog("two\r\n"));
  EXPECT_EQ(test::ReadWholeFile(log), "one\r\ntwo\r\n");

  const std::string refused[] = {
      "report.log", "./report.log", "/dev/null", folder, folder + "/missing/report.log", ""};
  for (const std::string& path : refused) {
    SCOPED_TRACE(path);
    variable.Set(path);
    EXPECT_FALSE(AppendToReportLog("three\r\n"));
  }
  variable.Set(std::nullopt);
  EXPECT_FALSE(AppendToReportLog("four\r\n"));
  EXPECT_EQ(test::ReadWholeFile(log), "one\r\ntwo\r\n");
  EXPECT_NE(access("report.log", F_OK), 0);
  std::remove(log.c_str());
  rmdir(folder.c_str());
}

}  // namespace
}  // namespace corvane
