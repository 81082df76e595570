// A recording stand-in for netsh.exe: appends its own path, the exact command
// line it received and what it was told about its window and console to the
// file named by CORVANE_NETSH_LOG (or prints them), and changes no firewall.
// CORVANE_NETSH_EXIT sets its exit codes (see stand_in_exit.h);
// CORVANE_NETSH_SLEEP_MS makes it take a while before it writes anything, so a
// caller that does not wait for it is caught.
#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "stand_in_exit.h"

int main() {
  if (const char* sleep_ms = std::getenv("CORVANE_NETSH_SLEEP_MS")) Sleep(std::atoi(sleep_ms));
  char self[MAX_PATH + 1] = {};
  GetModuleFileNameA(nullptr, self, MAX_PATH);
  STARTUPINFOA startup = {};
  startup.cb = sizeof(startup);
  GetStartupInfoA(&startup);
  DWORD console_processes[8] = {};
  const DWORD consoles = GetConsoleProcessList(console_processes, 8);

  const char* log_path = std::getenv("CORVANE_NETSH_LOG");
  const int exit_code = StandInExitCode(ReadLogText(log_path), "program=");
  std::FILE* log = log_path != nullptr ? std::fopen(log_path, "ab") : stdout;
  if (log == nullptr) return 90;
  std::fprintf(log, "program=%s\ncommand=%s\n", self, GetCommandLineA());
  std::fprintf(log, "startup=flags:0x%lx show:%u\nconsole processes=%lu\n",
               static_cast<unsigned long>(startup.dwFlags),
               static_cast<unsigned>(startup.wShowWindow), static_cast<unsigned long>(consoles));
  if (log != stdout) std::fclose(log);
  return exit_code;
}
