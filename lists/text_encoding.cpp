#include "text_encoding.h"

#include "ansi_text.h"
#include "bmp_upper_case.h"

namespace corvane {
namespace {

// What one UTF-8 sequence is, as read from its first byte on.
enum class SequenceKind : std::uint8_t {
  kGood,
  kNeverUsedByte,  // C0, C1, F5 to FF
  kNoLead,         // a continuation byte where a sequence should start
  kCutShort,
  kOverlong,
  kSurrogate,
  kAboveMax,  // above U+10FFFF
};

struct Sequence {
  SequenceKind kind = SequenceKind::kGood;
  std::size_t length = 1;  // of a good sequence
  char32_t code_point = 0;
};

constexpr bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The sequence length a lead byte announces; 1 for a byte that starts none.
constexpr std::size_t AnnouncedLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 1;
}

// Reads the sequence at `at` of the `size` bytes. The second byte's allowed
// range depends on the lead (E0 A0, ED 80-9F, F0 90, F4 80-8F), so overlong
// forms, surrogates and code points above U+10FFFF are known from the first
// two bytes, whatever follows them.
Sequence ReadSequence(const unsigned char* bytes, std::size_t size, std::size_t at) {
  const unsigned char lead = bytes[at];
  if (lead < 0x80) return {SequenceKind::kGood, 1, lead};
  if (IsContinuation(lead)) return {SequenceKind::kNoLead};
  const std::size_t length = AnnouncedLength(lead);
  if (length == 1) return {SequenceKind::kNeverUsedByte};
  if (at + 1 >= size || !IsContinuation(bytes[at + 1])) return {SequenceKind::kCutShort};
  const unsigned char second = bytes[at + 1];
  if ((lead == 0xE0 && second < 0xA0) || (lead == 0xF0 && second < 0x90)) {
    return {SequenceKind::kOverlong};
  }
  if (lead == 0xED && second >= 0xA0) return {SequenceKind::kSurrogate};
  if (lead == 0xF4 && second >= 0x90) return {SequenceKind::kAboveMax};
  // The lead's payload bits: 5 of a 2-byte lead, 4 of a 3-byte one, 3 of a 4-byte one.
  char32_t code_point = lead & (0x7Fu >> length);
  for (std::size_t index = 1; index < length; ++index) {
    if (at + index >= size || !IsContinuation(bytes[at + index])) {
      return {SequenceKind::kCutShort};
    }
    code_point = (code_point << 6) | (bytes[at + index] & 0x3Fu);
  }
  return {SequenceKind::kGood, length, code_point};
}

constexpr std::size_t Utf8Length(char32_t code_point) {
  return code_point < 0x80 ? 1 : code_point < 0x800 ? 2 : code_point < 0x10000 ? 3 : 4;
}

// Writes a code point of the Basic Multilingual Plane from U+0080 on.
void WriteSequence(char32_t code_point, std::size_t length, unsigned char* out) {
  if (length == 2) {
    out[0] = static_cast<unsigned char>(0xC0 | (code_point >> 6));
    out[1] = static_cast<unsigned char>(0x80 | (code_point & 0x3F));
  } else {
    out[0] = static_cast<unsigned char>(0xE0 | (code_point >> 12));
    out[1] = static_cast<unsigned char>(0x80 | ((code_point >> 6) & 0x3F));
    out[2] = static_cast<unsigned char>(0x80 | (code_point & 0x3F));
  }
}

void Utf8UpperCaseInPlace(char* text, std::size_t length) {
  auto* bytes = reinterpret_cast<unsigned char*>(text);
  std::size_t at = 0;
  while (at < length) {
    const unsigned char byte = bytes[at];
    // Names are mostly ASCII: no table look-up for them.
    if (byte < 0x80) {
      if (byte >= 'a' && byte <= 'z') bytes[at] = static_cast<unsigned char>(byte - 0x20);
      ++at;
      continue;
    }
    const Sequence sequence = ReadSequence(bytes, length, at);
    if (sequence.kind != SequenceKind::kGood) {
      ++at;  // left as it is, byte by byte
      continue;
    }
    if (sequence.length <= 3) {
      const char32_t upper = BmpUpperCase(sequence.code_point);
      if (upper != sequence.code_point && Utf8Length(upper) == sequence.length) {
        WriteSequence(upper, sequence.length, bytes + at);
      }
    }
    at += sequence.length;
  }
}

const char* NeverUsedByteProblem(unsigned char byte) {
  static constexpr const char* kProblems[] = {
      "byte 0xF5, which UTF-8 never uses", "byte 0xF6, which UTF-8 never uses",
      "byte 0xF7, which UTF-8 never uses", "byte 0xF8, which UTF-8 never uses",
      "byte 0xF9, which UTF-8 never uses", "byte 0xFA, which UTF-8 never uses",
      "byte 0xFB, which UTF-8 never uses", "byte 0xFC, which UTF-8 never uses",
      "byte 0xFD, which UTF-8 never uses", "byte 0xFE, which UTF-8 never uses",
      "byte 0xFF, which UTF-8 never uses",
  };
  if (byte == 0xC0) return "byte 0xC0, which UTF-8 never uses";
  if (byte == 0xC1) return "byte 0xC1, which UTF-8 never uses";
  return kProblems[byte - 0xF5];
}

const char* Problem(SequenceKind kind, unsigned char lead) {
  switch (kind) {
    case SequenceKind::kNeverUsedByte: return NeverUsedByteProblem(lead);
    case SequenceKind::kNoLead: return "a continuation byte with no lead byte";
    case SequenceKind::kCutShort: return "a sequence cut short";
    case SequenceKind::kOverlong: return "an overlong form";
    case SequenceKind::kSurrogate: return "a surrogate";
    case SequenceKind::kAboveMax: return "a code point above U+10FFFF";
    case SequenceKind::kGood: break;
  }
  return "a well-formed sequence";
}

}  // namespace

