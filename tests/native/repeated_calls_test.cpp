// Repeated executing and copy-out calls: the heap in use must not grow from
// call to call (only VariablesText lives on, and it is replaced). Also run
// under valgrind by scripts/test, which fails on any leak.
#include <gtest/gtest.h>
#include <malloc.h>

#include <optional>
#include <string>

#include "run_time_execute.h"
#include "test_systems.h"

namespace corvane {
namespace {

std::int32_t CORVANE_STDCALL IgnoreProgress(std::int32_t, const char*) { return 0; }

std::size_t HeapInUse() { return mallinfo2().uordblks; }

void CallPair(const char* variables, const char* settings) {
  test::NoSystem system;
  std::uint32_t status = 0;
  const std::uint32_t length = RunTimeExecuteWith(system, TextEncoding::kAnsi, variables, settings,
                                                  &IgnoreProgress, &status, nullptr);
  std::string buffer(length + 1, '\0');
  RunTimeExecuteWith(system, TextEncoding::kAnsi, nullptr, nullptr, nullptr, nullptr,
                     buffer.data());
}

TEST(RepeatedCalls, HeapDoesNotGrowFromCallToCall) {
  if (HeapInUse() == 0) GTEST_SKIP() << "this allocator does not report its heap";
  const struct {
    const char* variables;
    const char* settings;
  } calls[] = {
      {"INSTALLDIR,\"C:\\Program Files\\Acme\\\",APP,Acme", "0,$APP$,0,$INSTALLDIR$\\a.exe,,,1,,3"},
      {"P,$P$$P$", "1,,1,,$P$,1,0,,3"},   // refused: does not settle
      {"A,1", "1,,1,,53"},                // refused: too few fields
      {"", "0,\"x\"\"\",1,,53,1,0,,3"},   // refused: quote
      {"N,Web", "0,$N$,1,,80,2,0,,0,1"},  // four advanced firewall commands
  };
  for (const auto& call : calls) {
    SCOPED_TRACE(call.settings);
    // Warm up: VariablesText takes its size and the allocator its caches.
    for (int i = 0; i < 50; ++i) CallPair(call.variables, call.settings);
    const std::size_t before = HeapInUse();
    for (int i = 0; i < 500; ++i) CallPair(call.variables, call.settings);
    EXPECT_EQ(HeapInUse(), before);
  }
}

}  // namespace
}  // namespace corvane
