#include "platform/run_hidden_posix.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/command_line_split.h"
#include "platform/run_captured.h"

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

FailedCall Errno(const char* call, int code) noexcept {
  return {call, static_cast<std::uint32_t>(code)};
}

}  // namespace

FailedCall AddCaptureActions(posix_spawn_file_actions_t& actions, int write_end) noexcept {
  if (const int code = posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0)) {
    return Errno("posix_spawn_file_actions_addopen", code);
  }
  for (const int target : {1, 2}) {
    if (const int code = posix_spawn_file_actions_adddup2(&actions, write_end, target)) {
      return Errno("posix_spawn_file_actions_adddup2", code);
    }
  }
  return {};
}

OutputCapture::~OutputCapture() {
  if (have_actions_) posix_spawn_file_actions_destroy(&actions_);
}

bool OutputCapture::Prepare(FailedCall& failure) noexcept {
  int ends[2] = {-1, -1};
  if (pipe2(ends, O_CLOEXEC) != 0) {
    failure = Errno("pipe2", errno);
    return false;
  }
  read_end_.reset(ends[0]);
  write_end_.reset(ends[1]);
  fcntl(read_end_.get(), F_SETFL, O_NONBLOCK);
  if (const int code = posix_spawn_file_actions_init(&actions_)) {
    failure = Errno("posix_spawn_file_actions_init", code);
    return false;
  }
  have_actions_ = true;
  failure = AddCaptureActions(actions_, write_end_.get());
  return failure.call == nullptr;
}

OutputCapture::Look OutputCapture::ReadAvailable(CapturedOutput& output, int limit) noexcept {
  int available = 0;
  if (ioctl(read_end_.get(), FIONREAD, &available) != 0) available = 0;
  if (available > limit) available = limit;
  Look look = Look::kNothingYet;
  char chunk[4096];
  // A pipe whose writers are gone reads as end of file even with nothing
  // announced; one more read sees that.
  do {
    const std::size_t wanted = available > 0 && available < static_cast<int>(sizeof(chunk))
                                   ? static_cast<std::size_t>(available)
                                   : sizeof(chunk);
    const ssize_t got = read(read_end_.get(), chunk, wanted);
    if (got == 0 || (got < 0 && errno != EAGAIN && errno != EINTR)) {
      read_end_.reset();
      return Look::kEnded;
    }
    if (got < 0) break;
    output.Add(chunk, static_cast<std::size_t>(got));
    look = Look::kGotSome;
    available -= static_cast<int>(got);
  } while (available > 0);
  return look;
}

void OutputCapture::AwaitOutput(int milliseconds) const noexcept {
  pollfd look = {read_end_.get(), POLLIN, 0};
  poll(&look, 1, milliseconds);
}

bool StartHidden(const std::string& command_line, TextEncoding /*encoding*/,
                 std::optional<OutputCapture>& capture, HiddenProcess& process, ProcessExit& exit) {
  std::vector<std::string> arguments = SplitCommandLine(command_line);
  if (arguments.empty()) {
    exit.failure = Errno("posix_spawnp", ENOENT);
    return false;
  }
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  process.started_at = NowMilliseconds();
  const int spawned = posix_spawnp(&process.pid, argv[0], capture ? capture->Actions() : nullptr,
                                   nullptr, argv.data(), environ);
  if (capture) capture->CloseWriteEnd();
  if (spawned != 0) {
    exit.failure = Errno("posix_spawnp", spawned);
    return false;
  }
  exit.started = true;
  return true;
}

void WaitAndCollect(const HiddenProcess& process, OutputCapture* capture,
                    ProcessExit& exit) noexcept {
  int status = 0;
  pid_t waited = 0;
  for (;;) {
    const bool reading = capture != nullptr && !capture->Ended();
    waited = waitpid(process.pid, &status, reading ? WNOHANG : 0);
    if (waited < 0 && errno == EINTR) continue;
    if (waited != 0) break;
    if (capture->ReadAvailable(exit.output, kMaxBytesPerLook) == OutputCapture::Look::kNothingYet) {
      capture->AwaitOutput(kPollMilliseconds);
    }
  }
  const int wait_error = errno;
  // Whatever it wrote as it ended is in the pipe now. A process it started
  // may still hold the write end, so this takes only what is there.
  if (waited == process.pid && capture != nullptr && !capture->Ended()) {
    capture->ReadAvailable(exit.output, 1 << 30);
  }
  exit.elapsed_ms = static_cast<std::uint32_t>(NowMilliseconds() - process.started_at);
  if (waited != process.pid) {
    exit.failure = Errno("waitpid", wait_error);
  } else if (!WIFEXITED(status)) {
    // A child ended by a signal has no exit code to read.
    exit.failure = {"waitpid", static_cast<std::uint32_t>(WTERMSIG(status)), ErrorKind::kSignal};
  } else {
    exit.exit_code = static_cast<std::uint32_t>(WEXITSTATUS(status));
  }
}

// The bytes go as they are whatever the encoding: arguments here are bytes.
ProcessExit RunHidden(const std::string& command_line, TextEncoding encoding) {
  return RunCaptured<OutputCapture, HiddenProcess>(command_line, encoding);
}

}  // namespace corvane
