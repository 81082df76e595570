#pragma once

#include <cstdint>
#include <type_traits>

#include "corvane_plugin.h"
#include "platform/active_profiles.h"
#include "platform/report_sink.h"
#include "platform/run_hidden.h"
#include "platform/utc_time.h"
#include "report/call_report.h"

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
  virtual ActiveProfilesReading ActiveProfiles() = 0;
  // When the call began, for its report.
  virtual UtcTime CallTime() noexcept { return {}; }
  // Where the call's report goes; nowhere unless a system says so.
  virtual void Publish(const CallReport& /*report*/) noexcept {}

 protected:
  ~SystemCalls() = default;
};

class RealSystem final : public SystemCalls {
 public:
  ProcessExit Start(const std::string& command_line) override { return RunHidden(command_line); }
  ActiveProfilesReading ActiveProfiles() override { return ReadActiveProfiles(); }
  UtcTime CallTime() noexcept override { return CurrentUtcTime(); }
  void Publish(const CallReport& report) noexcept override { PublishReport(report.Lines()); }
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
// engine's own variables. Beside all that, the call's report (see
// CallReport) goes to system.Publish, after progress 100; nothing in it
// changes what the engine sees.
//
// Copy-out call: copies VariablesText and its zero byte into result_buffer,
// which must hold the returned length plus one; returns 0; touches nothing
// else.
std::uint32_t RunTimeExecuteWith(SystemCalls& system, const char* variables, const char* settings,
                                 ProgressProc progress, std::uint32_t* status,
                                 char* result_buffer) noexcept;

}  // namespace corvane
