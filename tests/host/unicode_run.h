#pragma once

#include <string>
#include <vector>

#include "process_run.h"

// Starts a program as a Unicode program does, with UTF-8 arguments: on
// Windows through CreateProcessW, the whole command line in UTF-16; natively
// with the arguments' bytes as argv. The three bytes a lone surrogate's code
// point would have (ED A0 80 for U+D800) go to Windows as that lone UTF-16
// unit, so that a test can hand over what no UTF-8 text holds; natively they
// stay bytes, which are no UTF-8 either.
corvane::test::CapturedRun RunWithUnicodeArguments(const std::string& program,
                                                   const std::vector<std::string>& arguments);

// How the tool without --utf8 reads an argument given as UTF-8 above, when
// each of its characters is in the ANSI code page: on Windows in that code
// page (the tests' prefixes use 1252); natively the bytes as they are.
std::string AnsiArgumentOf(const std::string& utf8);

// What the recording netsh.exe got for each start, from its log, in a form
// that AsRecorded gives a command line too: natively its arguments, one a
// line; on Windows the command line itself, which it records from its wide
// form in UTF-8, whichever way it was started.
std::vector<std::string> RecordedCommands(const std::string& log);
std::vector<std::string> AsRecorded(const std::vector<std::string>& commands);
