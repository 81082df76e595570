#include <cstdint>
#include <type_traits>

#include "corvane_plugin.h"
#include "kept_report.h"
#include "lists/text_encoding.h"
#include "real_system.h"
#include "run_time_execute.h"

extern "C" std::uint32_t CORVANE_STDCALL
RunTimeExecute(std::uint32_t /*reserved*/, const char* variables, const char* rule_parameters,
               CorvaneProgressProc progress, std::uint32_t* status, char* result_buffer) {
  corvane::RealSystem system(corvane::TextEncoding::kAnsi);
  return corvane::RunTimeExecuteWith(system, corvane::TextEncoding::kAnsi, variables,
                                     rule_parameters, progress, status, result_buffer);
}

extern "C" std::uint32_t CORVANE_STDCALL
RunTimeExecuteUtf8(std::uint32_t /*reserved*/, const char* variables, const char* rule_parameters,
                   CorvaneProgressProc progress, std::uint32_t* status, char* result_buffer) {
  corvane::RealSystem system(corvane::TextEncoding::kUtf8);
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
