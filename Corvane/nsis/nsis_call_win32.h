#pragma once

#include <windows.h>
// NSIS's plug-in interface (Debian's nsis-pluginapi), after windows.h.
#include <pluginapi.h>

#include "nsis/rule_settings.h"

namespace corvane::nsis {

// One Corvane::Add, Remove, Exists, EnableGroup or DisableGroup: reads the switches from the stack
// (taking off exactly the call's own items, through /END), makes the
// executing call with the settings they give and the real system, and
// pushes the status (Exists the number of rules found first, beneath it); the error flag is set
// when it is not 0. A mistake in the call itself is status 1 with a details line that names it, the
// same words in a report block of its own where reports go, and nothing run. The stack functions
// must have been set up (EXDLL_INIT).
void RunNsisCall(RuleAction action, HWND installer_window, extra_parameters* extra) noexcept;

// Corvane::State: takes nothing off the stack; pushes the profiles whose
// firewall is on, the active profiles (word lists, "domain,private,public",
// empty for none), whether group policy overrides local rules ("1" or "0"),
// and last the status, 0 or 4 when the firewall cannot say (the three then
// empty); the error flag is set when it is not 0. Its report goes where an
// Add's does.
void RunNsisState(HWND installer_window, extra_parameters* extra) noexcept;

// Corvane::Why and Corvane::WhyText: push the last call's reason word and
// its report's status line (empty before any call).
void PushLastReason() noexcept;
void PushLastClosingLine() noexcept;

}  // namespace corvane::nsis
