#include <windows.h>

#include <string>
#include <vector>

#include "platform/output_pipe_win32.h"
#include "platform/run_hidden.h"

namespace corvane {
namespace {

// Closes the process handle, then the thread handle, on every path.
class ProcessHandles {
 public:
  explicit ProcessHandles(const PROCESS_INFORMATION& info) : info_(info) {}
  ProcessHandles(const ProcessHandles&) = delete;
  ProcessHandles& operator=(const ProcessHandles&) = delete;
  ~ProcessHandles() {
    CloseHandle(info_.hProcess);
    CloseHandle(info_.hThread);
  }
  HANDLE process() const { return info_.hProcess; }

 private:
  PROCESS_INFORMATION info_;
};

// The program's name: the composer writes "netsh.exe" unquoted as the first
// token of every command, so the text up to the first blank is all of it.
std::string FirstToken(const std::string& command_line) {
  return command_line.substr(0, command_line.find(' '));
}

// The full path of the program in the system directory, or empty.
std::string SystemProgramPath(const std::string& program) {
  char directory[MAX_PATH + 1] = {};
  const UINT length = GetSystemDirectoryA(directory, MAX_PATH);
  if (length == 0 || length > MAX_PATH || program.empty()) return {};
  return std::string(directory, length) + "\\" + program;
}

// CreateProcessA may write into its command line, so each start gets a
// fresh copy.
std::vector<char> WritableCopy(const std::string& command_line) {
  std::vector<char> writable(command_line.begin(), command_line.end());
  writable.push_back('\0');
  return writable;
}

void Fail(ProcessExit& exit, const char* call) noexcept {
  exit.failure = {call, GetLastError()};
  DescribeError(exit.failure.code, exit.failure_message);
}

}  // namespace

ProcessExit RunHidden(const std::string& command_line) {
  ProcessExit exit;
  const std::string program = SystemProgramPath(FirstToken(command_line));
  if (program.empty()) {
    Fail(exit, "GetSystemDirectoryA");
    return exit;
  }

  // SW_HIDE alone is not honoured by every console host (a default terminal
  // application may show the window anyway); CREATE_NO_WINDOW gives a console
  // program no console window at all.
  STARTUPINFOA startup = {};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_HIDE;
  PROCESS_INFORMATION info = {};
  OutputPipe pipe;
  DWORD started_at = GetTickCount();
  bool captured = false;
  if (pipe.Prepare(exit.capture_failure)) {
    std::vector<char> writable = WritableCopy(command_line);
    started_at = GetTickCount();
    captured = pipe.Start(program.c_str(), writable.data(), CREATE_NO_WINDOW, startup, info,
                          exit.capture_failure);
  }
  if (!captured) {
    // Started exactly as it would be without the report.
    std::vector<char> writable = WritableCopy(command_line);
    started_at = GetTickCount();
    if (!CreateProcessA(program.c_str(), writable.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW,
                        nullptr, nullptr, &startup, &info)) {
      Fail(exit, "CreateProcessA");
      return exit;
    }
  }
  exit.started = true;
  const ProcessHandles handles(info);
  const DWORD wait = captured ? pipe.WaitReading(handles.process(), exit.output)
                              : WaitForSingleObject(handles.process(), INFINITE);
  if (wait != WAIT_OBJECT_0) {
    // WAIT_FAILED sets the last error; anything else leaves it as it was.
    if (wait == WAIT_FAILED) {
      Fail(exit, "WaitForSingleObject");
    } else {
      exit.failure = {"WaitForSingleObject", wait};
      DescribeError(exit.failure.code, exit.failure_message);
    }
    exit.elapsed_ms = GetTickCount() - started_at;
    return exit;
  }
  exit.elapsed_ms = GetTickCount() - started_at;
  DWORD exit_code = 0;
  if (!GetExitCodeProcess(handles.process(), &exit_code)) {
    Fail(exit, "GetExitCodeProcess");
    return exit;
  }
  exit.exit_code = exit_code;
  return exit;
}

}  // namespace corvane
