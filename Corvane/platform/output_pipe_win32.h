#pragma once

#include <windows.h>

#include "platform/run_hidden.h"

namespace corvane {

// One start with its output captured: a pipe for standard output and error,
// the null device for standard input, and a handle list that lets exactly
// those two handles reach the child. The functions that build the list are
// newer than the oldest Windows the plug-in runs on, so they are looked up
// when needed; without them the command starts uncaptured.
class OutputPipe {
 public:
  OutputPipe() = default;
  OutputPipe(const OutputPipe&) = delete;
  OutputPipe& operator=(const OutputPipe&) = delete;
  ~OutputPipe();

  // Creates the pipe, opens the null device and builds the handle list. On
  // failure says which step failed and leaves nothing open.
  bool Prepare(FailedCall& failure) noexcept;

  // CreateProcessA with the prepared handles; the child's ends are closed
  // here whether or not it started. On failure leaves nothing open.
  bool Start(const char* program, char* command_line, DWORD creation_flags, STARTUPINFOA startup,
             PROCESS_INFORMATION& info, FailedCall& failure) noexcept;

  // Waits for the process to end, reading what the pipe holds as it goes
  // and once more at the end, then closes the pipe. Returns the wait's
  // result as WaitForSingleObject gives it.
  DWORD WaitReading(HANDLE process, CapturedOutput& output) noexcept;

 private:
  bool ReadAvailable(CapturedOutput& output, DWORD limit) noexcept;
  void CloseChildEnds() noexcept;
  void Close() noexcept;

  HANDLE read_end_ = nullptr;
  HANDLE write_end_ = nullptr;
  HANDLE null_input_ = nullptr;
  LPPROC_THREAD_ATTRIBUTE_LIST attributes_ = nullptr;
  HANDLE inherited_[2] = {};
};

}  // namespace corvane
