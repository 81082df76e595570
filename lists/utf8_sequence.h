#pragma once

#include <cstddef>
#include <cstdint>

// Reading and writing one UTF-8 sequence: what the character services
// (text_encoding) and the conversions to and from UTF-16 (utf16_text) share,
// so that both take the same bytes for well-formed. Inline: the upper-casing
// of names reads every character through it.
namespace corvane::utf8 {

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
inline Sequence ReadSequence(const unsigned char* bytes, std::size_t size, std::size_t at) {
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

constexpr std::size_t EncodedLength(char32_t code_point) {
  return code_point < 0x80 ? 1 : code_point < 0x800 ? 2 : code_point < 0x10000 ? 3 : 4;
}

// Writes the code point's EncodedLength bytes at `out`, as they are formed,
// whatever it is: the callers decide what becomes of a surrogate or a value
// above U+10FFFF.
inline void WriteSequence(char32_t code_point, unsigned char* out) {
  switch (EncodedLength(code_point)) {
    case 1: out[0] = static_cast<unsigned char>(code_point); break;
    case 2:
      out[0] = static_cast<unsigned char>(0xC0 | (code_point >> 6));
      out[1] = static_cast<unsigned char>(0x80 | (code_point & 0x3F));
      break;
    case 3:
      out[0] = static_cast<unsigned char>(0xE0 | (code_point >> 12));
      out[1] = static_cast<unsigned char>(0x80 | ((code_point >> 6) & 0x3F));
      out[2] = static_cast<unsigned char>(0x80 | (code_point & 0x3F));
      break;
    default:
      out[0] = static_cast<unsigned char>(0xF0 | (code_point >> 18));
      out[1] = static_cast<unsigned char>(0x80 | ((code_point >> 12) & 0x3F));
      out[2] = static_cast<unsigned char>(0x80 | ((code_point >> 6) & 0x3F));
      out[3] = static_cast<unsigned char>(0x80 | (code_point & 0x3F));
      break;
  }
}

}  // namespace corvane::utf8
