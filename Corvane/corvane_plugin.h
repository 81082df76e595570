/* Corvane's plug-in interface: the one export, its callback, its calling
 * convention and the status it stores. Plain C, so that a host in C, Delphi
 * or anything with a C interface can read it; C++ conveniences are in
 * call_status.h.
 *
 * The engine calls RunTimeExecute twice for each use of the plug-in:
 *   1. the executing call, with result_buffer null: progress 0, the firewall
 *      change, progress 100, *status set, and the result is the length of
 *      the variables text handed back;
 *   2. the copy-out call, with a buffer of at least that length plus one: the
 *      text and its zero byte are copied, the result is 0, nothing else is
 *      touched.
 * Calls must not overlap. */
#ifndef CORVANE_PLUGIN_H
#define CORVANE_PLUGIN_H

#include <stdint.h>

/* 32-bit Windows standard calling convention: the callee removes the
 * arguments. Other builds have one convention and export by visibility; the
 * Windows DLL exports through Corvane.def. */
#if defined(_WIN32)
#define CORVANE_STDCALL __stdcall
#define CORVANE_EXPORT
#else
#define CORVANE_STDCALL
#define CORVANE_EXPORT __attribute__((visibility("default")))
#endif

/* What the executing call stores in the engine's status word. */
/* Every command ran; every add that netsh.exe carried out succeeded. The exit
 * code of a delete is not read: an exception that is not there must not fail
 * an uninstall. */
#define CORVANE_STATUS_DONE 0u
/* The settings could change what a command does, or never settle; nothing
 * was run. */
#define CORVANE_STATUS_SETTINGS_REFUSED 1u
/* netsh.exe could not be started; no further command was run. */
#define CORVANE_STATUS_SHELL_NOT_STARTED 2u
/* Something unforeseen, such as running out of memory. */
#define CORVANE_STATUS_INTERNAL_FAILURE 3u
/* The firewall change failed: an add exited with a non-zero code (or one that
 * could not be read) and no further command was run, or the active profiles
 * could not be read and nothing was run. Rules added by earlier commands of
 * the same call stay; a delete with the same settings removes them. */
#define CORVANE_STATUS_CHANGE_FAILED 4u

#ifdef __cplusplus
extern "C" {
#endif

/* The engine's progress callback: a value (0, then 100) and the caption
 * "Configure Firewall". Its result is not read. */
typedef int32_t(CORVANE_STDCALL* CorvaneProgressProc)(int32_t progress, const char* caption);

CORVANE_EXPORT uint32_t CORVANE_STDCALL RunTimeExecute(uint32_t reserved, const char* variables,
                                                       const char* rule_parameters,
                                                       CorvaneProgressProc progress,
                                                       uint32_t* status, char* result_buffer);

/* For hosts that find the export with GetProcAddress or dlsym. */
typedef uint32_t(CORVANE_STDCALL* CorvaneRunTimeExecuteFn)(uint32_t reserved, const char* variables,
                                                           const char* rule_parameters,
                                                           CorvaneProgressProc progress,
                                                           uint32_t* status, char* result_buffer);

#ifdef __cplusplus
}
#endif

#endif /* CORVANE_PLUGIN_H */
