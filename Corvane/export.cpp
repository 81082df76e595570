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
// systems of their own.
class RealSystem final : public corvane::SystemCalls {
 public:
  corvane::ProcessExit Start(const std::string& command_line) override {
    return corvane::RunHidden(command_line, corvane::TextEncoding::kAnsi);
  }
  corvane::ActiveProfilesReading ActiveProfiles() override { return corvane::ReadActiveProfiles(); }
  corvane::UtcTime CallTime() noexcept override { return corvane::CurrentUtcTime(); }
  void Publish(const corvane::CallReport& report) noexcept override {
    corvane::PublishReport(report.Lines(), corvane::TextEncoding::kAnsi);
  }
};

}  // namespace

extern "C" std::uint32_t CORVANE_STDCALL
RunTimeExecute(std::uint32_t /*reserved*/, const char* variables, const char* rule_parameters,
               CorvaneProgressProc progress, std::uint32_t* status, char* result_buffer) {
  RealSystem system;
  return corvane::RunTimeExecuteWith(system, corvane::TextEncoding::kAnsi, variables,
                                     rule_parameters, progress, status, result_buffer);
}

extern "C" std::uint32_t CORVANE_STDCALL
RunTimeExecuteUtf8(std::uint32_t /*reserved*/, const char* variables, const char* rule_parameters,
                   CorvaneProgressProc progress, std::uint32_t* status, char* result_buffer) {
  RealSystem system;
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
