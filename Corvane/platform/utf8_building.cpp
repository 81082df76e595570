#include "platform/utf8_building.h"

#include <cstddef>

namespace corvane {
namespace {

constexpr bool IsSurrogate(char32_t value) { return value >= 0xD800 && value <= 0xDFFF; }

unsigned char Byte(std::string_view bytes, std::size_t at) {
  return static_cast<unsigned char>(bytes[at]);
}

// The length of the well-formed sequence that starts at `at`, or 0. The
// second byte's range is what rules out overlong forms, surrogates and
// values above U+10FFFF (the table of well-formed sequences in the Unicode
// standard's chapter 3).
std::size_t SequenceLength(std::string_view bytes, std::size_t at) {
  const unsigned char lead = Byte(bytes, at);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (bytes.size() - at < length) return 0;
  const unsigned char second = Byte(bytes, at + 1);
  if (second < low || second > high) return 0;
  for (std::size_t next = 2; next < length; ++next) {
    const unsigned char continuation = Byte(bytes, at + next);
    if (continuation < 0x80 || continuation > 0xBF) return 0;
  }
  return length;
}

}  // namespace

void AppendUtf8(std::string& text, char32_t code_point) {
  if (IsSurrogate(code_point) || code_point > 0x10FFFF) code_point = kReplacementCharacter;
  if (code_point < 0x80) {
    text += static_cast<char>(code_point);
  } else if (code_point < 0x800) {
    text += static_cast<char>(0xC0 | (code_point >> 6));
    text += static_cast<char>(0x80 | (code_point & 0x3F));
  } else if (code_point < 0x10000) {
    text += static_cast<char>(0xE0 | (code_point >> 12));
    text += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (code_point & 0x3F));
  } else {
    text += static_cast<char>(0xF0 | (code_point >> 18));
    text += static_cast<char>(0x80 | ((code_point >> 12) & 0x3F));
    text += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (code_point & 0x3F));
  }
}

void AppendUtf16AsUtf8(std::string& text, std::u16string_view units) {
  for (std::size_t at = 0; at < units.size(); ++at) {
    const char32_t unit = units[at];
    const bool high = unit >= 0xD800 && unit <= 0xDBFF;
    if (high && at + 1 < units.size() && units[at + 1] >= 0xDC00 && units[at + 1] <= 0xDFFF) {
      AppendUtf8(text, 0x10000 + ((unit - 0xD800) << 10) + (units[at + 1] - 0xDC00));
      ++at;
    } else {
      // An unpaired surrogate becomes U+FFFD there.
      AppendUtf8(text, unit);
    }
  }
}

std::string Utf8WithReplacements(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size());
  for (std::size_t at = 0; at < bytes.size();) {
    const std::size_t length = SequenceLength(bytes, at);
    if (length == 0) {
      AppendUtf8(text, kReplacementCharacter);
      ++at;
    } else {
      text.append(bytes.substr(at, length));
      at += length;
    }
  }
  return text;
}

}  // namespace corvane
