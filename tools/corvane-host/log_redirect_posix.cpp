#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <optional>
#include <string>

#include "log_redirect.h"
#include "platform/report_sink.h"

namespace corvane::host {

struct LogRedirect::State {
  std::optional<std::string> previous;
  std::string own_file;
  bool restored = false;
};

LogRedirect::LogRedirect() : state_(std::make_unique<State>()) {
  if (const char* value = std::getenv(kReportLogVariable)) state_->previous = value;
  const char* folder = std::getenv("TMPDIR");
  std::string pattern = std::string(folder != nullptr && folder[0] == '/' ? folder : "/tmp") +
                        "/corvane-report-XXXXXX";
  const int file = mkstemp(pattern.data());
  if (file >= 0) {
    close(file);
    state_->own_file = pattern;
    setenv(kReportLogVariable, pattern.c_str(), 1);
  }
}

LogRedirect::~LogRedirect() {
  Restore();
  if (!state_->own_file.empty()) unlink(state_->own_file.c_str());
}

bool LogRedirect::Redirected() const { return !state_->own_file.empty(); }

bool LogRedirect::WasSet() const { return state_->previous.has_value(); }

std::string LogRedirect::TakeFile() {
  std::string bytes;
  if (std::FILE* in = std::fopen(state_->own_file.c_str(), "rb")) {
    char chunk[4096];
    for (std::size_t got; (got = std::fread(chunk, 1, sizeof(chunk), in)) > 0;) {
      bytes.append(chunk, got);
    }
    std::fclose(in);
  }
  unlink(state_->own_file.c_str());
  return bytes;
}

void LogRedirect::Restore() {
  if (!Redirected() || state_->restored) return;
  state_->restored = true;
  if (state_->previous) {
    setenv(kReportLogVariable, state_->previous->c_str(), 1);
  } else {
    unsetenv(kReportLogVariable);
  }
}

}  // namespace corvane::host
