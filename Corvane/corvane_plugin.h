/* Corvane's plug-in interface: the engine's export and its UTF-8 twin, their
 * callback, their calling convention and the status they store. Plain C, so
 * that a host in C, Delphi or anything with a C interface can read it; C++
 * conveniences are in call_status.h.
 *
 * The engine calls RunTimeExecute twice for each use of the plug-in:
 *   1. the executing call, with result_buffer null: progress 0, the firewall
 *      change, progress 100, *status set, and the result is the length of
 *      the variables text handed back;
 *   2. the copy-out call, with a buffer of at least that length plus one: the
 *      text and its zero byte are copied, the result is 0, nothing else is
 *      touched.
 * Calls must not overlap, whichever export they go to.
 *
 * Hosts that show what a call did read its report with CorvaneReport, after
 * the executing call; the engine itself never calls it. */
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
/* Interface 2: no rule is what the call asks about (Action 2 found no
 * match) or acts on (Action 3 or 4, a group with no rules); nothing was
 * changed. */
#define CORVANE_STATUS_NO_SUCH_RULE 5u

/* The environment variable that names the file each executing call appends
 * its report to (an absolute path with a drive letter, X:\...). */
#define CORVANE_LOG_VARIABLE "CORVANE_LOG"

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

/* RunTimeExecute for hosts whose texts are Unicode (an NSIS Unicode
 * installer): the same two calls, arguments and statuses, but every text is
 * UTF-8 whatever the system's code page: the variables and settings passed
 * in, the variables text handed back (its length is in bytes), and the
 * call's report (CorvaneReport gives the last call's report in the encoding
 * of that call, whichever export it went to). Both texts are checked as a
 * whole before they are read: one that is not well-formed UTF-8 (bytes F5 to
 * FF, an overlong form, a surrogate, a code point above U+10FFFF, a sequence
 * cut short) refuses the settings, status 1, nothing run; a byte order mark
 * and noncharacters are ordinary characters. A command's length is counted
 * in UTF-16 units. Calls of this export and of RunTimeExecute must not
 * overlap. Not in DLLs older than this export: a host that finds no
 * RunTimeExecuteUtf8 converts its texts to the ANSI code page and calls
 * RunTimeExecute. */
CORVANE_EXPORT uint32_t CORVANE_STDCALL RunTimeExecuteUtf8(uint32_t reserved, const char* variables,
                                                           const char* rule_parameters,
                                                           CorvaneProgressProc progress,
                                                           uint32_t* status, char* result_buffer);

/* For hosts that find RunTimeExecuteUtf8 with GetProcAddress or dlsym. */
typedef uint32_t(CORVANE_STDCALL* CorvaneRunTimeExecuteUtf8Fn)(
    uint32_t reserved, const char* variables, const char* rule_parameters,
    CorvaneProgressProc progress, uint32_t* status, char* result_buffer);

/* The last executing call's report: every line as the CORVANE_LOG file gets
 * it, each ending in CR LF. Returns its full length L; with a buffer and a
 * size above 0 copies the first min(L, size - 1) bytes and a zero byte, so a
 * buffer of L + 1 bytes takes it whole; size 0 writes nothing. Returns 0
 * before any executing call and when the report was lost (it never changes
 * what the call did). Neither the copy-out call nor this one changes it; it
 * allocates nothing. Not in DLLs older than this export: a host that finds no
 * CorvaneReport has no report to show. */
CORVANE_EXPORT uint32_t CORVANE_STDCALL CorvaneReport(char* buffer, uint32_t size);

/* For hosts that find CorvaneReport with GetProcAddress or dlsym. */
typedef uint32_t(CORVANE_STDCALL* CorvaneReportFn)(char* buffer, uint32_t size);

#ifdef __cplusplus
}
#endif

#endif /* CORVANE_PLUGIN_H */
