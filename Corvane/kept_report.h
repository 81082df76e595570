#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

// The last executing call's report, kept module-wide for CorvaneReport as
// VariablesText is for the copy-out call. The engine makes its calls one at a
// time, so it needs no lock.

// Keeps the report's block (its lines as the log file gets them, each ending
// in CRLF). An empty block (a lost report) or a failure to keep it leaves no
// report at all, never the one of an earlier call.
void KeepReport(std::string_view block) noexcept;

// CorvaneReport: returns the kept report's length; with a buffer and a size
// above 0 copies as much of it as fits before a zero byte. Allocates nothing
// and changes nothing.
std::uint32_t CopyKeptReport(char* buffer, std::uint32_t size) noexcept;

}  // namespace corvane
