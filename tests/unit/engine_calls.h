#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "run_time_execute.h"
#include "test_support.h"

namespace corvane::test {

// The engine's two calls, as a setup makes them: the executing one, then the
// copy-out into a buffer one longer than the length it said; returns the
// copied-out text and sets `status` and `length` as the first call left
// them.
inline std::string CallAndCopyOut(SystemCalls& system, TextEncoding encoding, const char* variables,
                                  const char* settings, std::uint32_t& status,
                                  std::uint32_t& length) {
  status = 0xDEADBEEF;
  length = RunTimeExecuteWith(system, encoding, variables, settings, CallRecorder::Progress(),
                              &status, nullptr);
  std::string buffer(length + 1, '\xAA');
  EXPECT_EQ(RunTimeExecuteWith(system, encoding, nullptr, nullptr, nullptr, nullptr, buffer.data()),
            0u);
  EXPECT_EQ(buffer.back(), '\0');
  buffer.pop_back();
  return buffer;
}

}  // namespace corvane::test
