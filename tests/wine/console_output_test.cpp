// netsh's output, in the console's OEM code page, made UTF-8 for a UTF-8
// call's report: tables at the code pages an English (437, 850) and a
// Japanese (932) Windows give their consoles. Run once as the prefix is
// (ANSI 1252, OEM 437) and once under LANG=ja_JP.UTF-8, where
// CORVANE_REQUIRE_CODE_PAGE=932 makes another console code page a failure.
#include "platform/console_output.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <string>

#include "lists/utf16_text.h"
#include "platform/run_hidden.h"

namespace corvane {
namespace {

const std::string R = "\xef\xbf\xbd";  // U+FFFD

struct Row {
  const char* name;
  std::uint32_t code_page;
  std::string bytes;
  std::string utf8;
};

TEST(ConsoleOutputToUtf8, DecodesEachCodePagesCharacters) {
  const Row rows[] = {
      {"437 ASCII and line ends", 437, "Ok.\r\n", "Ok.\r\n"},
      // e-acute, sharp s, cent, light shade, no-break space.
      {"437 letters and signs", 437, "\x82\xe1\x9b\xb0\xff",
       "\xc3\xa9\xc3\x9f\xc2\xa2\xe2\x96\x91\xc2\xa0"},
      {"437 every byte is a character", 437, "\x80\x9f\xfe", "\xc3\x87\xc6\x92\xe2\x96\xa0"},
      // dotless i, o with stroke, E with circumflex.
      {"850", 850, "\xd5\x9b\xd2", "\xc4\xb1\xc3\xb8\xc3\x8a"},
      // Hiragana a, the table character (its trail byte a backslash), the
      // half-width katakana a, an ideographic space.
      {"932 double and single bytes", 932, "\x82\xa0\x95\x5c\xb1\x81\x40 ok",
       "\xe3\x81\x82\xe8\xa1\xa8\xef\xbd\xb1\xe3\x80\x80 ok"},
      {"932 lead byte cut short", 932, "ok\x82", "ok" + R},
      {"932 lead byte before an ASCII byte that makes no pair", 932, "\x81\x20x", R + " x"},
      {"932 pair that is no character, ASCII second byte", 932, "\x85\x40", R + "@"},
      {"932 lead byte before one that is no second byte", 932,
       "\x81\xfd"
       "a",
       R + "a"},
      {"932 bytes that are no character", 932,
       "\xa0\xfd\xfe\xff"
       "a",
       R + R + R + R + "a"},
      {"65001", kUtf8CodePage, "\xe6\x9d\x8e\xe6\x9d", "\xe6\x9d\x8e" + R + R},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(ConsoleOutputToUtf8(row.bytes, row.code_page), row.utf8);
  }
}

// The report keeps netsh's first 4,096 bytes: a double-byte character whose
// second byte was not kept is one U+FFFD, whatever came before it.
TEST(ConsoleOutputToUtf8, ReplacesADoubleByteCharacterCutByTheKeepLimit) {
  std::string kept(kKeptOutputBytes - 3, 'a');
  kept += "\x82\xa0\x82";
  ASSERT_EQ(kept.size(), kKeptOutputBytes);
  EXPECT_EQ(ConsoleOutputToUtf8(kept, 932),
            std::string(kKeptOutputBytes - 3, 'a') + "\xe3\x81\x82" + R);
}

// Whatever the bytes, well-formed UTF-8 comes out, with as many characters
// as a single-byte code page has bytes: every two-byte text, alone and
// before a line feed (which no double-byte character ends in), at each code
// page.
TEST(ConsoleOutputToUtf8, AlwaysGivesWellFormedUtf8) {
  for (const std::uint32_t code_page : {437u, 850u, 932u}) {
    SCOPED_TRACE(code_page);
    for (int first = 0; first < 256; ++first) {
      for (int second = 0; second < 256; ++second) {
        const std::string bytes = {static_cast<char>(first), static_cast<char>(second), '\n'};
        for (const std::size_t length : {std::size_t{2}, std::size_t{3}}) {
          const std::string utf8 = ConsoleOutputToUtf8(bytes.substr(0, length), code_page);
          if (Utf8WithReplacements(utf8) != utf8) {
            FAIL() << "bytes " << first << " " << second << " of length " << length;
          }
          if (length == 3 && utf8.back() != '\n') {
            FAIL() << "bytes " << first << " " << second << ": the last byte is not its own";
          }
        }
      }
    }
  }
}

TEST(ConsoleOutputToUtf8, AtASingleByteCodePageGivesOneCharacterPerByte) {
  for (const std::uint32_t code_page : {437u, 850u}) {
    SCOPED_TRACE(code_page);
    for (int byte = 0; byte < 256; ++byte) {
      const std::string utf8 =
          ConsoleOutputToUtf8(std::string(1, static_cast<char>(byte)), code_page);
      wchar_t expected = 0;
      const char single = static_cast<char>(byte);
      ASSERT_EQ(MultiByteToWideChar(code_page, 0, &single, 1, &expected, 1), 1);
      std::string expected_utf8;
      AppendUtf8(expected_utf8, expected);
      EXPECT_EQ(utf8, expected_utf8) << byte;
    }
  }
}

// A UTF-8 call's output comes from the console's own code page.
TEST(ConsoleOutputCodePage, IsTheOemCodePage) {
  if (const char* required = std::getenv("CORVANE_REQUIRE_CODE_PAGE")) {
    ASSERT_EQ(GetOEMCP(), static_cast<UINT>(std::atoi(required)));
  }
  EXPECT_EQ(ConsoleOutputCodePage(), GetOEMCP());
  const std::string bytes = GetOEMCP() == 932 ? "\x95\x5c" : "\x82";
  const std::string utf8 = GetOEMCP() == 932 ? "\xe8\xa1\xa8" : "\xc3\xa9";
  if (GetOEMCP() != 932 && GetOEMCP() != 437 && GetOEMCP() != 850) {
    GTEST_SKIP() << "OEM code page " << GetOEMCP();
  }
  EXPECT_EQ(OutputInEncoding(bytes, TextEncoding::kUtf8), utf8);
  EXPECT_EQ(OutputInEncoding(bytes, TextEncoding::kAnsi), bytes);
}

}  // namespace
}  // namespace corvane
