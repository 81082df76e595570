#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <optional>
#include <string>

#include "platform/report_sink.h"
#include "report_capture.h"

namespace corvane::host {
namespace {

std::optional<std::string> ReadVariable() {
  const char* value = std::getenv(kReportLogVariable);
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

std::string ReadAndDelete(const std::string& path) {
  std::string bytes;
  if (std::FILE* in = std::fopen(path.c_str(), "rb")) {
    char chunk[4096];
    for (std::size_t got; (got = std::fread(chunk, 1, sizeof(chunk), in)) > 0;) {
      bytes.append(chunk, got);
    }
    std::fclose(in);
  }
  unlink(path.c_str());
  return bytes;
}

}  // namespace

struct ReportCapture::Saved {
  std::optional<std::string> user_log;
  std::string own_log;
  bool finished = false;
};

ReportCapture::ReportCapture() : saved_(new Saved) {
  saved_->user_log = ReadVariable();
  const char* folder = std::getenv("TMPDIR");
  std::string pattern = std::string(folder != nullptr && folder[0] == '/' ? folder : "/tmp") +
                        "/corvane-report-XXXXXX";
  const int file = mkstemp(pattern.data());
  if (file >= 0) {
    close(file);
    saved_->own_log = pattern;
    setenv(kReportLogVariable, pattern.c_str(), 1);
  }
}

ReportCapture::~ReportCapture() {
  Finish();
  delete saved_;
}

std::string ReportCapture::Finish() {
  if (saved_->finished) return {};
  saved_->finished = true;
  if (saved_->own_log.empty()) return {};
  const std::string report = ReadAndDelete(saved_->own_log);
  if (saved_->user_log) {
    setenv(kReportLogVariable, saved_->user_log->c_str(), 1);
  } else {
    unsetenv(kReportLogVariable);
  }
  if (saved_->user_log && !report.empty()) AppendToReportLog(report);
  return report;
}

}  // namespace corvane::host
