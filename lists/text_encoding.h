#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The encodings a call's texts come in, and the character services that
// depend on them. RunTimeExecute's texts are in the system's ANSI code page
// (ansi_text.h); RunTimeExecuteUtf8's are UTF-8 whatever the code page. The
// encoding is handed down as data from the export, never kept in a global, so
// calls of both kinds use the same code in one process.
namespace corvane {

enum class TextEncoding : std::uint8_t {
  kAnsi,  // the system's ANSI code page
  kUtf8,  // UTF-8, checked with FindInvalidUtf8 before anything reads it
};

// What NextChar asks for a byte from 0x80 up: a byte below 0x80 is a
// character of its own in both encodings, so a scan through mostly ASCII
// text steps without a call.
std::size_t NextCharFrom0x80(TextEncoding encoding, const char* text, std::size_t offset);

// Offset of the character after the one that starts at `offset` in the
// zero-terminated `text`, with NextChar's guarantees: never past the zero,
// always at least one byte on. In UTF-8 a character is one whole sequence; a
// sequence cut short by the zero ends there.
inline std::size_t NextChar(TextEncoding encoding, const char* text, std::size_t offset) {
  return static_cast<unsigned char>(text[offset]) < 0x80 ? offset + 1
                                                         : NextCharFrom0x80(encoding, text, offset);
}

// The text upper-cased: by the system's ANSI rules, or in UTF-8 by the simple
// upper-case mapping of characters in the Basic Multilingual Plane from the
// project's own table (the same on every system). A UTF-8 character whose
// upper case has a sequence of another length, and every character outside
// the Basic Multilingual Plane, stays as it is; so the result always has the
// text's length and offsets in it are offsets in the text.
std::string UpperCase(TextEncoding encoding, std::string_view text);
// The same in place, for a text that starts a character.
void UpperCaseInPlace(TextEncoding encoding, char* text, std::size_t length);

// Whether a text's characters, and their upper-casing, never depend on the
// bytes before them, so that joining two texts leaves each one's characters
// as they were: true for single-byte ANSI code pages and for (valid) UTF-8;
// false for the double-byte code pages, where a lone lead byte at the end of
// one text takes the first byte of the next.
bool CharactersStandAlone(TextEncoding encoding);

// Why a text is not well-formed UTF-8 (report/refusal_words words each).
enum class Utf8FaultKind : std::uint8_t {
  kNeverUsedByte,  // C0, C1, F5 to FF: `byte` says which
  kNoLead,         // a continuation byte with no lead byte
  kCutShort,
  kOverlong,
  kSurrogate,
  kAboveMax,  // a code point above U+10FFFF
};

// Where and why a text is not well-formed UTF-8.
struct Utf8Fault {
  std::size_t offset = 0;  // of the first byte of the faulty sequence
  Utf8FaultKind kind = Utf8FaultKind::kNoLead;
  unsigned char byte = 0;  // the byte at `offset`

  bool operator==(const Utf8Fault&) const = default;
};

// The first fault of `text` as UTF-8, or nothing when it is well-formed:
// bytes F5 to FF (and C0, C1), a continuation byte with no lead, a sequence
// cut short, an overlong form, a surrogate (U+D800 to U+DFFF) and a code
// point above U+10FFFF are faults; a byte order mark and noncharacters are
// ordinary characters.
std::optional<Utf8Fault> FindInvalidUtf8(std::string_view text);

// The number of UTF-16 units that the well-formed UTF-8 `text` becomes (what
// Windows counts a wide command line in).
std::size_t Utf16Length(std::string_view text);

}  // namespace corvane
