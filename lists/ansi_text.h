#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The system's ANSI code page, as the list reader, the expansion and the
// command composer need it. Windows answers with CharNextA and CharUpperBuffA,
// so double-byte code pages (932, 936, 949, 950) are honoured; elsewhere a
// code page 1252 stand-in answers, one byte per character.
namespace corvane {

// What NextChar asks the system for a byte from 0x80 up.
std::size_t SystemNextChar(const char* text, std::size_t offset);

// Offset of the character after the one that starts at `offset` in the
// zero-terminated `text`. Never steps past the terminating zero and always
// moves at least one byte, so a scan that stops at the zero always ends.
// A lead byte directly before the zero is a character of its own. A byte
// below 0x80 is a character of its own in every ANSI code page (lead bytes
// are 0x81 and up), so only the other bytes need the system.
inline std::size_t NextChar(const char* text, std::size_t offset) {
  return static_cast<unsigned char>(text[offset]) < 0x80 ? offset + 1
                                                         : SystemNextChar(text, offset);
}

// Whether every character of the ANSI code page is one byte (code page 1252
// and the other single-byte ones), so that a text's characters and their
// upper-casing do not depend on the bytes before them.
bool OneBytePerCharacter();

// The text upper-cased by the system's ANSI rules; same length as `text`, so
// offsets in the copy are offsets in the original.
std::string UpperCase(std::string_view text);
// The same in place, for a text that starts a character (so that a buffer
// reused call after call needs no new copy).
void UpperCaseInPlace(char* text, std::size_t length);

// Blank, as the comma list form counts it: any byte from 1 to 32.
constexpr bool IsBlank(char byte) {
  const auto value = static_cast<unsigned char>(byte);
  return value >= 1 && value <= 32;
}

// A control byte: below 32, or DEL (127). A value holding one is refused, so
// none reaches netsh's command line, and the report shows one as '?' (tab
// aside, which output lines keep), so none breaks or hides a line. In every
// ANSI code page these are characters of their own, never part of a
// double-byte one.
constexpr bool IsControlByte(char byte) {
  const auto value = static_cast<unsigned char>(byte);
  return value < 32 || value == 127;
}

// The byte as a report or a details line shows it: a control byte as '?'.
constexpr char ShownByte(char byte) { return IsControlByte(byte) ? '?' : byte; }

}  // namespace corvane
