#include <windows.h>

#include <vector>

#include "recording_netsh.h"
#include "windows_stand_in.h"

namespace corvane::test {

std::optional<std::string> EnvironmentVariable(const std::string& name) {
  SetLastError(ERROR_SUCCESS);
  const DWORD size = GetEnvironmentVariableA(name.c_str(), nullptr, 0);
  if (size == 0) {
    if (GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
    return std::string();
  }
  std::vector<char> value(size);
  const DWORD length = GetEnvironmentVariableA(name.c_str(), value.data(), size);
  return std::string(value.data(), length < size ? length : 0);
}

void ScopedEnvironmentVariable::Set(const std::optional<std::string>& value) {
  SetEnvironmentVariableA(name_.c_str(), value ? value->c_str() : nullptr);
}

std::string RecordingNetsh::ProgramPath() { return StandInPath(); }

// The plug-in starts netsh.exe from the system directory only.
RecordingNetsh::RecordingNetsh(const std::string& name)
    : log_path_(TempDirectory() + "\\corvane-" + name + "-" +
                std::to_string(GetCurrentProcessId()) + ".log"),
      log_("CORVANE_NETSH_LOG", log_path_),
      exit_codes_("CORVANE_NETSH_EXIT", std::nullopt),
      pause_("CORVANE_NETSH_SLEEP_MS", std::nullopt) {
  ClearLog();
  installed_ = InstallStandInAsSystemNetsh();
}

}  // namespace corvane::test
