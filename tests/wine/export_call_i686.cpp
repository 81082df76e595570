/*
 * Calls the 32-bit export through the stack probe rather than a typed function pointer, so that
 * one call yields both the export's result and a check of its calling convention.
 */
#include <gtest/gtest.h>

#include "export_call.h"
#include "stdcall_probe.h"

// The arguments are 32-bit words, pointers included.
static_assert(sizeof(void*) == sizeof(std::uint32_t), "the export is 32-bit");

std::uint32_t CallRunTimeExecute(const void* entry, std::uint32_t reserved, const char* variables,
                                 const char* settings, CorvaneProgressProc progress,
                                 std::uint32_t* status, char* buffer) {
  const std::uint32_t arguments[6] = {reserved,
                                      reinterpret_cast<std::uint32_t>(variables),
                                      reinterpret_cast<std::uint32_t>(settings),
                                      reinterpret_cast<std::uint32_t>(progress),
                                      reinterpret_cast<std::uint32_t>(status),
                                      reinterpret_cast<std::uint32_t>(buffer)};
  const ProbedCall call = CallStdcallSix(entry, arguments);
  // A callee that left the arguments to its caller would give -24 here. The expectation is not
  // fatal, so the result is still returned.
  EXPECT_EQ(call.stack_moved, 0) << "the callee must remove its 24 bytes of arguments";
  return call.result;
}
