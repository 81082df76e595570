#pragma once

#include <cstdint>
#include <string>

#include "lists/text_encoding.h"

namespace corvane {

// What a failed step's code is, which says how it is put into words.
enum class ErrorKind : std::uint8_t {
  kSystem,      // a Win32 error code (GetLastError); errno natively
  kResult,      // an HRESULT
  kSignal,      // natively: the signal that ended the process
  kWaitResult,  // what WaitForSingleObject returned instead of the process's end
};

// A step that failed, by name ("CreatePipe"), and its code as the system gave
// it. Only the code travels; the report puts it into words when it writes
// the line.
struct FailedCall {
  const char* call = nullptr;  // null: nothing failed
  std::uint32_t code = 0;
  ErrorKind kind = ErrorKind::kSystem;
};

// E_NOTIMPL: what a firewall that cannot say gives, Wine's own among them.
inline constexpr std::uint32_t kNotImplementedResult = 0x80004001;

// The system's words for a kSystem or kResult code, in the call's encoding:
// FormatMessageA's text for an ANSI call, FormatMessageW's in UTF-8 for a
// UTF-8 call (a system's messages are in its own language, whose characters
// the ANSI code page holds but UTF-8 spells otherwise), without its line end
// (strerror's natively, whatever the encoding); empty when the system has
// none, and for the other kinds, whose words are the report's own.
std::string SystemErrorText(std::uint32_t code, ErrorKind kind,
                            TextEncoding encoding = TextEncoding::kAnsi);

}  // namespace corvane
