#include "lists/ansi_text.h"

// Stand-in for the Windows ANSI services on code page 1252: one byte per
// character, and the upper-casing that Windows applies to that code page.
namespace corvane {
namespace {

unsigned char UpperCase1252(unsigned char byte) {
  if (byte >= 'a' && byte <= 'z') return static_cast<unsigned char>(byte - 0x20);
  // Accented small letters, except the division sign 0xF7.
  if (byte >= 0xE0 && byte <= 0xFE && byte != 0xF7) {
    return static_cast<unsigned char>(byte - 0x20);
  }
  switch (byte) {
    case 0x9A: return 0x8A;  // s caron
    case 0x9C: return 0x8C;  // oe ligature
    case 0x9E: return 0x8E;  // z caron
    case 0xFF: return 0x9F;  // y diaeresis
    default: return byte;
  }
}

}  // namespace

bool OneBytePerCharacter() { return true; }

std::size_t SystemNextChar(const char* /*text*/, std::size_t offset) { return offset + 1; }

std::string UpperCase(std::string_view text) {
  std::string upper(text);
  UpperCaseInPlace(upper.data(), upper.size());
  return upper;
}

void UpperCaseInPlace(char* text, std::size_t length) {
  for (std::size_t at = 0; at < length; ++at) {
    text[at] = static_cast<char>(UpperCase1252(static_cast<unsigned char>(text[at])));
  }
}

}  // namespace corvane
