#pragma once

#include <string>

namespace corvane {

// Runs the command line without a window and waits, with no time-out, until
// the process has ended. Its exit code and output are not read: a delete of
// an exception that does not exist must not fail an uninstall.
//
// The program is the command's first token, taken only from the Windows
// system directory, never through the search order (which starts in the
// setup's own folder, where a planted copy would run with the installer's
// rights). The POSIX stand-in looks it up on PATH instead, so tests can put a
// recording copy there.
//
// Returns false, at once, when the process could not be started.
bool RunHidden(const std::string& command_line);

// How the executing call starts the command: RunHidden in the product, a
// recorder in tests and fuzzers.
using ProcessStarter = bool (*)(const std::string& command_line);

}  // namespace corvane
