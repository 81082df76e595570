#pragma once

#include <string_view>

// Decimal numbers as the settings write them: ASCII digits alone, no sign
// and no blank, in any code page.
namespace corvane {

constexpr bool IsAsciiDigit(char byte) { return byte >= '0' && byte <= '9'; }

// Not empty, and digits alone.
constexpr bool IsDecimal(std::string_view text) {
  if (text.empty()) return false;
  for (const char byte : text) {
    if (!IsAsciiDigit(byte)) return false;
  }
  return true;
}

// A decimal text read from its first byte on, up to the first byte that is
// no digit or until its value passes `max`, whichever comes first.
struct DecimalReading {
  enum class Stop { kEnd, kNotDigit, kPastMax };
  Stop stop = Stop::kEnd;
  unsigned long value = 0;  // of the digits read, when it stopped at the end
};

constexpr DecimalReading ReadDecimal(std::string_view text, unsigned long max) {
  DecimalReading reading;
  for (const char byte : text) {
    if (!IsAsciiDigit(byte)) return {DecimalReading::Stop::kNotDigit, 0};
    reading.value = reading.value * 10 + static_cast<unsigned long>(byte - '0');
    if (reading.value > max) return {DecimalReading::Stop::kPastMax, 0};
  }
  return reading;
}

}  // namespace corvane
