#pragma once

#include <string>

#include "process_run.h"

namespace corvane::test {

// RunAndCapture with the command line exactly as given, for programs that
// read their own command line (an NSIS installer's /D= takes the rest of the
// line unquoted).
CapturedRun RunCommandLineAndCapture(const std::string& program, std::string command_line);

// The same through CreateProcessW, the program and its command line in
// UTF-16, as a Unicode program starts another.
CapturedRun RunWideCommandLineAndCapture(const std::wstring& program, std::wstring command_line);

}  // namespace corvane::test
