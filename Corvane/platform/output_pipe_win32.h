#pragma once

#include <windows.h>

#include "platform/attribute_list_win32.h"
#include "platform/process_start_win32.h"
#include "platform/run_hidden.h"
#include "platform/unique_handle_win32.h"

namespace corvane {

// One start with its output captured: a pipe for standard output and error,
// the null device for standard input, and a handle list that lets exactly
// those two handles reach the child. Without the list's functions the
// command starts uncaptured. It stays where it was made: the list points
// into it.
class OutputPipe {
 public:
  OutputPipe() noexcept = default;
  OutputPipe(const OutputPipe&) = delete;
  OutputPipe& operator=(const OutputPipe&) = delete;

  // Creates the pipe, opens the null device and builds the handle list. On
  // failure says which step failed; the pipe is then of no use, and what it
  // holds closes when it goes.
  bool Prepare(FailedCall& failure) noexcept;

  // CreateProcessA (or CreateProcessW) with the prepared handles; the
  // child's ends are closed here whether or not it started.
  bool Start(const char* program, char* command_line, DWORD creation_flags,
             const STARTUPINFOA& startup, PROCESS_INFORMATION& info, FailedCall& failure) noexcept;
  bool Start(const wchar_t* program, wchar_t* command_line, DWORD creation_flags,
             const STARTUPINFOW& startup, PROCESS_INFORMATION& info, FailedCall& failure) noexcept;

  // What one look at the pipe found.
  enum class Look { kGotSome, kNothingYet, kEnded };

  // Reads only what PeekNamedPipe says is there, at most `limit` bytes, so
  // it never blocks. The pipe has ended, and is closed, when every writer is
  // gone (ERROR_BROKEN_PIPE) or it cannot be read.
  Look ReadAvailable(CapturedOutput& output, DWORD limit) noexcept;
  bool Ended() const noexcept { return !read_end_; }

 private:
  template <typename Form>
  bool StartAs(const typename Form::Char* program, typename Form::Char* command_line,
               DWORD creation_flags, const typename Form::StartupInfo& startup,
               PROCESS_INFORMATION& info, FailedCall& failure) noexcept;

  UniqueHandle read_end_;
  UniqueHandle write_end_;
  UniqueHandle null_input_;
  AttributeList attributes_;
  HANDLE inherited_[2] = {};
};

}  // namespace corvane
