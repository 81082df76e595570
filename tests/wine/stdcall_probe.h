#pragma once

#include <cstdint>

// Calls a 32-bit stdcall function of six 32-bit arguments and measures how far
// the stack pointer moved across the call: 0 when the callee removed its 24
// bytes of arguments, as the standard calling convention requires.
struct ProbedCall {
  std::uint32_t result;
  std::int32_t stack_moved;
};

ProbedCall CallStdcallSix(const void* function, const std::uint32_t (&arguments)[6]);
