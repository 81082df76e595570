#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "platform/output_pipe_win32.h"
#include "platform/run_hidden.h"
#include "platform/unique_handle_win32.h"

namespace corvane {

// RunHidden's two halves, for the tests that drive one of them alone.

// A started command, and when its start began.
struct HiddenProcess {
  UniqueHandle process;
  UniqueHandle thread;
  DWORD started_at = 0;
};

// Starts the command hidden, its program from the system directory: an ANSI
// command through CreateProcessA, a UTF-8 one converted to UTF-16 through
// CreateProcessW (a command that is not UTF-8 does not start, the conversion
// named as the failed step). With a
// prepared `pipe` its output is captured; when the captured start fails the
// pipe is dropped, `exit.capture_failure` says why, and the command starts
// as it would without capture, as it does when `pipe` is empty. False, with
// `exit.failure`, when it did not start at all.
bool StartHidden(const std::string& command_line, TextEncoding encoding,
                 std::optional<OutputPipe>& pipe, HiddenProcess& process, ProcessExit& exit);

// Waits, with no time-out, until the process has ended, reading the pipe (if
// any) on the way and once more at the end; then reads the exit code.
void WaitAndCollect(const HiddenProcess& process, OutputPipe* pipe, ProcessExit& exit) noexcept;

}  // namespace corvane
