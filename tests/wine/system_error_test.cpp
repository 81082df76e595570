// The system's words for a failure, in each call's encoding: a UTF-8 call's
// report gets them in UTF-8 whatever the code page, an ANSI call's as
// FormatMessageA gives them. Run at code page 1252 and, with LANG=ja_JP.UTF-8,
// at 932, where Wine's messages are Japanese.
#include "platform/system_error.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <string>

#include "lists/utf16_text.h"
#include "windows_stand_in.h"

namespace corvane {
namespace {

TEST(SystemErrorText, GivesTheSystemsWordsInTheCallsEncoding) {
  const std::uint32_t codes[] = {ERROR_FILE_NOT_FOUND, ERROR_ACCESS_DENIED,
                                 ERROR_NO_UNICODE_TRANSLATION, 0x80070005u, 0x800706D9u};
  for (const std::uint32_t code : codes) {
    SCOPED_TRACE(code);
    const ErrorKind kind = code > 0xFFFF ? ErrorKind::kResult : ErrorKind::kSystem;
    const std::string ansi = SystemErrorText(code, kind, TextEncoding::kAnsi);
    const std::string utf8 = SystemErrorText(code, kind, TextEncoding::kUtf8);
    EXPECT_FALSE(utf8.empty());
    EXPECT_EQ(Utf8WithReplacements(utf8), utf8) << "well-formed UTF-8";
    EXPECT_EQ(utf8.find('\n'), std::string::npos);
    // The same words; only their spelling differs.
    EXPECT_EQ(utf8, test::AnsiToUtf8(ansi));
    EXPECT_EQ(ansi, SystemErrorText(code, kind));
  }
  EXPECT_EQ(SystemErrorText(0x12345678u, ErrorKind::kSystem, TextEncoding::kUtf8), "");
  EXPECT_EQ(SystemErrorText(5, ErrorKind::kWaitResult, TextEncoding::kUtf8), "");
}

// Under code page 932 the words hold characters whose ANSI bytes are not
// UTF-8: the UTF-8 call gets other bytes than the ANSI one. Where the run
// asks for that code page (CORVANE_REQUIRE_CODE_PAGE), another one or words
// left in English fail instead of skipping.
TEST(SystemErrorText, SpellsOtherThanAsciiWordsInUtf8) {
  const bool required = std::getenv("CORVANE_REQUIRE_CODE_PAGE") != nullptr;
  if (GetACP() != 932) {
    if (required) FAIL() << "code page " << GetACP() << ", not 932";
    GTEST_SKIP() << "needs code page 932's translated messages";
  }
  const std::string ansi = SystemErrorText(ERROR_ACCESS_DENIED, ErrorKind::kSystem);
  const std::string utf8 =
      SystemErrorText(ERROR_ACCESS_DENIED, ErrorKind::kSystem, TextEncoding::kUtf8);
  if (ansi.find_first_of(std::string("\x80\x81\x82\x83\x88\x89\x8a\x8b\x8c\x93\x95\x97")) ==
      std::string::npos) {
    if (required) FAIL() << "the words are not translated: " << ansi;
    GTEST_SKIP() << "this Wine's words are not translated: " << ansi;
  }
  EXPECT_NE(utf8, ansi);
  EXPECT_EQ(utf8, test::AnsiToUtf8(ansi));
}

}  // namespace
}  // namespace corvane
