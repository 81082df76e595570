#pragma once

#include <cstdint>
#include <span>

// The simple upper-case mapping of the Basic Multilingual Plane, from the
// table that scripts/make-case-table writes (UnicodeData.txt's field 12). The
// same on every system, so a UTF-8 call matches names alike on Windows, Wine
// and the native build.
namespace corvane {

// One run of mappings: every `stride`-th code point from `first` to `last`
// becomes itself plus `delta`. Stride 2 holds the alternating small and
// capital letters (U+0101 a macron to U+0100, U+0103 to U+0102, ...).
struct BmpUpperCaseRange {
  std::uint16_t first;
  std::uint16_t last;
  std::uint8_t stride;  // 1 or 2
  std::int32_t delta;
};

// The ranges, sorted and disjoint.
std::span<const BmpUpperCaseRange> BmpUpperCaseRanges();

// The simple upper case of `code_point`, or `code_point` itself when it has
// none, is outside the Basic Multilingual Plane, or has an upper case whose
// UTF-8 sequence has another length (U+0131 dotless i stays as it is, as
// U+017F long s does): so upper-casing never changes a UTF-8 text's length.
char32_t BmpUpperCase(char32_t code_point);

}  // namespace corvane
