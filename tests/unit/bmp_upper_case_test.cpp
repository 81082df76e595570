#include "lists/bmp_upper_case.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "lists/text_encoding.h"
#include "lists/utf16_text.h"

namespace corvane {
namespace {

// The expected side's own UTF-8, independent of the library's on purpose:
// UpperCase decides by utf8::EncodedLength and writes with utf8::WriteSequence
// (lists/utf8_sequence.h), which AppendUtf8 also uses, so an expectation
// written or measured by them would agree with any fault of theirs. The texts
// handed in are the library's (AppendUtf8), which its own tests check.
std::size_t Utf8Length(char32_t code_point) {
  return code_point < 0x80 ? 1 : code_point < 0x800 ? 2 : code_point < 0x10000 ? 3 : 4;
}

std::string Encode(char32_t code_point) {
  std::string out;
  const auto add = [&out](char32_t byte) { out += static_cast<char>(byte); };
  switch (Utf8Length(code_point)) {
    case 1: add(code_point); break;
    case 2:
      add(0xC0 | (code_point >> 6));
      add(0x80 | (code_point & 0x3F));
      break;
    default:
      add(0xE0 | (code_point >> 12));
      add(0x80 | ((code_point >> 6) & 0x3F));
      add(0x80 | (code_point & 0x3F));
      break;
  }
  return out;
}

bool IsSurrogate(char32_t code_point) { return code_point >= 0xD800 && code_point <= 0xDFFF; }

TEST(BmpUpperCase, RangesAreSortedAndDisjoint) {
  const auto ranges = BmpUpperCaseRanges();
  ASSERT_GT(ranges.size(), 100u);
  for (std::size_t index = 0; index < ranges.size(); ++index) {
    const BmpUpperCaseRange& range = ranges[index];
    SCOPED_TRACE(range.first);
    EXPECT_LE(range.first, range.last);
    EXPECT_TRUE(range.stride == 1 || range.stride == 2);
    EXPECT_EQ((range.last - range.first) % range.stride, 0);
    EXPECT_NE(range.delta, 0);
    if (index + 1 < ranges.size()) {
      EXPECT_LT(range.last, ranges[index + 1].first);
    }
  }
}

TEST(BmpUpperCase, EveryCodePointKeepsItsUtf8Length) {
  std::size_t mapped = 0;
  for (std::uint32_t value = 0; value <= 0xFFFF; ++value) {
    const auto code_point = static_cast<char32_t>(value);
    if (IsSurrogate(code_point)) continue;
    const char32_t upper = BmpUpperCase(code_point);
    if (upper != code_point) ++mapped;
    ASSERT_LE(static_cast<std::uint32_t>(upper), 0xFFFFu) << std::hex << value;
    ASSERT_FALSE(IsSurrogate(upper)) << std::hex << value;
    ASSERT_EQ(Utf8Length(upper), Utf8Length(code_point)) << std::hex << value;
    // The text services agree with the table, the ASCII shortcut included.
    std::string text;
    AppendUtf8(text, code_point);
    ASSERT_EQ(UpperCase(TextEncoding::kUtf8, text), Encode(upper)) << std::hex << value;
  }
  // Latin, Greek, Cyrillic, Armenian, Georgian, Cherokee, fullwidth, ... : a
  // table cut short would map far fewer.
  EXPECT_GT(mapped, 1000u);
}

struct MappingCase {
  char32_t code_point;
  char32_t expected;
};

TEST(BmpUpperCase, MapsByTheSimpleMapping) {
  const MappingCase cases[] = {
      {U'a', U'A'},     {U'z', U'Z'},       {U'A', U'A'},       {U'{', U'{'},     {0x00E9, 0x00C9},
      {0x00F7, 0x00F7}, {0x00FF, 0x0178},   {0x00DF, 0x00DF},   {0x0100, 0x0100}, {0x0101, 0x0100},
      {0x0102, 0x0102}, {0x0103, 0x0102},   {0x012F, 0x012E},   {0x0130, 0x0130}, {0x0131, 0x0131},
      {0x017F, 0x017F}, {0x03C2, 0x03A3},   {0x03C3, 0x03A3},   {0x0438, 0x0418}, {0x0561, 0x0531},
      {0x10D0, 0x1C90}, {0xFF41, 0xFF21},   {0xAB70, 0x13A0},   {0x1E9E, 0x1E9E}, {0x2C65, 0x2C65},
      {0xFFFF, 0xFFFF}, {0x10428, 0x10428}, {0x1F600, 0x1F600},
  };
  for (const MappingCase& row : cases) {
    SCOPED_TRACE(static_cast<unsigned>(row.code_point));
    EXPECT_EQ(static_cast<std::uint32_t>(BmpUpperCase(row.code_point)),
              static_cast<std::uint32_t>(row.expected));
  }
}

}  // namespace
}  // namespace corvane
