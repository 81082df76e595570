// A recording stand-in for netsh.exe: appends its own path and the exact
// command line it received to the file named by CORVANE_NETSH_LOG (or prints
// them), and changes no firewall. CORVANE_NETSH_EXIT sets its exit code.
#include <windows.h>

#include <cstdio>
#include <cstdlib>

int main() {
  char self[MAX_PATH + 1] = {};
  GetModuleFileNameA(nullptr, self, MAX_PATH);
  const char* log_path = std::getenv("CORVANE_NETSH_LOG");
  std::FILE* log = log_path != nullptr ? std::fopen(log_path, "ab") : stdout;
  if (log == nullptr) return 90;
  std::fprintf(log, "program=%s\ncommand=%s\n", self, GetCommandLineA());
  if (log != stdout) std::fclose(log);
  const char* exit_code = std::getenv("CORVANE_NETSH_EXIT");
  return exit_code != nullptr ? std::atoi(exit_code) : 0;
}
