// netsh's output made UTF-8 for a UTF-8 call's report, and the UTF-8 pieces
// it is built from: the same tables natively and under Wine (where UTF-8 is
// code page 65001).
#include "platform/console_output.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/utf8_building.h"

namespace corvane {
namespace {

const std::string kReplacement = "\xef\xbf\xbd";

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

TEST(AppendUtf16AsUtf8, JoinsSurrogatePairsAndReplacesUnpairedOnes) {
  struct Row {
    const char* name;
    std::u16string units;
    std::string utf8;
  };
  const Row rows[] = {
      {"empty", u"", ""},
      {"BMP", u"a\u00e9\u674e", "a\xc3\xa9\xe6\x9d\x8e"},
      {"pair", u"\xd83d\xdd25", "\xf0\x9f\x94\xa5"},
      {"pairs in a row", u"\xd840\xdc0b\xd83d\xdd25", "\xf0\xa0\x80\x8b\xf0\x9f\x94\xa5"},
      {"high at the end", u"a\xd83d", "a" + kReplacement},
      {"high before a letter",
       u"\xd83d"
       u"a",
       kReplacement + "a"},
      {"two highs then a low", u"\xd83d\xd83d\xdd25", kReplacement + "\xf0\x9f\x94\xa5"},
      {"low alone",
       u"\xdd25"
       u"a",
       kReplacement + "a"},
      {"low then high", u"\xdc00\xd800", kReplacement + kReplacement},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::string text;
    AppendUtf16AsUtf8(text, row.units);
    EXPECT_EQ(text, row.utf8);
  }
}

// The UTF-8 rows: what well-formed UTF-8 keeps, and each byte outside a
// well-formed sequence as one U+FFFD.
struct Utf8Row {
  const char* name;
  std::string bytes;
  std::string utf8;
};

const std::string R = kReplacement;
const Utf8Row kUtf8Rows[] = {
    {"empty", "", ""},
    {"ASCII with line ends", "Ok.\r\n\tdone\n", "Ok.\r\n\tdone\n"},
    {"zero byte", std::string("a\0b", 3), std::string("a\0b", 3)},
    {"Chinese, Cyrillic, Greek", "\xe6\x9d\x8e \xd0\x98 \xce\xb1",
     "\xe6\x9d\x8e \xd0\x98 \xce\xb1"},
    {"outside the BMP", "\xf0\x9f\x94\xa5\xf4\x8f\xbf\xbf", "\xf0\x9f\x94\xa5\xf4\x8f\xbf\xbf"},
    {"byte order mark and noncharacters", "\xef\xbb\xbf\xef\xbf\xbe\xef\xbf\xbf",
     "\xef\xbb\xbf\xef\xbf\xbe\xef\xbf\xbf"},
    {"edges of each length", "\xc2\x80\xdf\xbf\xe0\xa0\x80\xed\x9f\xbf\xee\x80\x80\xf0\x90\x80\x80",
     "\xc2\x80\xdf\xbf\xe0\xa0\x80\xed\x9f\xbf\xee\x80\x80\xf0\x90\x80\x80"},
    {"stray continuation",
     "a\x80"
     "b\xbf",
     "a" + R + "b" + R},
    {"C0 and C1", "\xc0\x80\xc1\xbf", R + R + R + R},
    {"overlong three bytes", "\xe0\x80\xaf", R + R + R},
    {"overlong four bytes", "\xf0\x8f\xbf\xbf", R + R + R + R},
    {"surrogates", "\xed\xa0\x80\xed\xbf\xbf", R + R + R + R + R + R},
    {"above U+10FFFF", "\xf4\x90\x80\x80", R + R + R + R},
    {"F5 to FF", "\xf5\xf8\xfc\xfe\xff", R + R + R + R + R},
    {"cut short before a letter",
     "\xe6\x9d"
     "a",
     R + R + "a"},
    {"cut short at the end", "ok \xf0\x9f\x94", "ok " + R + R + R},
    {"lead then lead", "\xc3\xc3\xa9", R + "\xc3\xa9"},
    {"code page 437's bytes", "\x82\x8a\xe1", R + R + R},
};

TEST(Utf8WithReplacements, KeepsWellFormedSequencesAndReplacesEachOtherByte) {
  for (const Utf8Row& row : kUtf8Rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(Utf8WithReplacements(row.bytes), row.utf8);
  }
}

// Whatever the bytes, the result is well-formed: taking it again changes
// nothing. Every one- and two-byte text, and each of them before a
// continuation byte.
TEST(Utf8WithReplacements, AlwaysGivesWellFormedUtf8) {
  for (int first = 0; first < 256; ++first) {
    for (int second = 0; second < 256; ++second) {
      const std::string bytes = {static_cast<char>(first), static_cast<char>(second), '\x80'};
      for (std::size_t length = 1; length <= bytes.size(); ++length) {
        const std::string utf8 = Utf8WithReplacements(bytes.substr(0, length));
        if (Utf8WithReplacements(utf8) != utf8) {
          FAIL() << "bytes " << first << " " << second << " of length " << length;
        }
      }
    }
  }
}

TEST(ConsoleOutputToUtf8, TakesUtf8OutputAsUtf8) {
  for (const Utf8Row& row : kUtf8Rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(ConsoleOutputToUtf8(row.bytes, kUtf8CodePage), row.utf8);
  }
}

// An ANSI call's report keeps the bytes as netsh wrote them, as it always
// has; a UTF-8 call's gets them from the console's code page.
TEST(OutputInEncoding, KeepsTheBytesForAnAnsiCallAndConvertsThemForAUtf8Call) {
  const std::string bytes = "Ok \x82\xe1\xf0\x9f\x94\xa5\r\n";
  EXPECT_EQ(OutputInEncoding(bytes, TextEncoding::kAnsi), bytes);
  EXPECT_EQ(OutputInEncoding(bytes, TextEncoding::kUtf8),
            ConsoleOutputToUtf8(bytes, ConsoleOutputCodePage()));
  EXPECT_NE(OutputInEncoding(bytes, TextEncoding::kUtf8), bytes);
}

}  // namespace
}  // namespace corvane
