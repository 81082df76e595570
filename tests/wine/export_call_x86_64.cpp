/*
 * Calls the 64-bit export through a typed pointer; under the x64 convention the caller cleans up
 * the stack, so no callee cleanup needs measuring.
 */
#include "export_call.h"

static_assert(sizeof(void*) == 8, "the export is 64-bit");

std::uint32_t CallRunTimeExecute(const void* entry, std::uint32_t reserved, const char* variables,
                                 const char* settings, CorvaneProgressProc progress,
                                 std::uint32_t* status, char* buffer) {
  const auto function = reinterpret_cast<CorvaneRunTimeExecuteFn>(const_cast<void*>(entry));
  return function(reserved, variables, settings, progress, status, buffer);
}
