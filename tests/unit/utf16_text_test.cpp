// The one conversion between UTF-8 and UTF-16, both directions, at every
// boundary of the encodings; the same tables natively and under Wine.
#include "lists/utf16_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "lists/text_encoding.h"
#include "utf8_replacement_rows.h"

namespace corvane {
namespace {

using test::kReplacement;
using test::kUtf8Rows;
using test::Utf8Row;

std::u16string Units(std::initializer_list<char16_t> units) { return units; }

TEST(AppendUtf8, WritesEveryCodePointUtf8CanHoldAndU_FFFDForTheRest) {
  struct Row {
    char32_t code_point;
    std::string utf8;
  };
  const Row rows[] = {
      {0x00, std::string(1, '\0')},
      {0x41, "A"},
      {0x7F, "\x7f"},
      {0x80, "\xc2\x80"},
      {0xE9, "\xc3\xa9"},
      {0x7FF, "\xdf\xbf"},
      {0x800, "\xe0\xa0\x80"},
      {0x674E, "\xe6\x9d\x8e"},
      {0xD7FF, "\xed\x9f\xbf"},
      {0xD800, kReplacement},
      {0xDFFF, kReplacement},
      {0xE000, "\xee\x80\x80"},
      {0xFFFF, "\xef\xbf\xbf"},
      {0x10000, "\xf0\x90\x80\x80"},
      {0x1F525, "\xf0\x9f\x94\xa5"},
      {0x10FFFF, "\xf4\x8f\xbf\xbf"},
      {0x110000, kReplacement},
      {0xFFFFFFFF, kReplacement},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(static_cast<unsigned long>(row.code_point));
    std::string text = "x";
    AppendUtf8(text, row.code_point);
    EXPECT_EQ(text, "x" + row.utf8);
  }
}

// Well-formed texts, the same both ways: UTF-16 to UTF-8 and back, strictly
// and leniently, with lone surrogates replaced or kept.
struct BothWaysRow {
  const char* name;
  std::u16string units;
  std::string utf8;
};

const BothWaysRow kBothWaysRows[] = {
    {"empty", u"", ""},
    {"ASCII", u"netsh 0,\"Web\"", "netsh 0,\"Web\""},
    {"zero unit", Units({u'a', 0, u'b'}), std::string("a\0b", 3)},
    {"U+007F and U+0080", u"\u007F\u0080", "\x7f\xc2\x80"},
    {"U+07FF and U+0800", u"\u07FF\u0800", "\xdf\xbf\xe0\xa0\x80"},
    {"U+D7FF and U+E000, around the surrogates", u"\uD7FF\uE000", "\xed\x9f\xbf\xee\x80\x80"},
    {"U+FFFD and U+FFFF", u"\uFFFD\uFFFF", "\xef\xbf\xbd\xef\xbf\xbf"},
    {"a byte order mark and a noncharacter", u"\uFEFF\uFFFE", "\xef\xbb\xbf\xef\xbf\xbe"},
    {"Chinese, Cyrillic, Greek", u"\u674E\u660E \u0418\u041C\u042F \u03A9", "李明 ИМЯ Ω"},
    {"U+10000, the first pair", Units({0xD800, 0xDC00}), "\xf0\x90\x80\x80"},
    {"U+10000 between letters", Units({u'a', 0xD800, 0xDC00, u'b'}),
     "a\xf0\x90\x80\x80"
     "b"},
    {"U+1F525", u"\U0001F525", "\xf0\x9f\x94\xa5"},
    {"U+10FFFF, the last pair", Units({0xDBFF, 0xDFFF}), "\xf4\x8f\xbf\xbf"},
    {"pairs in a row", u"\U00020000\U0001F600\U0010FFFF",
     "\xf0\xa0\x80\x80\xf0\x9f\x98\x80\xf4\x8f\xbf\xbf"},
};

TEST(Utf16Text, ConvertsWellFormedTextsBothWays) {
  for (const BothWaysRow& row : kBothWaysRows) {
    SCOPED_TRACE(row.name);
    for (const LoneSurrogate lone : {LoneSurrogate::kReplaced, LoneSurrogate::kKept}) {
      std::string utf8 = "x";
      AppendUtf16AsUtf8(utf8, row.units, lone);
      EXPECT_EQ(utf8, "x" + row.utf8);
      std::u16string units = u"x";
      AppendUtf8AsUtf16(units, row.utf8, lone);
      EXPECT_EQ(units, u"x" + row.units);
    }
    std::u16string strict = u"x";
    EXPECT_TRUE(AppendWellFormedUtf8AsUtf16(strict, row.utf8));
    EXPECT_EQ(strict, u"x" + row.units);
    EXPECT_EQ(Utf8WithReplacements(row.utf8), row.utf8);
  }
}

// Lone surrogates: U+FFFD each, or kept as their three bytes, which are no
// UTF-8 (FindInvalidUtf8 names them) and read back, kept, as the same units.
TEST(Utf16Text, ReplacesOrKeepsLoneSurrogates) {
  struct Row {
    const char* name;
    std::u16string units;
    std::string replaced;
    std::string kept;
  };
  const std::string R = kReplacement;
  const Row rows[] = {
      {"a lead at the end", Units({u'a', 0xD800}), "a" + R, "a\xed\xa0\x80"},
      {"a lead before a letter", Units({0xD83D, u'a'}), R + "a",
       "\xed\xa0\xbd"
       "a"},
      {"a lead before a pair", Units({0xDBFF, 0xD83D, 0xDE00}), R + "\xf0\x9f\x98\x80",
       "\xed\xaf\xbf\xf0\x9f\x98\x80"},
      {"a trail alone", Units({0xDFFF}), R, "\xed\xbf\xbf"},
      {"a trail before a letter", Units({0xDD25, u'a'}), R + "a",
       "\xed\xb4\xa5"
       "a"},
      {"a trail then a lead", Units({0xDC00, 0xD800}), R + R, "\xed\xb0\x80\xed\xa0\x80"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::string replaced;
    AppendUtf16AsUtf8(replaced, row.units);
    EXPECT_EQ(replaced, row.replaced);
    std::string kept;
    AppendUtf16AsUtf8(kept, row.units, LoneSurrogate::kKept);
    EXPECT_EQ(kept, row.kept);
    EXPECT_TRUE(FindInvalidUtf8(kept).has_value());

    std::u16string back;
    AppendUtf8AsUtf16(back, row.kept, LoneSurrogate::kKept);
    EXPECT_EQ(back, row.units);
    // Read as UTF-8, the kept bytes are faults like any other.
    std::u16string strict = u"x";
    EXPECT_FALSE(AppendWellFormedUtf8AsUtf16(strict, row.kept));
    EXPECT_EQ(strict, u"x");
    std::u16string lenient;
    AppendUtf8AsUtf16(lenient, row.kept);
    std::string lenient_utf8;
    AppendUtf16AsUtf8(lenient_utf8, lenient);
    EXPECT_EQ(lenient_utf8, Utf8WithReplacements(row.kept));
  }
}

// Ill-formed UTF-8: each byte outside a well-formed sequence is one U+FFFD
// (so an overlong three-byte form is three), and the strict reading appends
// nothing.
TEST(Utf16Text, ReadsEachByteOutsideASequenceAsU_FFFD) {
  struct Row {
    const char* name;
    std::string utf8;
    std::u16string units;
  };
  const Row rows[] = {
      {"a byte UTF-8 never has", "\xff", u"\uFFFD"},
      {"a stray continuation",
       "a\x80"
       "b",
       u"a\uFFFDb"},
      {"an overlong '/' in two bytes", "\xc0\xaf", u"\uFFFD\uFFFD"},
      {"an overlong '/' in three bytes", "\xe0\x80\xaf", u"\uFFFD\uFFFD\uFFFD"},
      {"U+07FF overlong in three bytes", "\xe0\x9f\xbf", u"\uFFFD\uFFFD\uFFFD"},
      {"U+FFFF overlong in four bytes", "\xf0\x8f\xbf\xbf", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"a surrogate's three bytes", "\xed\xa0\x80", u"\uFFFD\uFFFD\uFFFD"},
      {"a pair written as two surrogates", "\xed\xa0\x80\xed\xb0\x80",
       u"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"above U+10FFFF", "\xf4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"cut short at the end", "\xe4", u"\uFFFD"},
      {"cut short by a letter", "\xe4x", u"\uFFFDx"},
      {"cut short after two of three",
       "\xe6\x9d"
       "a",
       u"\uFFFD\uFFFDa"},
      {"a pair's sequence cut short", "ok \xf0\x9f\x94", u"ok \uFFFD\uFFFD\uFFFD"},
      {"a lead before a sequence", "\xc3\xc3\xa9", u"\uFFFD\u00E9"},
      {"code page 1252's bytes", "Caf\xe9", u"Caf\uFFFD"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::u16string units;
    AppendUtf8AsUtf16(units, row.utf8);
    EXPECT_EQ(units, row.units);
    std::u16string strict = u"x";
    EXPECT_FALSE(AppendWellFormedUtf8AsUtf16(strict, row.utf8));
    EXPECT_EQ(strict, u"x");
  }
}

TEST(Utf16Text, FindsTheFirstLoneSurrogate) {
  struct Row {
    const char* name;
    std::u16string units;
    std::optional<std::size_t> at;
  };
  const Row rows[] = {
      {"none", u"Acme", std::nullopt},
      {"a pair", Units({u'a', 0xD83D, 0xDE00}), std::nullopt},
      {"a lead at the end", Units({u'a', 0xD800}), 1},
      {"the last lead before a pair", Units({0xDBFF, 0xD83D, 0xDE00}), 0},
      {"the last trail after a pair", Units({0xD83D, 0xDE00, 0xDFFF}), 2},
      {"a trail then a lead", Units({0xDC00, 0xD800}), 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(FirstLoneSurrogate(row.units), row.at);
  }
}

// Kept, a surrogate is ED A0 80 to ED BF BF alone: every other byte after
// ED is still a fault of its own.
TEST(Utf16Text, KeepsOnlyASurrogatesOwnThreeBytes) {
  struct Row {
    const char* name;
    std::string utf8;
    std::u16string units;
  };
  const Row rows[] = {
      {"the first surrogate", "\xed\xa0\x80", Units({0xD800})},
      {"the last surrogate", "\xed\xbf\xbf", Units({0xDFFF})},
      {"U+D7FF, below them", "\xed\x9f\xbf", u"\uD7FF"},
      {"ED C0 80, above a continuation", "\xed\xc0\x80", u"\uFFFD\uFFFD\uFFFD"},
      {"a surrogate cut short", "\xed\xa0", u"\uFFFD\uFFFD"},
      {"a surrogate cut short by a letter", "\xed\xa0x", u"\uFFFD\uFFFDx"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::u16string units;
    AppendUtf8AsUtf16(units, row.utf8, LoneSurrogate::kKept);
    EXPECT_EQ(units, row.units);
  }
}

TEST(Utf8WithReplacements, KeepsWellFormedSequencesAndReplacesEachOtherByte) {
  for (const Utf8Row& row : kUtf8Rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(Utf8WithReplacements(row.bytes), row.utf8);
    // The lenient reading replaces the same bytes.
    std::u16string units;
    AppendUtf8AsUtf16(units, row.bytes);
    std::string utf8;
    AppendUtf16AsUtf8(utf8, units);
    EXPECT_EQ(utf8, row.utf8);
  }
}

// Whatever the bytes, the result is well-formed: taking it again changes
// nothing, and the strict reading takes exactly the texts that have no
// fault. Every one- and two-byte text, and each of them before a
// continuation byte.
TEST(Utf8WithReplacements, AlwaysGivesWellFormedUtf8) {
  for (int first = 0; first < 256; ++first) {
    for (int second = 0; second < 256; ++second) {
      const std::string bytes = {static_cast<char>(first), static_cast<char>(second), '\x80'};
      for (std::size_t length = 1; length <= bytes.size(); ++length) {
        const std::string text = bytes.substr(0, length);
        const std::string utf8 = Utf8WithReplacements(text);
        std::u16string units;
        if (Utf8WithReplacements(utf8) != utf8 ||
            AppendWellFormedUtf8AsUtf16(units, text) != !FindInvalidUtf8(text)) {
          FAIL() << "bytes " << first << " " << second << " of length " << length;
        }
      }
    }
  }
}

// Every code point but the surrogates, through UTF-8 and UTF-16 and back:
// one unit below U+10000, a pair from there on, and the units counted as
// Utf16Length counts them.
TEST(Utf16Text, RoundTripsEveryCodePoint) {
  for (std::uint32_t value = 0; value <= 0x10FFFF; ++value) {
    if (value >= 0xD800 && value <= 0xDFFF) continue;
    std::string utf8;
    AppendUtf8(utf8, static_cast<char32_t>(value));
    std::u16string units;
    const bool well_formed = AppendWellFormedUtf8AsUtf16(units, utf8);
    std::string back;
    AppendUtf16AsUtf8(back, units);
    const std::size_t expected_units = value < 0x10000 ? 1 : 2;
    if (!well_formed || units.size() != expected_units || Utf16Length(utf8) != expected_units ||
        back != utf8 ||
        (expected_units == 1
             ? units[0] != value
             : 0x10000 + ((units[0] - 0xD800u) << 10) + (units[1] - 0xDC00u) != value)) {
      FAIL() << std::hex << "U+" << value;
    }
  }
}

// Every single unit: a character's UTF-8, or a lone surrogate's U+FFFD or
// three bytes, which kept read back as that unit.
TEST(Utf16Text, TakesEverySingleUnit) {
  for (std::uint32_t value = 0; value <= 0xFFFF; ++value) {
    const std::u16string unit(1, static_cast<char16_t>(value));
    const bool surrogate = value >= 0xD800 && value <= 0xDFFF;
    std::string replaced;
    AppendUtf16AsUtf8(replaced, unit);
    std::string kept;
    AppendUtf16AsUtf8(kept, unit, LoneSurrogate::kKept);
    std::u16string back;
    AppendUtf8AsUtf16(back, kept, LoneSurrogate::kKept);
    if (replaced != (surrogate ? kReplacement : kept) || back != unit ||
        FindInvalidUtf8(kept).has_value() != surrogate) {
      FAIL() << std::hex << "unit " << value;
    }
  }
}

}  // namespace
}  // namespace corvane
