#pragma once

#include <spawn.h>
#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>

#include "platform/run_hidden.h"
#include "platform/unique_fd_posix.h"

namespace corvane {

// RunHidden's two halves in the POSIX stand-in, for the tests that drive one
// of them alone.

// Adds what a captured start needs: standard input from /dev/null, standard
// output and error to `write_end`. The step that failed and the code it
// returned, or no call.
FailedCall AddCaptureActions(posix_spawn_file_actions_t& actions, int write_end) noexcept;

// The child's standard output and error, one pipe, as the Windows start has
// it, and the start's file actions. Both ends close on exec, so only the
// copies made for the child's descriptors 1 and 2 reach it.
class OutputCapture {
 public:
  OutputCapture() noexcept = default;
  OutputCapture(const OutputCapture&) = delete;
  OutputCapture& operator=(const OutputCapture&) = delete;
  ~OutputCapture();

  // On failure says which step failed; the capture is then of no use.
  bool Prepare(FailedCall& failure) noexcept;
  const posix_spawn_file_actions_t* Actions() const noexcept { return &actions_; }
  // After the start: the child holds its own copy.
  void CloseWriteEnd() noexcept { write_end_.reset(); }

  enum class Look { kGotSome, kNothingYet, kEnded };
  // Reads what the pipe holds now, at most `limit` bytes; closes the read
  // end when the pipe has ended.
  Look ReadAvailable(CapturedOutput& output, int limit) noexcept;
  bool Ended() const noexcept { return !read_end_; }
  // Waits at most `milliseconds` for something to read.
  void AwaitOutput(int milliseconds) const noexcept;

 private:
  UniqueFd read_end_;
  UniqueFd write_end_;
  posix_spawn_file_actions_t actions_{};
  bool have_actions_ = false;
};

// A started command, and when its start began.
struct HiddenProcess {
  pid_t pid = 0;
  std::uint64_t started_at = 0;
};

// Starts the command, looked up on PATH, never through a shell, its bytes
// as they are in either encoding. With a prepared `capture` its output is
// captured; without, it starts with the caller's descriptors. False, with
// `exit.failure`, when it did not start.
bool StartHidden(const std::string& command_line, TextEncoding encoding,
                 std::optional<OutputCapture>& capture, HiddenProcess& process, ProcessExit& exit);

// Waits until the process has ended, reading the capture (if any) on the way
// and once more after the end; then reads how it ended.
void WaitAndCollect(const HiddenProcess& process, OutputCapture* capture,
                    ProcessExit& exit) noexcept;

}  // namespace corvane
