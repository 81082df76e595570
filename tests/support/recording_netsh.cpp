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

namespace {

bool WriteWholeFile(const std::string& path, const std::string& bytes) {
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
  return std::fclose(out) == 0 && written;
}

}  // namespace

void RecordingNetsh::SetOutput(const std::string& standard_output,
                               const std::string& standard_error) {
  WriteWholeFile(log_path_ + ".out", standard_output);
  WriteWholeFile(log_path_ + ".err", standard_error);
  standard_output_.Set(log_path_ + ".out");
  standard_error_.Set(log_path_ + ".err");
}

RecordingNetsh::~RecordingNetsh() {
  ClearLog();
  std::remove((log_path_ + ".out").c_str());
  std::remove((log_path_ + ".err").c_str());
}

}  // namespace corvane::test
