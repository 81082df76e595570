#pragma once

#include <cstdio>
#include <string>

namespace corvane::host {

// Collects the report of one call: points CORVANE_LOG at a file of the
// tool's own while it lives, then puts the variable back as it was (unset
// stays unset). A log that the user named still gets the report, appended
// with the same limits that the plug-in keeps.
class ReportCapture {
 public:
  ReportCapture();
  ~ReportCapture();
  ReportCapture(const ReportCapture&) = delete;
  ReportCapture& operator=(const ReportCapture&) = delete;

  // The report's bytes as the plug-in wrote them; ends the capture.
  std::string Finish();

 private:
  struct Saved;
  Saved* saved_;
};

// Prints the report's lines, each ending in a line feed.
void PrintReport(const std::string& report, std::FILE* out);

}  // namespace corvane::host
