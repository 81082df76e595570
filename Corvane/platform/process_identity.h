#pragma once

#include <cstdint>

// What tells one call's set-aside rules from another's: the process it runs
// in, a random part of its own, and whether another call's process still
// runs.
namespace corvane {

std::uint32_t CurrentProcessId() noexcept;

// Thirty-two bits no other call is likely to choose (CoCreateGuid; natively
// the system's random source); a clock's bits when none can be had.
std::uint32_t RandomCallPart() noexcept;

// Whether a process of this id runs now. Where that cannot be told (no
// right to ask), it runs: the safe side, as a rule set aside by a running
// call is that call's to remove or name back. A process that ended and
// whose id another one took counts as running, too.
bool ProcessRuns(std::uint32_t process_id) noexcept;

}  // namespace corvane
