#include <windows.h>

#include <string>
#include <vector>

#include "run_hidden.h"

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

bool RunHidden(const std::string& command_line) {
  const std::string program = SystemProgramPath(FirstToken(command_line));
  if (program.empty()) return false;

  STARTUPINFOA startup = {};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_HIDE;
  PROCESS_INFORMATION info = {};
  // CreateProcessA may write into its command line, so it gets a copy.
  std::vector<char> writable(command_line.begin(), command_line.end());
  writable.push_back('\0');
  if (!CreateProcessA(program.c_str(), writable.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      nullptr, &startup, &info)) {
    return false;
  }
  const ProcessHandles handles(info);
  WaitForSingleObject(handles.process(), INFINITE);
  return true;
}

}  // namespace corvane
