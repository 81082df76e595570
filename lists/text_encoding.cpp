#include "lists/text_encoding.h"

#include "lists/ansi_text.h"
#include "lists/bmp_upper_case.h"
#include "lists/utf8_sequence.h"

namespace corvane {
namespace {

using utf8::ReadSequence;
using utf8::Sequence;
using utf8::SequenceKind;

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
      if (upper != sequence.code_point && utf8::EncodedLength(upper) == sequence.length) {
        utf8::WriteSequence(upper, bytes + at);
      }
    }
    at += sequence.length;
  }
}

Utf8FaultKind FaultKind(SequenceKind kind) {
  switch (kind) {
    case SequenceKind::kNeverUsedByte: return Utf8FaultKind::kNeverUsedByte;
    case SequenceKind::kNoLead: return Utf8FaultKind::kNoLead;
    case SequenceKind::kCutShort: return Utf8FaultKind::kCutShort;
    case SequenceKind::kOverlong: return Utf8FaultKind::kOverlong;
    case SequenceKind::kSurrogate: return Utf8FaultKind::kSurrogate;
    case SequenceKind::kAboveMax:
    case SequenceKind::kGood: break;  // a good sequence is no fault
  }
  return Utf8FaultKind::kAboveMax;
}

}  // namespace

std::size_t NextCharFrom0x80(TextEncoding encoding, const char* text, std::size_t offset) {
  if (encoding == TextEncoding::kAnsi) return SystemNextChar(text, offset);
  const auto lead = static_cast<unsigned char>(text[offset]);
  // The zero is no continuation byte, so the step ends at it at the latest.
  const std::size_t end = offset + utf8::AnnouncedLength(lead);
  std::size_t next = offset + 1;
  while (next < end && utf8::IsContinuation(static_cast<unsigned char>(text[next]))) ++next;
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
      return Utf8Fault{at, FaultKind(sequence.kind), bytes[at]};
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
    if (!utf8::IsContinuation(byte)) ++units;
    if (byte >= 0xF0) ++units;
  }
  return units;
}

}  // namespace corvane
