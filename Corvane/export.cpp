#include <cstdint>
#include <string>
#include <type_traits>

#include "corvane_plugin.h"
#include "kept_report.h"
#include "platform/active_profiles.h"
#include "platform/report_sink.h"
#include "platform/run_hidden.h"
#include "platform/utc_time.h"
#include "report/call_report.h"
#include "run_time_execute.h"
#include "system_calls.h"
#include "text_encoding.h"

namespace {

// The operating system's own calls, for the DLL alone: tests and tools bring
// systems of their own. The encoding is the call's: it says how the command
// and the report's lines are handed to the system.
class RealSystem final : public corvane::SystemCalls {
 public:
  explicit RealSystem(corvane::TextEncoding encoding) : encoding_(encoding) {}

  corvane::ProcessExit Start(const std::string& command_line) override {
    return corvane::RunHidden(command_line, encoding_);
  }
  corvane::ActiveProfilesReading ActiveProfiles() override { return corvane::ReadActiveProfiles(); }
  corvane::UtcTime CallTime() noexcept override { return corvane::CurrentUtcTime(); }
  void Publish(const corvane::CallReport& report) noexcept override {
    corvane::PublishReport(report.Lines(), encoding_);
  }

 private:
  const corvane::TextEncoding encoding_;
};

}  // namespace

extern "C" std::uint32_t CORVANE_STDCALL
RunTimeExecute(std::uint32_t /*reserved*/, const char* variables, const char* rule_parameters,
               CorvaneProgressProc progress, std::uint32_t* status, char* result_buffer) {
  RealSystem system(corvane::TextEncoding::kAnsi);
  return corvane::RunTimeExecuteWith(system, corvane::TextEncoding::kAnsi, variables,
                                     rule_parameters, progress, status, result_buffer);
}

extern "C" std::uint32_t CORVANE_STDCALL
RunTimeExecuteUtf8(std::uint32_t /*reserved*/, const char* variables, const char* rule_parameters,
                   CorvaneProgressProc progress, std::uint32_t* status, char* result_buffer) {
  RealSystem system(corvane::TextEncoding::kUtf8);
  return corvane::RunTimeExecuteWith(system, corvane::TextEncoding::kUtf8, variables,
                                     rule_parameters, progress, status, result_buffer);
}
static_assert(std::is_same_v<decltype(&RunTimeExecuteUtf8), CorvaneRunTimeExecuteUtf8Fn>,
              "the C header spells the export's type as the export has it");

extern "C" std::uint32_t CORVANE_STDCALL CorvaneReport(char* buffer, std::uint32_t size) {
  return corvane::CopyKeptReport(buffer, size);
}
static_assert(std::is_same_v<decltype(&CorvaneReport), CorvaneReportFn>,
              "the C header spells the export's type as the export has it");
