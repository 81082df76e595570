#pragma once

// Systems for the executing call that tests and benchmarks share: one that
// does nothing, and one whose every start throws.

#include <new>
#include <string>
#include <vector>

#include "system_calls.h"

namespace corvane::test {

// Starts nothing: every command "exits" 0 at once, and every profile is
// active. For calls whose commands are not what is looked at.
class NoSystem final : public SystemCalls {
 public:
  ProcessExit Start(const std::string& /*command_line*/) override { return {true, 0u}; }
  ActiveProfilesReading ActiveProfiles() override { return {kAllProfiles}; }
};

// Every start throws as if memory had run out, and every profile is active:
// the executing call's internal failure. Keeps the call's report.
class ThrowingSystem final : public SystemCalls {
 public:
  ProcessExit Start(const std::string& /*command_line*/) override { throw std::bad_alloc(); }
  ActiveProfilesReading ActiveProfiles() override { return {kAllProfiles}; }
  void Publish(const CallReport& report) noexcept override {
    try {
      report_ = report.Lines();
    } catch (...) {
      report_.clear();
    }
  }
  const std::vector<std::string>& Report() const { return report_; }

 private:
  std::vector<std::string> report_;
};

}  // namespace corvane::test
