#include "report_capture.h"

#include "platform/report_sink.h"

namespace corvane::host {

std::string ReportCapture::Finish() {
  if (finished_ || !redirect_.Redirected()) return {};
  finished_ = true;
  const std::string report = redirect_.TakeFile();
  redirect_.Restore();
  if (redirect_.WasSet() && !report.empty()) AppendToReportLog(report);
  return report;
}

void PrintReport(const std::string& report, std::FILE* out) {
  std::size_t from = 0;
  while (from < report.size()) {
    std::size_t end = report.find('\n', from);
    if (end == std::string::npos) end = report.size();
    std::size_t line_end = end;
    if (line_end > from && report[line_end - 1] == '\r') --line_end;
    std::fprintf(out, "%s\n", report.substr(from, line_end - from).c_str());
    from = end + 1;
  }
  std::fflush(out);
}

}  // namespace corvane::host
