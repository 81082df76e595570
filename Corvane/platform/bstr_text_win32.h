#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

#include "lists/text_encoding.h"
#include "platform/com_owners_win32.h"

// The firewall API's texts are BSTRs (UTF-16); a call's are in its encoding.
namespace corvane {

// The text as a new BSTR: UTF-8 through lists/' conversion, ANSI with the
// system's code page. An error HRESULT when it cannot be converted (a text
// that is not UTF-8, a lone lead byte) or allocated.
HRESULT MakeBstr(TextEncoding encoding, std::string_view text, OwnedBstr& made);

// The BSTR in the call's encoding (a null BSTR is the empty text), or nothing
// when the encoding cannot hold every character of it: a character outside
// the ANSI code page is never turned into a look-alike, and a lone surrogate
// is no UTF-8.
std::optional<std::string> TextFromBstr(TextEncoding encoding, BSTR text);

}  // namespace corvane
