#pragma once

#include <string>
#include <vector>

// Runs a program with arguments and collects what it printed (standard
// output and error together) and its exit code.
struct CapturedRun {
  int exit_code = -1;
  std::string output;
};

CapturedRun RunAndCapture(const std::string& program, const std::vector<std::string>& arguments);

// The corvane-host program under test.
std::string HostToolPath();

// A shared library that loads but has no RunTimeExecute.
extern const char kLibraryWithoutEntry[];

// Puts the recording netsh.exe where the plug-in will start it and points its
// log at `log_path`.
void InstallStandIn(const std::string& log_path);

// The recording netsh.exe's exit codes, as CORVANE_NETSH_EXIT takes them.
void SetStandInExitCodes(const std::string& codes);
