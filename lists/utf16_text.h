#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The one conversion between UTF-8 and UTF-16 (Windows' wide text), free of
// any platform so that it is tested natively: the plug-in's wide command
// lines, debugger lines, netsh's output and the system's words, the host
// tool's wide arguments and paths, and the tests' wide texts all go through
// it.
namespace corvane {

// The character U+FFFD, put where bytes cannot be read as a character.
inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// What becomes of a UTF-16 unit that pairs with no other (a lone surrogate).
enum class LoneSurrogate : std::uint8_t {
  // U+FFFD, so the text stays well-formed.
  kReplaced,
  // The three bytes its code point would have. They are not UTF-8, so a
  // UTF-8 check refuses the text and names where; read back with kKept they
  // give that unit again, so nothing is lost on the way through.
  kKept,
};

// Appends the code point as UTF-8. A surrogate (U+D800 to U+DFFF) or a value
// above U+10FFFF, which UTF-8 cannot hold, is appended as U+FFFD.
void AppendUtf8(std::string& text, char32_t code_point);

// Where the first unit that pairs with no other (a lone surrogate) is, in
// units from 0; nothing when every surrogate is in a pair.
std::optional<std::size_t> FirstLoneSurrogate(std::u16string_view units);

// Appends UTF-16 units as UTF-8: a surrogate pair is one character.
void AppendUtf16AsUtf8(std::string& text, std::u16string_view units,
                       LoneSurrogate lone = LoneSurrogate::kReplaced);

// The bytes as UTF-8, each byte that does not belong to a well-formed
// sequence replaced by U+FFFD (so "\xE2\x82" followed by "a" gives two
// U+FFFD and "a"): overlong forms, surrogates, values above U+10FFFF,
// sequences cut short and stray continuation bytes all count as ill-formed.
// Always well-formed UTF-8.
std::string Utf8WithReplacements(std::string_view bytes);

// Appends UTF-8 as UTF-16 units, a character from U+10000 on as a surrogate
// pair. Each byte that does not belong to a well-formed sequence becomes
// U+FFFD, as in Utf8WithReplacements; with kKept a surrogate's three bytes
// become that unit instead.
void AppendUtf8AsUtf16(std::u16string& units, std::string_view text,
                       LoneSurrogate lone = LoneSurrogate::kReplaced);

// The same, strictly: false, appending nothing, when the text is not
// well-formed UTF-8 (lists/text_encoding.h's FindInvalidUtf8 says where).
bool AppendWellFormedUtf8AsUtf16(std::u16string& units, std::string_view text);

}  // namespace corvane
