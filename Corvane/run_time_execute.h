#pragma once

#include <cstdint>
#include <type_traits>

#include "corvane_plugin.h"
#include "platform/active_profiles.h"
#include "platform/run_hidden.h"

namespace corvane {

// The plug-in interface's C++ side: the status codes as one type, and the
// callback and export types.
enum class CallStatus : std::uint32_t {
  kDone = CORVANE_STATUS_DONE,
  kSettingsRefused = CORVANE_STATUS_SETTINGS_REFUSED,
  kShellNotStarted = CORVANE_STATUS_SHELL_NOT_STARTED,
  kInternalFailure = CORVANE_STATUS_INTERNAL_FAILURE,
  kChangeFailed = CORVANE_STATUS_CHANGE_FAILED,
};

using ProgressProc = CorvaneProgressProc;
using RunTimeExecuteFn = decltype(&::RunTimeExecute);
static_assert(std::is_same_v<RunTimeExecuteFn, CorvaneRunTimeExecuteFn>,
              "the C header spells the export's type as the export has it");

inline constexpr const char kProgressCaption[] = "Configure Firewall";

// What the executing call asks of the system: RealSystem in the DLL;
// recorders in tests and fuzzers, which keep what they record in themselves.
class SystemCalls {
 public:
  // As RunHidden: runs the command hidden and waits for its end.
  virtual ProcessExit Start(const std::string& command_line) = 0;
  // As ReadActiveProfiles.
  virtual std::optional<std::uint32_t> ActiveProfiles() = 0;

 protected:
  ~SystemCalls() = default;
};

class RealSystem final : public SystemCalls {
 public:
  ProcessExit Start(const std::string& command_line) override { return RunHidden(command_line); }
  std::optional<std::uint32_t> ActiveProfiles() override { return ReadActiveProfiles(); }
};

// The whole of RunTimeExecute, with the system calls as a parameter.
//
// Executing call (result_buffer is null): progress 0; read the variables and
// the settings; compose and check every command; read the active profiles if
// an add needs them; run the commands in order, each to its end, stopping at
// the first that cannot be started or at the first add that fails; progress
// 100; store the status; keep the variables list, re-written, as
// VariablesText and return its length. Every path, refusals and internal
// failures included, reports both progress values and hands back the
// engine's own variables.
//
// Copy-out call: copies VariablesText and its zero byte into result_buffer,
// which must hold the returned length plus one; returns 0; touches nothing
// else.
std::uint32_t RunTimeExecuteWith(SystemCalls& system, const char* variables, const char* settings,
                                 ProgressProc progress, std::uint32_t* status,
                                 char* result_buffer) noexcept;

}  // namespace corvane
