#include "recording_netsh.h"

#include <cstdio>
#include <utility>

#include "test_support.h"

namespace corvane::test {

ScopedEnvironmentVariable::ScopedEnvironmentVariable(std::string name,
                                                     const std::optional<std::string>& value)
    : name_(std::move(name)), previous_(EnvironmentVariable(name_)) {
  Set(value);
}

ScopedEnvironmentVariable::~ScopedEnvironmentVariable() { Set(previous_); }

std::string RecordingNetsh::Log() const { return ReadWholeFile(log_path_); }

void RecordingNetsh::ClearLog() const { std::remove(log_path_.c_str()); }

RecordingNetsh::~RecordingNetsh() { ClearLog(); }

}  // namespace corvane::test
