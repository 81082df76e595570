#include "process_run_win32.h"

#include <windows.h>

#include "command_line_quote.h"

namespace corvane::test {

namespace {

// Starts through `start` (CreateProcessA or CreateProcessW with its
// STARTUPINFO form) with the output on a pipe, reads it to its end and
// waits: the narrow and the wide start differ in nothing else.
template <typename StartupInfo, typename Start>
CapturedRun StartAndCapture(Start start) {
  SECURITY_ATTRIBUTES inherit = {sizeof(inherit), nullptr, TRUE};
  HANDLE read_end = nullptr;
  HANDLE write_end = nullptr;
  if (!CreatePipe(&read_end, &write_end, &inherit, 0)) return {};
  SetHandleInformation(read_end, HANDLE_FLAG_INHERIT, 0);

  StartupInfo startup = {};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = write_end;
  startup.hStdError = write_end;
  PROCESS_INFORMATION info = {};
  const BOOL started = start(startup, info);
  CloseHandle(write_end);
  CapturedRun run;
  if (!started) {
    CloseHandle(read_end);
    return run;
  }
  char chunk[4096];
  DWORD got = 0;
  while (ReadFile(read_end, chunk, sizeof(chunk), &got, nullptr) && got > 0) {
    run.output.append(chunk, got);
  }
  CloseHandle(read_end);
  WaitForSingleObject(info.hProcess, INFINITE);
  DWORD exit_code = 0;
  GetExitCodeProcess(info.hProcess, &exit_code);
  CloseHandle(info.hProcess);
  CloseHandle(info.hThread);
  run.exit_code = static_cast<int>(exit_code);
  // Text-mode output on Windows ends lines with CR LF.
  std::string plain;
  for (const char character : run.output) {
    if (character != '\r') plain += character;
  }
  run.output = plain;
  return run;
}

}  // namespace

CapturedRun RunAndCapture(const std::string& program, const std::vector<std::string>& arguments) {
  std::string line = QuoteArgument(program);
  for (const std::string& argument : arguments) line += " " + QuoteArgument(argument);
  return RunCommandLineAndCapture(program, line);
}

CapturedRun RunCommandLineAndCapture(const std::string& program, std::string line) {
  return StartAndCapture<STARTUPINFOA>([&](STARTUPINFOA& startup, PROCESS_INFORMATION& info) {
    return CreateProcessA(program.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                          &startup, &info);
  });
}

CapturedRun RunWideCommandLineAndCapture(const std::wstring& program, std::wstring line) {
  return StartAndCapture<STARTUPINFOW>([&](STARTUPINFOW& startup, PROCESS_INFORMATION& info) {
    return CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                          &startup, &info);
  });
}

}  // namespace corvane::test
