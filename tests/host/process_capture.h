#pragma once

#include <string>
#include <vector>

#include "process_run.h"

using corvane::test::CapturedRun;
using corvane::test::RunAndCapture;

// The corvane-host program under test.
std::string HostToolPath();

// A shared library that loads but has no RunTimeExecute.
extern const char kLibraryWithoutEntry[];

// Puts the recording netsh.exe where the plug-in will start it and points its
// log at `log_path`.
void InstallStandIn(const std::string& log_path);

// The recording netsh.exe's exit codes, as CORVANE_NETSH_EXIT takes them.
void SetStandInExitCodes(const std::string& codes);
