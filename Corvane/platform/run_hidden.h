#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace corvane {

// How a started command ended.
struct ProcessExit {
  bool started = false;
  // The exit code, or nothing when it could not be read (the wait failed, or
  // the process was ended by a signal in the POSIX stand-in).
  std::optional<std::uint32_t> exit_code;
};

// Runs the command line without any window and waits, with no time-out,
// until the process has ended. Output is not read.
//
// The program is the command's first token, taken only from the Windows
// system directory, never through the search order (which starts in the
// setup's own folder, where a planted copy would run with the installer's
// rights). The POSIX stand-in looks it up on PATH instead, so tests can put a
// recording copy there.
//
// Returns at once, with `started` false, when the process could not be
// started.
ProcessExit RunHidden(const std::string& command_line);

}  // namespace corvane
