#pragma once

#include <cstdio>
#include <string>

#include "log_redirect.h"

namespace corvane::host {

// Collects the report of one call: CORVANE_LOG names a file of the tool's
// own while it lives. A log that the user named still gets the report,
// appended with the same limits that the plug-in keeps.
class ReportCapture {
 public:
  // The report's bytes as the plug-in wrote them; ends the capture.
  std::string Finish();

 private:
  LogRedirect redirect_;
  bool finished_ = false;
};

// Prints the report's lines, each ending in a line feed.
void PrintReport(const std::string& report, std::FILE* out);

}  // namespace corvane::host
