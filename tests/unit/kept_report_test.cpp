// The report that the executing call keeps for CorvaneReport.
#include "kept_report.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "platform/report_sink.h"
#include "report_copy_check.h"
#include "run_time_execute.h"
#include "test_support.h"

// operator delete below frees what operator new below took from malloc; GCC
// cannot see that they are a pair.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

namespace {

// While armed, every allocation of this program fails, so a test can show
// what the code under it does when memory runs out.
std::atomic<bool> allocations_fail{false};

}  // namespace

void* operator new(std::size_t size) {
  if (allocations_fail.load()) throw std::bad_alloc();
  if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
  throw std::bad_alloc();
}
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }

namespace corvane {
namespace {

using test::CallRecorder;

std::string AsLogFileHasIt(const std::vector<std::string>& lines) {
  std::string block;
  for (const std::string& line : lines) block += line + "\r\n";
  return block;
}

std::uint32_t ExecutingCall(CallRecorder& recorder, const char* settings) {
  std::uint32_t status = 0xDEADBEEF;
  return RunTimeExecuteWith(recorder, TextEncoding::kAnsi, "A,1", settings,
                            CallRecorder::Progress(), &status, nullptr);
}

TEST(KeptReport, IsTheLastExecutingCallsReportAsTheLogFileGetsIt) {
  struct Row {
    const char* settings;
    std::string holds;
  };
  const Row rows[] = {
      {"0,Web,1,,80,0,0,,3", "\r\nCorvane: run: netsh.exe firewall add portopening"},
      {"0,\"x\"\"\",1,,80,0,0,,3", "\r\nCorvane: refused: "},
      {"1,,1,,53", "\r\nCorvane: status 1: "},
      {"1,DNS,1,,53,2,,,,1", "\r\nCorvane: status 0: done\r\nCorvane: reason: done\r\n"},
  };
  CallRecorder recorder;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.settings);
    ExecutingCall(recorder, row.settings);
    const std::string expected = AsLogFileHasIt(recorder.Report());
    ASSERT_NE(expected.find(row.holds), std::string::npos) << expected;
    test::ExpectReportCopies(&CopyKeptReport, expected);

    // The copy-out call leaves it as it is.
    std::string handed_back(16, '\0');
    EXPECT_EQ(RunTimeExecuteWith(recorder, TextEncoding::kAnsi, nullptr, nullptr, nullptr, nullptr,
                                 handed_back.data()),
              0u);
    EXPECT_EQ(CopyKeptReport(nullptr, 0), expected.size());
    test::ExpectReportCopies(&CopyKeptReport, expected);
  }
}

TEST(KeptReport, ALostReportReadsAsNoneNeverAsAnEarlierOne) {
  CallRecorder recorder;
  ExecutingCall(recorder, "0,Web,1,,80,0,0,,3");
  ASSERT_GT(CopyKeptReport(nullptr, 0), 0u);

  // A report lost during the call has no lines.
  KeepReport({});
  test::ExpectReportCopies(&CopyKeptReport, "");

  // Out of memory while keeping it.
  ExecutingCall(recorder, "0,Web,1,,80,0,0,,3");
  ASSERT_GT(CopyKeptReport(nullptr, 0), 0u);
  const std::string block = ReportBlock(recorder.Report());
  allocations_fail = true;
  KeepReport(block);
  allocations_fail = false;
  test::ExpectReportCopies(&CopyKeptReport, "");

  // The next call keeps its own again.
  ExecutingCall(recorder, "1,,1,,53,1,0,,3");
  test::ExpectReportCopies(&CopyKeptReport, AsLogFileHasIt(recorder.Report()));
}

}  // namespace
}  // namespace corvane
