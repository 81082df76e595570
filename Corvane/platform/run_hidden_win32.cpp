#include "platform/run_hidden_win32.h"

#include <vector>

#include "lists/utf16_text.h"
#include "platform/process_start_win32.h"
#include "platform/run_captured.h"
#include "platform/system_program_path.h"
#include "platform/wide_text_win32.h"

namespace corvane {
namespace {

// How long a wait lasts between looks at the pipe while nothing arrives.
constexpr DWORD kPollMilliseconds = 5;
// How much one look at the pipe takes while the process runs, so that a
// flood of output never keeps the wait from seeing the process end.
constexpr DWORD kMaxBytesPerLook = 1024 * 1024;
// SW_HIDE alone is not honoured by every console host (a default terminal
// application may show the window anyway); CREATE_NO_WINDOW gives a console
// program no console window at all.
constexpr DWORD kCreationFlags = CREATE_NO_WINDOW;

// A 64-bit process names the native system directory here, and its start
// reaches the native netsh.exe; a 32-bit one on 64-bit Windows names the same
// folder and reaches SysWOW64 through it, as it always has.
std::uint32_t ReadSystemDirectory(char* buffer, std::uint32_t size) {
  return GetSystemDirectoryA(buffer, size);
}

std::uint32_t ReadWideSystemDirectory(wchar_t* buffer, std::uint32_t size) {
  return GetSystemDirectoryW(buffer, size);
}

std::uint32_t LastError() { return GetLastError(); }

// The program's name: the composer writes "netsh.exe" unquoted as the first
// token of every command, so the text up to the first blank is all of it.
template <typename Char>
std::basic_string_view<Char> FirstToken(const std::basic_string<Char>& command_line) {
  return std::basic_string_view<Char>(command_line).substr(0, command_line.find(Char{' '}));
}

// CreateProcess may write into its command line, so each start gets a fresh
// copy.
template <typename Char>
std::vector<Char> WritableCopy(const std::basic_string<Char>& command_line) {
  std::vector<Char> writable(command_line.begin(), command_line.end());
  writable.push_back(Char{});
  return writable;
}

template <typename Form>
typename Form::StartupInfo HiddenWindow() {
  typename Form::StartupInfo startup = {};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_HIDE;
  return startup;
}

// The start itself, alike for both forms of the command line.
template <typename Form>
bool StartProgram(const BasicSystemProgram<typename Form::Char>& program,
                  const std::basic_string<typename Form::Char>& command_line,
                  std::optional<OutputPipe>& pipe, HiddenProcess& process, ProcessExit& exit) {
  if (program.failure.call != nullptr) {
    exit.failure = program.failure;
    return false;
  }
  typename Form::StartupInfo startup = HiddenWindow<Form>();
  PROCESS_INFORMATION info = {};
  std::vector<typename Form::Char> writable = WritableCopy(command_line);
  process.started_at = GetTickCount();
  if (pipe && !pipe->Start(program.path.c_str(), writable.data(), kCreationFlags, startup, info,
                           exit.capture_failure)) {
    pipe.reset();
    writable = WritableCopy(command_line);
  }
  // Without the pipe, started exactly as it would be without the report:
  // no handle of the caller's is passed on.
  if (!pipe &&
      !Form::Create(program.path.c_str(), writable.data(), FALSE, kCreationFlags, startup, info)) {
    exit.failure = {Form::kCall, GetLastError()};
    return false;
  }
  process.process.reset(info.hProcess);
  process.thread.reset(info.hThread);
  exit.started = true;
  return true;
}

// Reads the pipe while the process runs. A process whose output is still
// arriving is looked at again at once; one whose pipe has ended is simply
// waited for.
DWORD WaitReading(HANDLE process, OutputPipe& pipe, CapturedOutput& output) noexcept {
  for (;;) {
    const OutputPipe::Look look = pipe.ReadAvailable(output, kMaxBytesPerLook);
    const DWORD wait =
        WaitForSingleObject(process, look == OutputPipe::Look::kGotSome ? 0
                                     : look == OutputPipe::Look::kEnded ? INFINITE
                                                                        : kPollMilliseconds);
    if (wait == WAIT_TIMEOUT) continue;
    // Whatever it wrote last is in the pipe already. A process it started
    // may still hold the write end, so this takes only what is there now.
    if (wait == WAIT_OBJECT_0 && !pipe.Ended()) pipe.ReadAvailable(output, MAXDWORD);
    return wait;
  }
}

// WAIT_FAILED sets the last error; any other result is no error code at all.
FailedCall WaitFailure(DWORD wait) noexcept {
  if (wait == WAIT_FAILED) return {"WaitForSingleObject", GetLastError()};
  return {"WaitForSingleObject", wait, ErrorKind::kWaitResult};
}

}  // namespace

bool StartHidden(const std::string& command_line, TextEncoding encoding,
                 std::optional<OutputPipe>& pipe, HiddenProcess& process, ProcessExit& exit) {
  if (encoding == TextEncoding::kAnsi) {
    return StartProgram<AnsiStart>(
        SystemProgramPath(FirstToken(command_line), &ReadSystemDirectory, &LastError), command_line,
        pipe, process, exit);
  }
  // Strictly: a command that is not UTF-8 is not started at all, rather
  // than started with characters it never had. The error is the system's
  // own for such a text, so the report's line stays as it was.
  std::u16string units;
  if (!AppendWellFormedUtf8AsUtf16(units, command_line)) {
    exit.failure = {"AppendWellFormedUtf8AsUtf16", ERROR_NO_UNICODE_TRANSLATION};
    return false;
  }
  const std::wstring wide = AsWide(units);
  return StartProgram<WideStart>(
      SystemProgramPath(FirstToken(wide), &ReadWideSystemDirectory, &LastError), wide, pipe,
      process, exit);
}

void WaitAndCollect(const HiddenProcess& process, OutputPipe* pipe, ProcessExit& exit) noexcept {
  const DWORD wait = pipe != nullptr ? WaitReading(process.process.get(), *pipe, exit.output)
                                     : WaitForSingleObject(process.process.get(), INFINITE);
  const FailedCall failure = wait == WAIT_OBJECT_0 ? FailedCall{} : WaitFailure(wait);
  exit.elapsed_ms = GetTickCount() - process.started_at;
  if (failure.call != nullptr) {
    exit.failure = failure;
    return;
  }
  DWORD exit_code = 0;
  if (!GetExitCodeProcess(process.process.get(), &exit_code)) {
    exit.failure = {"GetExitCodeProcess", GetLastError()};
    return;
  }
  exit.exit_code = exit_code;
}

ProcessExit RunHidden(const std::string& command_line, TextEncoding encoding) {
  return RunCaptured<OutputPipe, HiddenProcess>(command_line, encoding);
}

}  // namespace corvane
