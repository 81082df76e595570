#include "lists/bmp_upper_case.h"

#include <algorithm>
#include <iterator>

namespace corvane {
namespace {

constexpr BmpUpperCaseRange kRanges[] = {
#include "lists/bmp_upper_case_table.inc"
};

}  // namespace

std::span<const BmpUpperCaseRange> BmpUpperCaseRanges() { return kRanges; }

char32_t BmpUpperCase(char32_t code_point) {
  if (code_point > 0xFFFF) return code_point;
  // The last range that starts at or before the code point.
  const auto after = std::upper_bound(
      std::begin(kRanges), std::end(kRanges), code_point,
      [](char32_t value, const BmpUpperCaseRange& range) { return value < range.first; });
  if (after == std::begin(kRanges)) return code_point;
  const BmpUpperCaseRange& range = *std::prev(after);
  if (code_point > range.last || (code_point - range.first) % range.stride != 0) {
    return code_point;
  }
  return static_cast<char32_t>(static_cast<std::int32_t>(code_point) + range.delta);
}

}  // namespace corvane
