#include "lists/text_encoding.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <string_view>

#include "lists/ansi_text.h"
#include "report/refusal_words.h"

namespace corvane {
namespace {

// The UTF-8 of a u8 literal as the plain bytes the calls hand over.
std::string Bytes(std::u8string_view text) { return {text.begin(), text.end()}; }

// A row's text: its bytes, and how a failure names it.
std::string Shown(std::string_view text) {
  std::string shown;
  for (const char character : text) {
    const auto byte = static_cast<unsigned char>(character);
    if (byte >= 0x20 && byte < 0x7F) {
      shown += character;
    } else {
      static constexpr char kHex[] = "0123456789ABCDEF";
      shown += "\\x";
      shown += kHex[byte >> 4];
      shown += kHex[byte & 0xF];
    }
  }
  return shown;
}

struct GoodCase {
  std::string text;
};

TEST(TextEncoding, WellFormedUtf8HasNoFault) {
  const GoodCase cases[] = {
      {""},
      {"plain ASCII, $NAME$"},
      {Bytes(u8"\uFEFFwith a byte order mark")},
      {Bytes(u8"\uFEFF")},
      {Bytes(u8"\uFFFF and \uFFFE, noncharacters")},
      {Bytes(u8"\uFDD0\uFDEF")},
      {Bytes(u8"\U0001FFFF\U0010FFFF")},
      {Bytes(u8"C:\\Users\\李明\\Программа\\Ελληνικά")},
      {Bytes(u8"\U0001F600 and \U00010428")},
      {"\xC2\x80\xDF\xBF"},          // U+0080, U+07FF: the 2-byte ends
      {"\xE0\xA0\x80\xED\x9F\xBF"},  // U+0800, U+D7FF: around the overlong and surrogate edges
      {"\xEE\x80\x80\xEF\xBF\xBD"},  // U+E000, U+FFFD
      {"\xF0\x90\x80\x80\xF4\x8F\xBF\xBF"},  // U+10000, U+10FFFF
  };
  for (const GoodCase& row : cases) {
    SCOPED_TRACE(Shown(row.text));
    const std::optional<Utf8Fault> fault = FindInvalidUtf8(row.text);
    EXPECT_FALSE(fault.has_value()) << "at " << fault->offset << ": " << Utf8FaultText(*fault);
  }
}

struct FaultCase {
  std::string text;
  std::size_t offset;
  const char* problem;
};

TEST(TextEncoding, FindsTheFirstFaultOfUtf8) {
  const FaultCase cases[] = {
      {"ab\xC0\xAF", 2, "byte 0xC0, which UTF-8 never uses"},
      {"\xC1\xBF", 0, "byte 0xC1, which UTF-8 never uses"},
      {"x\xF5\x80\x80\x80", 1, "byte 0xF5, which UTF-8 never uses"},
      {"\xF8\x88\x80\x80\x80", 0, "byte 0xF8, which UTF-8 never uses"},
      {Bytes(u8"é") + "\xFF", 2, "byte 0xFF, which UTF-8 never uses"},
      {"\xFE", 0, "byte 0xFE, which UTF-8 never uses"},
      {"a\x80", 1, "a continuation byte with no lead byte"},
      {"\xBF", 0, "a continuation byte with no lead byte"},
      {"\xC3\xA9\xA9", 2, "a continuation byte with no lead byte"},
      {"\xF0\x9F\x98\x80\x80", 4, "a continuation byte with no lead byte"},
      {"\xC3", 0, "a sequence cut short"},
      {"ab\xE4\xB8", 2, "a sequence cut short"},
      {"\xF0\x9F\x98", 0, "a sequence cut short"},
      {"\xE4\xB8x", 0, "a sequence cut short"},
      {"\xC3 b", 0, "a sequence cut short"},
      {"\xF0\x9F\x98\x80\xF0", 4, "a sequence cut short"},
      {"\xE4\xC3\xA9", 0, "a sequence cut short"},
      {"\xE0\x80\x80", 0, "an overlong form"},
      {"\xE0\x9F\xBF", 0, "an overlong form"},
      {"a\xF0\x8F\xBF\xBF", 1, "an overlong form"},
      {"\xE0\x80", 0, "an overlong form"},
      {"\xED\xA0\x80", 0, "a surrogate"},
      {"\xED\xBF\xBF", 0, "a surrogate"},
      {"ok\xED\xB0\x80", 2, "a surrogate"},
      {"\xF4\x90\x80\x80", 0, "a code point above U+10FFFF"},
      {"\xF4\xBF\xBF\xBF", 0, "a code point above U+10FFFF"},
      {"\x80\xFF", 0, "a continuation byte with no lead byte"},
  };
  for (const FaultCase& row : cases) {
    SCOPED_TRACE(Shown(row.text));
    const std::optional<Utf8Fault> fault = FindInvalidUtf8(row.text);
    ASSERT_TRUE(fault.has_value());
    EXPECT_EQ(fault->offset, row.offset);
    EXPECT_EQ(Utf8FaultText(*fault), row.problem);
  }
}

// A second reading of UTF-8, by values rather than by byte ranges: the code
// points that the first two bytes of a sequence allow are checked against
// the rules, so the byte ranges above need not be trusted twice.
// A fault as its refusal words it.
struct WordedFault {
  std::size_t offset = 0;
  std::string problem;
};

std::optional<WordedFault> ReferenceFault(std::string_view text) {
  const auto byte = [&text](std::size_t at) { return static_cast<unsigned char>(text[at]); };
  const auto continues = [&](std::size_t at) {
    return at < text.size() && (byte(at) & 0xC0) == 0x80;
  };
  static const char* const kNeverUsed[] = {
      "byte 0xC0, which UTF-8 never uses", "byte 0xC1, which UTF-8 never uses",
      "byte 0xF5, which UTF-8 never uses", "byte 0xF6, which UTF-8 never uses",
      "byte 0xF7, which UTF-8 never uses", "byte 0xF8, which UTF-8 never uses",
      "byte 0xF9, which UTF-8 never uses", "byte 0xFA, which UTF-8 never uses",
      "byte 0xFB, which UTF-8 never uses", "byte 0xFC, which UTF-8 never uses",
      "byte 0xFD, which UTF-8 never uses", "byte 0xFE, which UTF-8 never uses",
      "byte 0xFF, which UTF-8 never uses",
  };
  std::size_t at = 0;
  while (at < text.size()) {
    const unsigned lead = byte(at);
    if (lead < 0x80) {
      ++at;
      continue;
    }
    if (lead < 0xC0) return WordedFault{at, "a continuation byte with no lead byte"};
    if (lead < 0xC2) return WordedFault{at, kNeverUsed[lead - 0xC0]};
    if (lead > 0xF4) return WordedFault{at, kNeverUsed[lead - 0xF5 + 2]};
    const int length = lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    if (!continues(at + 1)) return WordedFault{at, "a sequence cut short"};
    const int rest_bits = 6 * (length - 2);
    const std::uint32_t prefix = ((lead & (0x7Fu >> length)) << 6) | (byte(at + 1) & 0x3Fu);
    const std::uint32_t lowest = prefix << rest_bits;
    const std::uint32_t highest = lowest + (1u << rest_bits) - 1;
    const std::uint32_t smallest_of_length = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
    if (highest < smallest_of_length) return WordedFault{at, "an overlong form"};
    if (lowest >= 0xD800 && highest <= 0xDFFF) return WordedFault{at, "a surrogate"};
    if (lowest > 0x10FFFF) return WordedFault{at, "a code point above U+10FFFF"};
    for (int index = 2; index < length; ++index) {
      if (!continues(at + static_cast<std::size_t>(index))) {
        return WordedFault{at, "a sequence cut short"};
      }
    }
    at += static_cast<std::size_t>(length);
  }
  return std::nullopt;
}

// Every one- and two-byte text, and every first two bytes followed by
// bytes of each kind (ASCII, continuation, lead, never used), then 'x'.
TEST(TextEncoding, AgreesWithAReadingByValues) {
  const unsigned char kinds[] = {0x00, 0x41, 0x80, 0x8F, 0x90, 0x9F,
                                 0xA0, 0xBF, 0xC3, 0xE4, 0xF0, 0xFF};
  std::size_t faults = 0;
  std::size_t texts = 0;
  const auto check = [&](const std::string& text) {
    ++texts;
    const std::optional<WordedFault> expected = ReferenceFault(text);
    const std::optional<Utf8Fault> fault = FindInvalidUtf8(text);
    if (expected.has_value() != fault.has_value() ||
        (expected &&
         (expected->offset != fault->offset || expected->problem != Utf8FaultText(*fault)))) {
      ADD_FAILURE() << Shown(text) << ": expected " << (expected ? expected->problem : "no fault")
                    << ", found " << (fault ? Utf8FaultText(*fault) : "no fault");
      return false;
    }
    if (fault) ++faults;
    // Upper-casing keeps every byte that is no well-formed character's, and
    // the length; stepping ends at the zero at the latest.
    const std::string upper = UpperCase(TextEncoding::kUtf8, text);
    if (upper.size() != text.size()) {
      ADD_FAILURE() << Shown(text) << ": upper-cased to another length";
      return false;
    }
    for (std::size_t at = 0; at < text.size() && text[at] != 0;) {
      const std::size_t next = NextChar(TextEncoding::kUtf8, text.c_str(), at);
      if (next <= at || next > std::strlen(text.c_str())) {
        ADD_FAILURE() << Shown(text) << ": stepped from " << at << " to " << next;
        return false;
      }
      at = next;
    }
    return true;
  };
  for (unsigned first = 0; first < 256; ++first) {
    if (!check(std::string(1, static_cast<char>(first)))) return;
    for (unsigned second = 0; second < 256; ++second) {
      std::string text{static_cast<char>(first), static_cast<char>(second)};
      if (!check(text)) return;
      if (first < 0xC2) continue;  // no longer sequence starts here
      for (const unsigned char third : kinds) {
        for (const unsigned char fourth : kinds) {
          if (!check(text + static_cast<char>(third) + static_cast<char>(fourth) + "x")) return;
        }
      }
    }
  }
  // Both outcomes were met, many times over.
  EXPECT_GT(faults, texts / 4);
  EXPECT_LT(faults, texts - texts / 100);
}

struct NextCharCase {
  const char* text;
  std::size_t offset;
  std::size_t expected;
};

TEST(TextEncoding, StepsUtf8ByWholeSequences) {
  const NextCharCase cases[] = {
      {"a", 0, 1},
      {"ab", 1, 2},
      {"\xC3\xA9x", 0, 2},
      {"a\xC3\xA9", 1, 3},
      {"\xE4\xB8\xADx", 0, 3},
      {"\xF0\x9F\x98\x80x", 0, 4},
      {"\xF0\x9F\x98\x80", 0, 4},
      // Cut short by the zero: the step ends at it.
      {"\xC3", 0, 1},
      {"\xE4\xB8", 0, 2},
      {"\xF0\x9F", 0, 2},
      {"\xF0\x9F\x98", 0, 3},
      // Cut short by a byte that is no continuation: the step ends before it.
      {"\xE4x", 0, 1},
      {"\xF0\x9F\x98x", 0, 3},
      // Bytes that start no sequence are a character each.
      {"\x80\x80", 0, 1},
      {"\xFF\x80", 0, 1},
      {"\xC3\xA9\xA9", 2, 3},
  };
  for (const NextCharCase& row : cases) {
    SCOPED_TRACE(Shown(row.text) + " at " + std::to_string(row.offset));
    EXPECT_EQ(NextChar(TextEncoding::kUtf8, row.text, row.offset), row.expected);
  }
}

TEST(TextEncoding, Utf8StepsNeverPassTheZero) {
  const char* const texts[] = {
      "\xF0", "\xF0\x9F", "a\xE4", "\xE4\xB8\xAD\xE4\xB8", "\xC3\xA9\xF4\x8F\xBF", "\x80\xBF\xFF",
  };
  for (const char* text : texts) {
    SCOPED_TRACE(Shown(text));
    const std::size_t length = std::strlen(text);
    for (std::size_t offset = 0; offset < length; ++offset) {
      const std::size_t next = NextChar(TextEncoding::kUtf8, text, offset);
      EXPECT_GT(next, offset);
      EXPECT_LE(next, length);
    }
  }
}

struct UpperCaseCase {
  std::string text;
  std::string expected;
};

TEST(TextEncoding, UpperCasesUtf8ByTheSimpleMapping) {
  const UpperCaseCase cases[] = {
      {"abcXYZ 019_$@[`{~", "ABCXYZ 019_$@[`{~"},
      {Bytes(u8"é"), Bytes(u8"É")},
      {Bytes(u8"ÿ"), Bytes(u8"Ÿ")},  // U+00FF to U+0178, both two bytes
      {Bytes(u8"µ"), Bytes(u8"Μ")},  // micro sign to capital mu
      {Bytes(u8"ā Ā ă Ă"), Bytes(u8"Ā Ā Ă Ă")},
      {Bytes(u8"ǅ"), Bytes(u8"Ǆ")},
      {Bytes(u8"имя"), Bytes(u8"ИМЯ")},
      {Bytes(u8"ИМЯ"), Bytes(u8"ИМЯ")},
      {Bytes(u8"σς"), Bytes(u8"ΣΣ")},
      {Bytes(u8"ελληνικά"), Bytes(u8"ΕΛΛΗΝΙΚΆ")},
      {Bytes(u8"աբգ"), Bytes(u8"ԱԲԳ")},
      {Bytes(u8"ａｚ"), Bytes(u8"ＡＺ")},
      {Bytes(u8"ა"), Bytes(u8"Ა")},  // Georgian Mkhedruli to Mtavruli
      {Bytes(u8"ᵹ"), Bytes(u8"Ᵹ")},    // U+1D79 to U+A77D, both three bytes
      {Bytes(u8"李明"), Bytes(u8"李明")},
      // No simple upper case, or one of another UTF-8 length: as they are.
      {Bytes(u8"straße"), Bytes(u8"STRAßE")},
      {Bytes(u8"ı"), Bytes(u8"ı")},
      {Bytes(u8"ſ"), Bytes(u8"ſ")},
      {Bytes(u8"ɐ"), Bytes(u8"ɐ")},  // to U+2C6F, three bytes
      {Bytes(u8"ⱥ"), Bytes(u8"ⱥ")},  // to U+023A, two bytes
      // Outside the Basic Multilingual Plane: never mapped.
      {Bytes(u8"\U00010428x"), Bytes(u8"\U00010428X")},
      {Bytes(u8"\U0001F600"), Bytes(u8"\U0001F600")},
      // Faulty or cut sequences stay byte for byte; what follows is upper-cased.
      {"a\xC3", "A\xC3"},
      {"\xD0x", "\xD0X"},
      {"\xD0\xB8\xD0", "\xD0\x98\xD0"},
      {"\xC1\xA1", "\xC1\xA1"},
      {"\xE0\x81\xA1", "\xE0\x81\xA1"},
      {"\xED\xA0\x80", "\xED\xA0\x80"},
      {"\xB8\xB8", "\xB8\xB8"},
      {"\xFF"
       "a",
       "\xFF"
       "A"},
      {"", ""},
  };
  for (const UpperCaseCase& row : cases) {
    SCOPED_TRACE(Shown(row.text));
    EXPECT_EQ(UpperCase(TextEncoding::kUtf8, row.text), row.expected);
    std::string in_place = row.text;
    UpperCaseInPlace(TextEncoding::kUtf8, in_place.data(), in_place.size());
    EXPECT_EQ(in_place, row.expected);
  }
}

TEST(TextEncoding, Utf8UpperCasingInPlaceKeepsToItsLength) {
  // The length ends inside the sequence of и: the part in it stays as it is,
  // and the bytes past it are not touched.
  std::string text = Bytes(u8"aи");
  UpperCaseInPlace(TextEncoding::kUtf8, text.data(), 2);
  EXPECT_EQ(text, Bytes(u8"Aи"));
  std::string tail = "ab";
  UpperCaseInPlace(TextEncoding::kUtf8, tail.data(), 1);
  EXPECT_EQ(tail, "Ab");
}

TEST(TextEncoding, Utf8TextsUpperCaseAloneAsJoined) {
  // What CharactersStandAlone promises for UTF-8: a text upper-cased in parts
  // is the text upper-cased whole, wherever characters meet.
  const std::string parts[] = {
      "",           "a",           "$",          Bytes(u8"и"),   Bytes(u8"ς"),
      Bytes(u8"ı"), Bytes(u8"ａ"), Bytes(u8"𐐨"), Bytes(u8"﻿"), Bytes(u8"Straße $ИМЯ$"),
  };
  for (const std::string& left : parts) {
    for (const std::string& right : parts) {
      SCOPED_TRACE(Shown(left) + " + " + Shown(right));
      EXPECT_EQ(UpperCase(TextEncoding::kUtf8, left + right),
                UpperCase(TextEncoding::kUtf8, left) + UpperCase(TextEncoding::kUtf8, right));
    }
  }
}

struct Utf16LengthCase {
  std::string text;
  std::size_t expected;
};

TEST(TextEncoding, CountsUtf16Units) {
  const Utf16LengthCase cases[] = {
      {"", 0},
      {"abc", 3},
      {Bytes(u8"é"), 1},
      {Bytes(u8"\uFEFF"), 1},
      {Bytes(u8"中"), 1},
      {Bytes(u8"\U0001F600"), 2},
      {Bytes(u8"\U0010FFFF"), 2},
      {Bytes(u8"a中\U0001F600é"), 5},
      {Bytes(u8"C:\\李明\\Ελληνικά\\\U00010428.exe"), 21},
  };
  for (const Utf16LengthCase& row : cases) {
    SCOPED_TRACE(Shown(row.text));
    EXPECT_EQ(Utf16Length(row.text), row.expected);
  }
}

// Every byte from 1 to 255, and a few double-byte texts (code page 932's
// lead bytes, as the Wine suite runs it at that code page too).
std::string AnsiSample() {
  std::string text;
  for (int byte = 1; byte < 256; ++byte) text += static_cast<char>(byte);
  return text + "\x82\xA0\x83\x41\x8E\x9A\x81";
}

TEST(TextEncoding, AnsiIsTheSystemsAnsiText) {
  const std::string text = AnsiSample();
  EXPECT_EQ(UpperCase(TextEncoding::kAnsi, text), UpperCase(text));
  std::string in_place = text;
  std::string expected = text;
  UpperCaseInPlace(TextEncoding::kAnsi, in_place.data(), in_place.size());
  UpperCaseInPlace(expected.data(), expected.size());
  EXPECT_EQ(in_place, expected);
  for (std::size_t offset = 0; offset < text.size(); ++offset) {
    SCOPED_TRACE(offset);
    EXPECT_EQ(NextChar(TextEncoding::kAnsi, text.c_str(), offset), NextChar(text.c_str(), offset));
  }
  EXPECT_EQ(CharactersStandAlone(TextEncoding::kAnsi), OneBytePerCharacter());
}

TEST(TextEncoding, Utf8CharactersStandAlone) {
  EXPECT_TRUE(CharactersStandAlone(TextEncoding::kUtf8));
}

}  // namespace
}  // namespace corvane
