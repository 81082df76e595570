#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/command_line_split.h"
#include "platform/run_hidden.h"

extern char** environ;

namespace corvane {

ProcessExit RunHidden(const std::string& command_line) {
  std::vector<std::string> arguments = SplitCommandLine(command_line);
  if (arguments.empty()) return {};
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);

  // Started directly, never through a shell, so nothing in the line is
  // interpreted twice.
  pid_t child = 0;
  if (posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return {};
  int status = 0;
  pid_t waited = 0;
  do {
    waited = waitpid(child, &status, 0);
  } while (waited < 0 && errno == EINTR);
  // A child ended by a signal has no exit code to read.
  if (waited != child || !WIFEXITED(status)) return {true, {}};
  return {true, static_cast<std::uint32_t>(WEXITSTATUS(status))};
}

}  // namespace corvane
