#pragma once

#include <string>
#include <string_view>

// ASCII letters alone, whatever the code page: netsh's keywords, the
// profile words and the names of references are read this way.
namespace corvane {

constexpr bool IsAsciiLetter(char byte) {
  return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z');
}

constexpr char AsciiLower(char byte) {
  return byte >= 'A' && byte <= 'Z' ? static_cast<char>(byte + 32) : byte;
}

constexpr char AsciiUpper(char byte) {
  return byte >= 'a' && byte <= 'z' ? static_cast<char>(byte - 32) : byte;
}

// The text with its ASCII letters in lower case, other bytes as they are.
inline std::string AsciiLowerCase(std::string_view text) {
  std::string lower(text);
  for (char& byte : lower) byte = AsciiLower(byte);
  return lower;
}

// Whether two texts are equal when ASCII letters are compared without regard
// to case; other bytes must match exactly. netsh reads its keywords this way,
// whatever the code page.
constexpr bool EqualsIgnoringAsciiCase(std::string_view text, std::string_view lower) {
  if (text.size() != lower.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (AsciiLower(text[i]) != AsciiLower(lower[i])) return false;
  }
  return true;
}

}  // namespace corvane
