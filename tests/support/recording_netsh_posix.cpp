#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "recording_netsh.h"

namespace corvane::test {

std::optional<std::string> EnvironmentVariable(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
}

void ScopedEnvironmentVariable::Set(const std::optional<std::string>& value) {
  if (value) {
    setenv(name_.c_str(), value->c_str(), 1);
  } else {
    unsetenv(name_.c_str());
  }
}

std::string RecordingNetsh::ProgramPath() {
  return std::string(CORVANE_STAND_IN_DIR) + "/netsh.exe";
}

// The POSIX process start looks the program up on PATH: the stand-in's
// folder goes first.
RecordingNetsh::RecordingNetsh(const std::string& name)
    : log_path_((std::filesystem::temp_directory_path() /
                 ("corvane-" + name + "-" + std::to_string(::getpid()) + ".log"))
                    .string()),
      log_("CORVANE_NETSH_LOG", log_path_),
      exit_codes_("CORVANE_NETSH_EXIT", std::nullopt),
      pause_("CORVANE_NETSH_SLEEP_MS", std::nullopt) {
  ClearLog();
  search_path_.emplace(
      "PATH", std::string(CORVANE_STAND_IN_DIR) + ":" + EnvironmentVariable("PATH").value_or(""));
  installed_ = std::filesystem::exists(ProgramPath());
}

}  // namespace corvane::test
