#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <random>

#include "platform/process_identity.h"

namespace corvane {

std::uint32_t CurrentProcessId() noexcept { return static_cast<std::uint32_t>(getpid()); }

std::uint32_t RandomCallPart() noexcept {
  try {
    std::random_device source;
    return static_cast<std::uint32_t>(source());
  } catch (...) {
    return static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  }
}

bool ProcessRuns(std::uint32_t process_id) noexcept {
  // kill(0) would ask about the process group; no call runs as process 0.
  if (process_id == 0) return true;
  return kill(static_cast<pid_t>(process_id), 0) == 0 || errno != ESRCH;
}

}  // namespace corvane
