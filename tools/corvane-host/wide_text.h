#pragma once

#include <string>
#include <string_view>

// The tool's conversions between Windows' UTF-16 and UTF-8, written out so
// that nothing is dropped or replaced on the way: a UTF-16 unit that pairs
// with no other (a lone surrogate) becomes the three bytes its code point
// would have, which are not UTF-8, so the plug-in's own check refuses the
// text and names where; converted back, those bytes give that unit again.
namespace corvane::host {

std::string WideToUtf8(std::u16string_view wide);

// Bytes that are no UTF-8 sequence (nor a lone surrogate's three) become
// U+FFFD each.
std::u16string Utf8ToWide(std::string_view text);

}  // namespace corvane::host
