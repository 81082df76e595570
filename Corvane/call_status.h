#pragma once

#include <cstdint>
#include <type_traits>

#include "corvane_plugin.h"

// The plug-in interface's C++ side, at the bottom so that every layer can
// name a status: the status codes as one type, and the callback and export
// types.
namespace corvane {

enum class CallStatus : std::uint32_t {
  kDone = CORVANE_STATUS_DONE,
  kSettingsRefused = CORVANE_STATUS_SETTINGS_REFUSED,
  kShellNotStarted = CORVANE_STATUS_SHELL_NOT_STARTED,
  kInternalFailure = CORVANE_STATUS_INTERNAL_FAILURE,
  kChangeFailed = CORVANE_STATUS_CHANGE_FAILED,
  kNoSuchRule = CORVANE_STATUS_NO_SUCH_RULE,
};

// Whether the plug-in stores this value: a host that reads a status word
// from a DLL of any version may find anything there.
constexpr bool IsKnownStatus(std::uint32_t status) {
  switch (static_cast<CallStatus>(status)) {
    case CallStatus::kDone:
    case CallStatus::kSettingsRefused:
    case CallStatus::kShellNotStarted:
    case CallStatus::kInternalFailure:
    case CallStatus::kChangeFailed:
    case CallStatus::kNoSuchRule: return true;
  }
  return false;
}

using ProgressProc = CorvaneProgressProc;
using RunTimeExecuteFn = decltype(&::RunTimeExecute);
static_assert(std::is_same_v<RunTimeExecuteFn, CorvaneRunTimeExecuteFn>,
              "the C header spells the export's type as the export has it");

}  // namespace corvane
