#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "call_status.h"
#include "lists/string_list.h"
#include "lists/text_encoding.h"
#include "report/host_words.h"
#include "settings/refusal.h"
#include "system_calls.h"

namespace corvane {

// The whole of RunTimeExecute, with the system calls as a parameter.
//
// Executing call (result_buffer is null): progress 0; read the variables and
// the settings; compose and check every command; read the active profiles if
// an add needs them; run the commands in order, each to its end, stopping at
// the first that cannot be started or at the first add that fails; progress
// 100; store the status; keep the variables list, re-written, as
// VariablesText and return its length. Every path, refusals and internal
// failures included, reports both progress values and hands back the
// engine's own variables. With Interface 2 the commands are composed and
// checked all the same, but no process starts: their rules are made through
// system.OpenFirewall (see ChangeThroughApi), status 2 when it cannot be
// opened. Beside all that, the call's report (see
// CallReport) goes to system.Publish, after progress 100; nothing in it
// changes what the engine sees.
//
// Every text of the call, the one handed back and the report included, is in
// `encoding`: RunTimeExecute's ANSI code page or RunTimeExecuteUtf8's UTF-8.
// A UTF-8 call first checks the whole variables text, then the whole
// settings text, with FindInvalidUtf8; a fault refuses the settings (status
// 1, nothing read further, nothing run), and the report's refusal names the
// text, the fault's byte offset and its kind. When the variables text itself
// is at fault, the engine gets it back as it came.
//
// Copy-out call: copies VariablesText and its zero byte into result_buffer,
// which must hold the returned length plus one; returns 0; touches nothing
// else.
std::uint32_t RunTimeExecuteWith(SystemCalls& system, TextEncoding encoding, const char* variables,
                                 const char* settings, ProgressProc progress, std::uint32_t* status,
                                 char* result_buffer) noexcept;

// The executing call for a host that has the settings as fields already,
// the NSIS plug-in: RunTimeExecuteWith's call once it has read its texts,
// with no variables and no text handed back; the report's records are worded
// in `words`, its host's. The fields are whole values (no comma text is read, so no
// quotes are taken off) and are well-formed in `encoding`; expanded fields
// are folded as the engine's are (two backslashes to one). Returns the
// status; `matched`, when given, gets the number of rules that an Action 2
// call found (0 for any other call).
CallStatus RunTimeExecuteFields(SystemCalls& system, const HostWords& words, TextEncoding encoding,
                                const StringList& settings, ProgressProc progress,
                                std::size_t* matched = nullptr) noexcept;

// Why a UTF-8 call refuses `text` before reading it, or nothing when it reads
// it (and for every ANSI call): worded "the settings are not UTF-8: at byte
// 12, an overlong form", `what` naming the text ("variables" or "settings").
// For hosts that preview a call, so that they refuse as it does.
std::optional<Refusal> Utf8Problem(TextEncoding encoding, const char* what, const char* text);

}  // namespace corvane
