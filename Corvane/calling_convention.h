#pragma once

// The engine calls in with the 32-bit Windows standard calling convention
// (the callee removes the arguments). Other builds have one convention and
// export by visibility; the Windows DLL exports through Corvane.def.
#if defined(_WIN32)
#define CORVANE_STDCALL __stdcall
#define CORVANE_EXPORT
#else
#define CORVANE_STDCALL
#define CORVANE_EXPORT __attribute__((visibility("default")))
#endif
