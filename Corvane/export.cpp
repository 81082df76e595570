#include "corvane_plugin.h"
#include "run_time_execute.h"

extern "C" std::uint32_t CORVANE_STDCALL
RunTimeExecute(std::uint32_t /*reserved*/, const char* variables, const char* rule_parameters,
               CorvaneProgressProc progress, std::uint32_t* status, char* result_buffer) {
  corvane::RealSystem system;
  return corvane::RunTimeExecuteWith(system, variables, rule_parameters, progress, status,
                                     result_buffer);
}
