#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "lists/text_encoding.h"

namespace corvane {

// UTF-8's code page number on Windows (CP_UTF8).
inline constexpr std::uint32_t kUtf8CodePage = 65001;

// The code page that a console program's output is in: on Windows the
// console's OEM code page (GetOEMCP: 437 on an English system, 932 on a
// Japanese one), which netsh also writes in when its output is a pipe.
// Natively kUtf8CodePage: programs there write UTF-8.
std::uint32_t ConsoleOutputCodePage() noexcept;

// Output bytes in `code_page` as UTF-8, always well-formed: each character
// that the code page cannot decode, and a double-byte character cut short
// (by the end of what was kept), becomes U+FFFD. At a double-byte code page
// a lead byte whose pair is no character gives one U+FFFD for both bytes,
// unless the second byte is ASCII, which is then read as itself. Natively
// every code page is taken as UTF-8 (Utf8WithReplacements), as Windows takes
// kUtf8CodePage.
std::string ConsoleOutputToUtf8(std::string_view bytes, std::uint32_t code_page);

// A command's captured output in a call's encoding: the bytes as they are
// for an ANSI call, converted from the console's code page for a UTF-8 call.
std::string OutputInEncoding(std::string_view bytes, TextEncoding encoding);

}  // namespace corvane
