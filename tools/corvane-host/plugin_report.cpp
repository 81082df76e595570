#include "plugin_report.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace corvane::host {

void PrintPluginReport(CorvaneReportFn report, std::FILE* out) {
  if (report == nullptr) {
    std::fputs("corvane-host: this plug-in has no CorvaneReport export, so there is no report\n",
               out);
    std::fflush(out);
    return;
  }
  const std::uint32_t length = report(nullptr, 0);
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  const std::uint32_t again = report(text.data(), length + 1);
  text.resize(std::min(length, again));
  // Every line ends in CRLF, as in the log file.
  std::string_view rest = text;
  while (!rest.empty()) {
    std::size_t end = rest.find("\r\n");
    const std::size_t next = end == std::string_view::npos ? rest.size() : end + 2;
    if (end == std::string_view::npos) end = rest.size();
    std::fprintf(out, "%.*s\n", static_cast<int>(end), rest.data());
    rest.remove_prefix(next);
  }
  std::fflush(out);
}

}  // namespace corvane::host