std::size_t NextCharFrom0x80(TextEncoding encoding, const char* text, std::size_t offset) {
  if (encoding == TextEncoding::kAnsi) return SystemNextChar(text, offset);
  const auto lead = static_cast<unsigned char>(text[offset]);
  // The zero is no continuation byte, so the step ends at it at the latest.
  const std::size_t end = offset + AnnouncedLength(lead);
  std::size_t next = offset + 1;
  while (next < end && IsContinuation(static_cast<unsigned char>(text[next]))) ++next;
  return next;
}

std::string UpperCase(TextEncoding encoding, std::string_view text) {
  if (encoding == TextEncoding::kAnsi) return UpperCase(text);
  std::string upper(text);
  Utf8UpperCaseInPlace(upper.data(), upper.size());
  return upper;
}

void UpperCaseInPlace(TextEncoding encoding, char* text, std::size_t length) {
  if (encoding == TextEncoding::kAnsi) {
    UpperCaseInPlace(text, length);
  } else {
    Utf8UpperCaseInPlace(text, length);
  }
}

bool CharactersStandAlone(TextEncoding encoding) {
  return encoding == TextEncoding::kUtf8 || OneBytePerCharacter();
}

std::optional<Utf8Fault> FindInvalidUtf8(std::string_view text) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  std::size_t at = 0;
  while (at < text.size()) {
    if (bytes[at] < 0x80) {
      ++at;
      continue;
    }
    const Sequence sequence = ReadSequence(bytes, text.size(), at);
    if (sequence.kind != SequenceKind::kGood) {
      return Utf8Fault{at, Problem(sequence.kind, bytes[at])};
    }
    at += sequence.length;
  }
  return std::nullopt;
}

std::size_t Utf16Length(std::string_view text) {
  std::size_t units = 0;
  for (const char character : text) {
    const auto byte = static_cast<unsigned char>(character);
    // Each sequence is one unit, counted at its lead; a 4-byte one is a
    // surrogate pair.
    if (!IsContinuation(byte)) ++units;
    if (byte >= 0xF0) ++units;
  }
  return units;
}

}  // namespace corvane
