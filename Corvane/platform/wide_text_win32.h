#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace corvane {

// `text`, UTF-8, as UTF-16 (MultiByteToWideChar with CP_UTF8 and `flags`).
// With MB_ERR_INVALID_CHARS an ill-formed text fails: false, with the
// conversion's error in `error` (ERROR_NO_UNICODE_TRANSLATION); with 0 each
// ill-formed part becomes U+FFFD. An empty text gives an empty one.
bool Utf8ToWide(std::string_view text, DWORD flags, std::wstring& wide, DWORD& error);

}  // namespace corvane
