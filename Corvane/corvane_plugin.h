#pragma once

// Corvane's plug-in interface: the one export, its callback, its calling
// convention and the status it stores. The DLL, corvane-host and the tests
// include this header; nothing else spells the signature.
//
// The engine calls RunTimeExecute twice for each use of the plug-in:
//   1. the executing call, with result_buffer null: progress 0, the firewall
//      change, progress 100, *status set, and the result is the length of
//      the variables text handed back;
//   2. the copy-out call, with a buffer of at least that length plus one: the
//      text and its zero byte are copied, the result is 0, nothing else is
//      touched.
// Calls must not overlap.

#include <cstdint>

// 32-bit Windows standard calling convention: the callee removes the
// arguments. Other builds have one convention and export by visibility; the
// Windows DLL exports through Corvane.def.
#if defined(_WIN32)
#define CORVANE_STDCALL __stdcall
#define CORVANE_EXPORT
#else
#define CORVANE_STDCALL
#define CORVANE_EXPORT __attribute__((visibility("default")))
#endif

namespace corvane {

// What the executing call stores in the engine's status word.
enum class CallStatus : std::uint32_t {
  // Every command ran; every add that netsh.exe carried out succeeded. The
  // exit code of a delete is not read: an exception that is not there must
  // not fail an uninstall.
  kDone = 0,
  // The settings could change what a command does, or never settle; nothing
  // was run.
  kSettingsRefused = 1,
  // netsh.exe could not be started; no further command was run.
  kShellNotStarted = 2,
  // Something unforeseen, such as running out of memory.
  kInternalFailure = 3,
  // The firewall change failed: an add exited with a non-zero code (or one
  // that could not be read) and no further command was run, or the active
  // profiles could not be read and nothing was run. Rules added by earlier
  // commands of the same call stay; a delete with the same settings removes
  // them.
  kChangeFailed = 4,
};

// The engine's progress callback: a value (0, then 100) and the caption
// "Configure Firewall". Its result is not read.
using ProgressProc = std::int32_t(CORVANE_STDCALL*)(std::int32_t progress, const char* caption);

}  // namespace corvane

extern "C" CORVANE_EXPORT std::uint32_t CORVANE_STDCALL
RunTimeExecute(std::uint32_t reserved, const char* variables, const char* rule_parameters,
               corvane::ProgressProc progress, std::uint32_t* status, char* result_buffer);

namespace corvane {

// For hosts that find the export with GetProcAddress or dlsym.
using RunTimeExecuteFn = decltype(&::RunTimeExecute);

}  // namespace corvane
