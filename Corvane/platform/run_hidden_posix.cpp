#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/command_line_split.h"
#include "platform/run_hidden.h"

extern char** environ;

namespace corvane {
namespace {

constexpr int kPollMilliseconds = 5;
constexpr int kMaxBytesPerLook = 1024 * 1024;

std::uint64_t NowMilliseconds() noexcept {
  timespec now = {};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::uint64_t>(now.tv_sec) * 1000u +
         static_cast<std::uint64_t>(now.tv_nsec / 1000000);
}

void Fail(ProcessExit& exit, const char* call, int code) noexcept {
  exit.failure = {call, static_cast<std::uint32_t>(code)};
  DescribeError(exit.failure.code, exit.failure_message);
}

// The child's standard output and error, one pipe, as the Windows start
// has it. Both ends close on exec, so only the copies made for the child's
// descriptors 1 and 2 reach it.
struct Pipe {
  int read_end = -1;
  int write_end = -1;
  ~Pipe() {
    if (read_end >= 0) close(read_end);
    if (write_end >= 0) close(write_end);
  }
};

// Reads what the pipe holds now, at most `limit` bytes; false when nothing
// came. Closes the read end at its end.
bool ReadAvailable(Pipe& pipe, CapturedOutput& output, int limit) noexcept {
  int available = 0;
  if (ioctl(pipe.read_end, FIONREAD, &available) != 0) available = 0;
  if (available > limit) available = limit;
  bool got_some = false;
  char chunk[4096];
  // A pipe whose writers are gone reads as end of file even with nothing
  // announced; one more read sees that.
  do {
    const std::size_t wanted = available > 0 && available < static_cast<int>(sizeof(chunk))
                                   ? static_cast<std::size_t>(available)
                                   : sizeof(chunk);
    const ssize_t got = read(pipe.read_end, chunk, wanted);
    if (got == 0 || (got < 0 && errno != EAGAIN && errno != EINTR)) {
      close(pipe.read_end);
      pipe.read_end = -1;
      break;
    }
    if (got < 0) break;
    output.Add(chunk, static_cast<std::size_t>(got));
    got_some = true;
    available -= static_cast<int>(got);
  } while (available > 0);
  return got_some;
}

}  // namespace

ProcessExit RunHidden(const std::string& command_line) {
  ProcessExit exit;
  std::vector<std::string> arguments = SplitCommandLine(command_line);
  if (arguments.empty()) {
    Fail(exit, "posix_spawnp", ENOENT);
    return exit;
  }
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);

  Pipe pipe;
  int ends[2] = {-1, -1};
  posix_spawn_file_actions_t actions;
  bool captured = false;
  bool have_actions = false;
  if (pipe2(ends, O_CLOEXEC) != 0) {
    exit.capture_failure = {"pipe2", static_cast<std::uint32_t>(errno)};
  } else {
    pipe.read_end = ends[0];
    pipe.write_end = ends[1];
    fcntl(pipe.read_end, F_SETFL, O_NONBLOCK);
    have_actions = posix_spawn_file_actions_init(&actions) == 0;
    captured = have_actions &&
               posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0) == 0 &&
               posix_spawn_file_actions_adddup2(&actions, pipe.write_end, 1) == 0 &&
               posix_spawn_file_actions_adddup2(&actions, pipe.write_end, 2) == 0;
    if (!captured) exit.capture_failure = {"posix_spawn_file_actions", ENOMEM};
  }

  // Started directly, never through a shell, so nothing in the line is
  // interpreted twice.
  pid_t child = 0;
  const std::uint64_t started_at = NowMilliseconds();
  const int spawned =
      posix_spawnp(&child, argv[0], captured ? &actions : nullptr, nullptr, argv.data(), environ);
  if (have_actions) posix_spawn_file_actions_destroy(&actions);
  if (pipe.write_end >= 0) {
    close(pipe.write_end);
    pipe.write_end = -1;
  }
  if (spawned != 0) {
    Fail(exit, "posix_spawnp", spawned);
    return exit;
  }
  exit.started = true;

  int status = 0;
  pid_t waited = 0;
  for (;;) {
    const bool got_some =
        captured && pipe.read_end >= 0 && ReadAvailable(pipe, exit.output, kMaxBytesPerLook);
    const bool reading = captured && pipe.read_end >= 0;
    waited = waitpid(child, &status, reading ? WNOHANG : 0);
    if (waited < 0 && errno == EINTR) continue;
    if (waited != 0) break;
    if (!got_some) {
      pollfd look = {pipe.read_end, POLLIN, 0};
      poll(&look, 1, kPollMilliseconds);
    }
  }
  if (waited == child && pipe.read_end >= 0) ReadAvailable(pipe, exit.output, 1 << 30);
  exit.elapsed_ms = static_cast<std::uint32_t>(NowMilliseconds() - started_at);
  if (waited != child) {
    Fail(exit, "waitpid", errno);
    return exit;
  }
  // A child ended by a signal has no exit code to read.
  if (!WIFEXITED(status)) {
    exit.failure = {"waitpid", static_cast<std::uint32_t>(WTERMSIG(status))};
    std::snprintf(exit.failure_message.data(), exit.failure_message.size(), "ended by signal %d",
                  WTERMSIG(status));
    return exit;
  }
  exit.exit_code = static_cast<std::uint32_t>(WEXITSTATUS(status));
  return exit;
}

}  // namespace corvane
