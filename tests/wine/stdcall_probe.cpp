#include "stdcall_probe.h"

ProbedCall CallStdcallSix(const void* function, const std::uint32_t (&arguments)[6]) {
  std::uint32_t result = 0;
  std::int32_t moved = 0;
  // Pushes the arguments by hand (right to left) and compares the stack
  // pointer after the call with the one before the pushes. edi holds the
  // saved pointer, callee-saved under every 32-bit Windows convention.
  asm volatile(
      "movl %%esp, %%edi\n\t"
      "pushl 20(%[args])\n\t"
      "pushl 16(%[args])\n\t"
      "pushl 12(%[args])\n\t"
      "pushl 8(%[args])\n\t"
      "pushl 4(%[args])\n\t"
      "pushl 0(%[args])\n\t"
      "call *%[fn]\n\t"
      "movl %%esp, %%ecx\n\t"
      "subl %%edi, %%ecx\n\t"
      "movl %%edi, %%esp\n\t"
      : "=a"(result), "=c"(moved)
      : [fn] "b"(function), [args] "S"(arguments)
      : "edi", "edx", "memory", "cc");
  return {result, moved};
}
