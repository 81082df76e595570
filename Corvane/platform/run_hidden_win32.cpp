#include <windows.h>

#include <string>
#include <vector>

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

}  // namespace

ProcessExit RunHidden(const std::string& command_line) {
  const std::string program = SystemProgramPath(FirstToken(command_line));
  if (program.empty()) return {};

  // SW_HIDE alone is not honoured by every console host (a default terminal
  // application may show the window anyway); CREATE_NO_WINDOW gives a console
  // program no console window at all.
  STARTUPINFOA startup = {};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_HIDE;
  PROCESS_INFORMATION info = {};
  // CreateProcessA may write into its command line, so it gets a copy.
  std::vector<char> writable(command_line.begin(), command_line.end());
  writable.push_back('\0');
  if (!CreateProcessA(program.c_str(), writable.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW,
                      nullptr, nullptr, &startup, &info)) {
    return {};
  }
  const ProcessHandles handles(info);
  if (WaitForSingleObject(handles.process(), INFINITE) != WAIT_OBJECT_0) return {true, {}};
  DWORD exit_code = 0;
  if (!GetExitCodeProcess(handles.process(), &exit_code)) return {true, {}};
  return {true, exit_code};
}

}  // namespace corvane
