#include "run_plugin.h"

#include <vector>

#include "lists/comma_text.h"
#include "report/call_report.h"
#include "settings/firewall_settings.h"

namespace corvane::host {
namespace {

// The callback has no context argument, so it writes to the output of the
// one call under way.
std::FILE* progress_out = nullptr;

std::int32_t CORVANE_STDCALL ReportProgress(std::int32_t value, const char* caption) {
  if (progress_out != nullptr) {
    std::fprintf(progress_out, "Progress %d \"%s\"\n", static_cast<int>(value),
                 caption != nullptr ? caption : "(null caption)");
    std::fflush(progress_out);
  }
  return 0;
}

}  // namespace

int RunPlugin(RunTimeExecuteFn entry, const std::string& settings, const std::string& variables,
              std::FILE* out) {
  progress_out = out;
  std::uint32_t status = 0xFFFFFFFF;
  const std::uint32_t length =
      entry(0, variables.c_str(), settings.c_str(), &ReportProgress, &status, nullptr);
  std::vector<char> buffer(static_cast<std::size_t>(length) + 1, '\0');
  entry(0, variables.c_str(), settings.c_str(), &ReportProgress, &status, buffer.data());
  progress_out = nullptr;

  // The tenth field's code is ASCII between commas, which no ANSI
  // double-byte character's bytes are, so either encoding reads it.
  const StringList fields = ReadCommaText(settings.c_str(), TextEncoding::kAnsi);
  const bool through_api = fields.size() >= kRequiredFieldCount && UsesFirewallApi(fields);
  std::fprintf(
      out, "Status %u: %s\n", static_cast<unsigned>(status),
      std::string(CallStatusMeaning(static_cast<CallStatus>(status), through_api)).c_str());
  std::fprintf(out, "Variables handed back (%u bytes): %s\n", static_cast<unsigned>(length),
               buffer.data());
  std::fflush(out);
  return IsKnownStatus(status) ? static_cast<int>(status)
                               : static_cast<int>(CallStatus::kInternalFailure);
}

}  // namespace corvane::host
