#pragma once

#include <cstdint>
#include <string_view>

#include "calling_convention.h"
#include "run_hidden.h"

namespace corvane {

// What the executing call stores in the engine's status word.
enum class CallStatus : std::uint32_t {
  kDone = 0,
  kSettingsRefused = 1,  // nothing was run
  kShellNotStarted = 2,  // netsh.exe could not be started
  kInternalFailure = 3,
};

// "done", "settings refused", ...; "unknown status" for other values.
std::string_view CallStatusMeaning(std::uint32_t status);

inline constexpr const char kProgressCaption[] = "Configure Firewall";

// The engine's progress callback: a value (0 or 100) and a caption.
using ProgressProc = std::int32_t(CORVANE_STDCALL*)(std::int32_t progress, const char* caption);

// The whole of RunTimeExecute, with the process start as a parameter.
//
// Executing call (result_buffer is null): progress 0; read the variables and
// the settings; compose and run the command; progress 100; store the status;
// keep the variables list, re-written, as VariablesText and return its length.
// Every path, refusals and internal failures included, reports both progress
// values and hands back the engine's own variables.
//
// Copy-out call: copies VariablesText and its zero byte into result_buffer,
// which must hold the returned length plus one; returns 0; touches nothing
// else.
std::uint32_t RunTimeExecuteWith(ProcessStarter start, const char* variables,
                                 const char* rule_parameters, ProgressProc progress,
                                 std::uint32_t* status, char* result_buffer) noexcept;

}  // namespace corvane

// The plug-in's only export, called by the setup engine.
extern "C" CORVANE_EXPORT std::uint32_t CORVANE_STDCALL
RunTimeExecute(std::uint32_t reserved, const char* variables, const char* rule_parameters,
               corvane::ProgressProc progress, std::uint32_t* status, char* result_buffer);
