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

inline const std::string kProgress0 = "progress 0 Configure Firewall";
inline const std::string kProgress100 = "progress 100 Configure Firewall";

// Executing calls in one encoding, each test starting from an empty
// handed-back text, as after load: the ANSI and UTF-8 calls' tests share it.
class EngineCallTest : public testing::Test {
 protected:
  explicit EngineCallTest(TextEncoding encoding) : encoding_(encoding) {}

  void SetUp() override {
    Call("", "");
    recorder_.Clear();
  }

  // The engine's two calls; returns the copied-out text.
  std::string Call(const char* variables, const char* settings) {
    return Call(variables, settings, recorder_);
  }
  std::string Call(const std::string& variables, const std::string& settings) {
    return Call(variables.c_str(), settings.c_str());
  }
  std::string Call(const char* variables, const char* settings, SystemCalls& system) {
    return CallAndCopyOut(system, encoding_, variables, settings, status_, length_);
  }

  const TextEncoding encoding_;
  CallRecorder recorder_;
  std::uint32_t status_ = 0;
  std::uint32_t length_ = 0;
};

}  // namespace corvane::test
