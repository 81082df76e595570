#pragma once

#include <cstdint>

#include "corvane_plugin.h"

// One call of the RunTimeExecute found at `entry`, as the engine makes it.
// On i686 it goes through the stdcall probe, and a callee that does not
// remove its 24 bytes of arguments fails the running test; x86-64 has one
// calling convention, so the call is made directly.
std::uint32_t CallRunTimeExecute(const void* entry, std::uint32_t reserved, const char* variables,
                                 const char* settings, CorvaneProgressProc progress,
                                 std::uint32_t* status, char* buffer);
