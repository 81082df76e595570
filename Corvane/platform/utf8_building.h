#pragma once

#include <string>
#include <string_view>

namespace corvane {

// The character U+FFFD, put where bytes cannot be read as a character.
inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// Appends the code point as UTF-8. A surrogate (U+D800 to U+DFFF) or a value
// above U+10FFFF, which UTF-8 cannot hold, is appended as U+FFFD, so the text
// stays well-formed.
void AppendUtf8(std::string& text, char32_t code_point);

// Appends UTF-16 units as UTF-8: a surrogate pair is one character, an
// unpaired surrogate becomes U+FFFD.
void AppendUtf16AsUtf8(std::string& text, std::u16string_view units);

// The bytes as UTF-8, each byte that does not belong to a well-formed
// sequence replaced by U+FFFD (so "\xE2\x82" followed by "a" gives two
// U+FFFD and "a"): overlong forms, surrogates, values above U+10FFFF,
// sequences cut short and stray continuation bytes all count as ill-formed.
// Always well-formed UTF-8.
std::string Utf8WithReplacements(std::string_view bytes);

}  // namespace corvane
