#pragma once

#include <string>

#include "report/call_report.h"

// What the NSIS plug-in keeps of its last call for Corvane::Why and
// Corvane::WhyText: the reason's word and the report's status line. An
// installer makes its calls one at a time, so it needs no lock.
namespace corvane::nsis {

// Keeps the report's reason and closing line; a line that cannot be kept
// (out of memory, or a lost report) is kept empty, never an earlier call's.
void KeepLastCall(const CallReport& report) noexcept;
// A call that failed before its report was made: status 3, "internal".
void KeepInternalFailure() noexcept;

// The last call's reason word ("service-stopped"); empty before any call.
std::string LastReason();
// The last call's status line ("status 4: the firewall change failed");
// empty before any call and when that call's report was lost.
std::string LastClosingLine();

}  // namespace corvane::nsis
