#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "lists/text_encoding.h"
#include "platform/system_error.h"

namespace corvane {

// The first bytes of a command's output that are kept for the report.
inline constexpr std::size_t kKeptOutputBytes = 4096;

// What a command wrote to its standard output and error, together, as
// written: the first kKeptOutputBytes bytes, and how many more there were.
struct CapturedOutput {
  std::array<char, kKeptOutputBytes> kept{};
  std::size_t kept_size = 0;
  std::uint64_t more_bytes = 0;

  // Keeps what still fits and counts the rest.
  void Add(const char* bytes, std::size_t size) noexcept;
};

// How a started command ended.
struct ProcessExit {
  bool started = false;
  // The exit code, or nothing when it could not be read (the wait failed, or
  // the process was ended by a signal in the POSIX stand-in).
  std::optional<std::uint32_t> exit_code;

  // Why the process did not start, or why its exit code could not be read.
  FailedCall failure{};
  // The step that kept the output from being captured; the command then ran
  // as it would without capture. Null call: captured.
  FailedCall capture_failure{};
  // From just before the process was created to the end of the wait.
  std::uint32_t elapsed_ms = 0;
  CapturedOutput output{};
};

// Runs the command line without any window and waits, with no time-out,
// until the process has ended, collecting its output on the way.
//
// The command is in the call's encoding. An ANSI command starts as it is
// (CreateProcessA); a UTF-8 one is converted to UTF-16 and starts through
// CreateProcessW, so that the program receives exactly its characters
// whatever the ANSI code page holds; one that is not UTF-8 does not start
// (error 1113, ERROR_NO_UNICODE_TRANSLATION). The POSIX stand-in passes the bytes as they
// are in both cases.
//
// The program is the command's first token, taken only from the Windows
// system directory, never through the search order (which starts in the
// setup's own folder, where a planted copy would run with the installer's
// rights). The POSIX stand-in looks it up on PATH instead, so tests can put a
// recording copy there.
//
// Standard output and error go to one pipe that is read while the process
// runs, so that a chatty command never stalls on a full pipe; standard input
// is the null device. Only those handles reach the process. When the pipe
// cannot be set up, the command runs as it would without one and
// `capture_failure` says why.
//
// Returns at once, with `started` false, when the process could not be
// started. Collecting the output allocates nothing, so that it cannot change
// the outcome.
ProcessExit RunHidden(const std::string& command_line, TextEncoding encoding);

}  // namespace corvane
