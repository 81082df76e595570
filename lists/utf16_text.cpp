#include "lists/utf16_text.h"

#include <cstddef>

#include "lists/utf8_sequence.h"

namespace corvane {
namespace {

constexpr bool IsLeadSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
constexpr bool IsTrailSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }
constexpr bool IsSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDFFF; }

void AppendEncoded(std::string& text, char32_t code_point) {
  unsigned char bytes[4];
  utf8::WriteSequence(code_point, bytes);
  text.append(reinterpret_cast<const char*>(bytes), utf8::EncodedLength(code_point));
}

void AppendUnits(std::u16string& units, char32_t code_point) {
  if (code_point < 0x10000) {
    units += static_cast<char16_t>(code_point);
    return;
  }
  code_point -= 0x10000;
  units += static_cast<char16_t>(0xD800 + (code_point >> 10));
  units += static_cast<char16_t>(0xDC00 + (code_point & 0x3FF));
}

// A surrogate's three bytes (ED A0 80 to ED BF BF) at `at`, as its unit; 0
// when they are not there.
char32_t SurrogateAt(const unsigned char* bytes, std::size_t size, std::size_t at) {
  if (size - at < 3 || bytes[at] != 0xED || bytes[at + 1] < 0xA0 || bytes[at + 1] > 0xBF ||
      !utf8::IsContinuation(bytes[at + 2])) {
    return 0;
  }
  return 0xD000 | ((bytes[at + 1] & 0x3Fu) << 6) | (bytes[at + 2] & 0x3Fu);
}

}  // namespace

void AppendUtf8(std::string& text, char32_t code_point) {
  if (IsSurrogate(code_point) || code_point > 0x10FFFF) code_point = kReplacementCharacter;
  AppendEncoded(text, code_point);
}

std::optional<std::size_t> FirstLoneSurrogate(std::u16string_view units) {
  for (std::size_t at = 0; at < units.size(); ++at) {
    if (IsLeadSurrogate(units[at]) && at + 1 < units.size() && IsTrailSurrogate(units[at + 1])) {
      ++at;
    } else if (IsSurrogate(units[at])) {
      return at;
    }
  }
  return std::nullopt;
}

void AppendUtf16AsUtf8(std::string& text, std::u16string_view units, LoneSurrogate lone) {
  for (std::size_t at = 0; at < units.size(); ++at) {
    const char32_t unit = units[at];
    if (IsLeadSurrogate(unit) && at + 1 < units.size() && IsTrailSurrogate(units[at + 1])) {
      AppendEncoded(text, 0x10000 + ((unit - 0xD800) << 10) + (units[at + 1] - 0xDC00));
      ++at;
    } else if (IsSurrogate(unit) && lone == LoneSurrogate::kKept) {
      AppendEncoded(text, unit);
    } else {
      AppendUtf8(text, unit);
    }
  }
}

std::string Utf8WithReplacements(std::string_view bytes) {
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  std::string text;
  text.reserve(bytes.size());
  for (std::size_t at = 0; at < bytes.size();) {
    const utf8::Sequence sequence = utf8::ReadSequence(data, bytes.size(), at);
    if (sequence.kind != utf8::SequenceKind::kGood) {
      AppendEncoded(text, kReplacementCharacter);
      ++at;
    } else {
      text.append(bytes.substr(at, sequence.length));
      at += sequence.length;
    }
  }
  return text;
}

void AppendUtf8AsUtf16(std::u16string& units, std::string_view text, LoneSurrogate lone) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  units.reserve(units.size() + text.size());
  for (std::size_t at = 0; at < text.size();) {
    const utf8::Sequence sequence = utf8::ReadSequence(bytes, text.size(), at);
    if (sequence.kind == utf8::SequenceKind::kGood) {
      AppendUnits(units, sequence.code_point);
      at += sequence.length;
      continue;
    }
    const char32_t surrogate =
        lone == LoneSurrogate::kKept ? SurrogateAt(bytes, text.size(), at) : 0;
    if (surrogate != 0) {
      units += static_cast<char16_t>(surrogate);
      at += 3;
    } else {
      units += static_cast<char16_t>(kReplacementCharacter);
      ++at;
    }
  }
}

bool AppendWellFormedUtf8AsUtf16(std::u16string& units, std::string_view text) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t before = units.size();
  units.reserve(before + text.size());
  for (std::size_t at = 0; at < text.size();) {
    const utf8::Sequence sequence = utf8::ReadSequence(bytes, text.size(), at);
    if (sequence.kind != utf8::SequenceKind::kGood) {
      units.resize(before);
      return false;
    }
    AppendUnits(units, sequence.code_point);
    at += sequence.length;
  }
  return true;
}

}  // namespace corvane
