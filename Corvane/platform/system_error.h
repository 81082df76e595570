#pragma once

#include <array>
#include <cstdint>

namespace corvane {

// The system's words for an error code, kept in place so that reading them
// never allocates: a report must not change what the call does.
using ErrorMessage = std::array<char, 256>;

// A system call that failed, by name ("CreatePipe"), and its error code.
struct FailedCall {
  const char* call = nullptr;  // null: nothing failed
  std::uint32_t code = 0;
};

// FormatMessageA's text for a Windows error code or HRESULT, without its line
// end (errno's strerror text natively); empty when the system has none.
void DescribeError(std::uint32_t code, ErrorMessage& message) noexcept;

}  // namespace corvane
