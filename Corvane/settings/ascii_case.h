#pragma once

#include <string_view>

namespace corvane {

// Whether two texts are equal when ASCII letters are compared without regard
// to case; other bytes must match exactly. netsh reads its keywords this way,
// whatever the code page.
constexpr bool EqualsIgnoringAsciiCase(std::string_view text, std::string_view lower) {
  if (text.size() != lower.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char byte = text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] + 32) : text[i];
    const char other =
        lower[i] >= 'A' && lower[i] <= 'Z' ? static_cast<char>(lower[i] + 32) : lower[i];
    if (byte != other) return false;
  }
  return true;
}

}  // namespace corvane
