// A recording stand-in for netsh.exe: appends what it was started with to the
// file named by CORVANE_NETSH_LOG (or prints it), and changes no firewall.
// CORVANE_NETSH_EXIT sets its exit codes (see stand_in_exit.h);
// CORVANE_NETSH_SLEEP_MS makes it take a while first, so a test can see that
// the caller waited. After logging it writes the bytes of the files that
// CORVANE_NETSH_STDOUT and CORVANE_NETSH_STDERR name to its standard output
// and error. With CORVANE_NETSH_REPORT_INPUT set it also logs what its
// standard input is ("input=/dev/null").
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "stand_in_exit.h"

int main(int argc, char** argv) {
  if (const char* sleep_ms = std::getenv("CORVANE_NETSH_SLEEP_MS")) {
    const long ms = std::atol(sleep_ms);
    timespec pause = {ms / 1000, (ms % 1000) * 1000000};
    nanosleep(&pause, nullptr);
  }
  const char* log_path = std::getenv("CORVANE_NETSH_LOG");
  const int exit_code = StandInExitCode(ReadLogText(log_path), "program=");
  std::FILE* log = log_path != nullptr ? std::fopen(log_path, "a") : stdout;
  if (log == nullptr) return 90;
  char self[4096] = {};
  const ssize_t length = readlink("/proc/self/exe", self, sizeof(self) - 1);
  std::fprintf(log, "program=%s\n", length > 0 ? self : argv[0]);
  for (int i = 1; i < argc; ++i) std::fprintf(log, "arg=%s\n", argv[i]);
  if (std::getenv("CORVANE_NETSH_REPORT_INPUT") != nullptr) {
    char input[4096] = {};
    const ssize_t got = readlink("/proc/self/fd/0", input, sizeof(input) - 1);
    std::fprintf(log, "input=%s\n", got > 0 ? input : "(none)");
  }
  if (log != stdout) std::fclose(log);
  CopyFileNamedBy("CORVANE_NETSH_STDOUT", stdout);
  CopyFileNamedBy("CORVANE_NETSH_STDERR", stderr);
  return exit_code;
}
