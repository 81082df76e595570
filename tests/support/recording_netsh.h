#pragma once

// The recording netsh.exe as every test program sets it up: put where the
// plug-in starts it, its log in a file of the test's own, and the
// environment that steers it, all put back as it was when the fixture ends.

#include <optional>
#include <string>

namespace corvane::test {

// An environment variable set for as long as this lives; then it has its
// old value again, or is unset if it was.
class ScopedEnvironmentVariable {
 public:
  ScopedEnvironmentVariable(std::string name, const std::optional<std::string>& value);
  ~ScopedEnvironmentVariable();
  ScopedEnvironmentVariable(const ScopedEnvironmentVariable&) = delete;
  ScopedEnvironmentVariable& operator=(const ScopedEnvironmentVariable&) = delete;

  void Set(const std::optional<std::string>& value);  // nothing: unset

 private:
  std::string name_;
  std::optional<std::string> previous_;
};

// The variable's value, or nothing when it is not set.
std::optional<std::string> EnvironmentVariable(const std::string& name);

// The recording netsh.exe for one test: installed (over the system
// directory's netsh.exe under Wine; first on PATH natively), logging to a
// fresh file named for `name` and this process, with no exit codes and no
// pause unless the test sets them. The log file goes when the fixture does.
class RecordingNetsh {
 public:
  explicit RecordingNetsh(const std::string& name);
  ~RecordingNetsh();
  RecordingNetsh(const RecordingNetsh&) = delete;
  RecordingNetsh& operator=(const RecordingNetsh&) = delete;

  bool Installed() const { return installed_; }
  const std::string& LogPath() const { return log_path_; }
  std::string Log() const;  // what it has logged so far
  void ClearLog() const;

  // One exit code per start, the last for every later start ("0,1").
  void SetExitCodes(const std::string& codes) { exit_codes_.Set(codes); }
  // A pause before it logs, so that a call that does not wait shows it.
  void SetPauseMs(int milliseconds) { pause_.Set(std::to_string(milliseconds)); }
  // What it writes to its standard output, then to its standard error,
  // byte for byte, after it has logged.
  void SetOutput(const std::string& standard_output, const std::string& standard_error);
  // A handle value of the caller's that it tries to signal as an event of
  // its own, logging "probe=signalled" or "probe=no such handle": the
  // caller's event is set only if the handle was inherited.
  void SetProbeHandle(const std::string& value) { probe_.Set(value); }
  // Natively: also log what its standard input is ("input=/dev/null").
  void ReportStandardInput() { report_input_.Set("1"); }
  // Under Wine: after writing its output it closes its standard output and
  // error, sets the event "<name>-closed" and stays until the event
  // "<name>-go" is set (a minute at most).
  void SetCloseOutputEarly(const std::string& name) { close_output_.Set(name); }

  // Where the stand-in program itself is, as the build placed it.
  static std::string ProgramPath();

 private:
  std::string log_path_;
  ScopedEnvironmentVariable log_;
  ScopedEnvironmentVariable exit_codes_;
  ScopedEnvironmentVariable pause_;
  ScopedEnvironmentVariable standard_output_{"CORVANE_NETSH_STDOUT", std::nullopt};
  ScopedEnvironmentVariable standard_error_{"CORVANE_NETSH_STDERR", std::nullopt};
  ScopedEnvironmentVariable probe_{"CORVANE_NETSH_PROBE_HANDLE", std::nullopt};
  ScopedEnvironmentVariable report_input_{"CORVANE_NETSH_REPORT_INPUT", std::nullopt};
  ScopedEnvironmentVariable close_output_{"CORVANE_NETSH_CLOSE_OUTPUT", std::nullopt};
  std::optional<ScopedEnvironmentVariable> search_path_;  // natively: PATH
  bool installed_ = false;
};

}  // namespace corvane::test
