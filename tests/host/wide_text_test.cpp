// The tool's UTF-16 and UTF-8 conversions: every unit kept, a lone surrogate
// as the three bytes that the plug-in's check refuses.
#include "wide_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using corvane::host::Utf8ToWide;
using corvane::host::WideToUtf8;

struct WideCase {
  std::u16string wide;
  std::string utf8;
};

TEST(HostWideText, TurnsEveryUnitIntoItsBytes) {
  const WideCase cases[] = {
      {u"", ""},
      {u"netsh 0,\"Web\"", "netsh 0,\"Web\""},
      {u"\u00E9", "\xC3\xA9"},
      {u"\u007F\u0080\u07FF\u0800\uFFFF", "\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF"},
      {u"\u674E\u660E \u0418\u041C\u042F \u03A9", "李明 ИМЯ Ω"},
      {u"\uFEFF\uFFFE", "\xEF\xBB\xBF\xEF\xBF\xBE"},  // a BOM and a noncharacter
      {u"\U0001F600", "\xF0\x9F\x98\x80"},            // a surrogate pair
      {u"\U0010FFFF", "\xF4\x8F\xBF\xBF"},
      // Lone surrogates: a lead at the end, before another lead, before a
      // character; a trail alone; a trail before a lead.
      {std::u16string(u"a") + char16_t(0xD800), "a\xED\xA0\x80"},
      {std::u16string{char16_t(0xDBFF), char16_t(0xD83D), char16_t(0xDE00)},
       "\xED\xAF\xBF\xF0\x9F\x98\x80"},
      {std::u16string{char16_t(0xD800), u'x'}, "\xED\xA0\x80x"},
      {std::u16string{char16_t(0xDFFF)}, "\xED\xBF\xBF"},
      {std::u16string{char16_t(0xDC00), char16_t(0xD800)}, "\xED\xB0\x80\xED\xA0\x80"},
  };
  for (const WideCase& row : cases) {
    SCOPED_TRACE(row.utf8);
    EXPECT_EQ(WideToUtf8(row.wide), row.utf8);
    EXPECT_EQ(Utf8ToWide(row.utf8), row.wide);
  }
}

TEST(HostWideText, ReadsBytesThatAreNoSequenceAsReplacementCharacters) {
  const WideCase cases[] = {
      {u"\uFFFD", "\xFF"},
      {u"a\uFFFDb",
       "a\x80"
       "b"},
      {u"\uFFFD\uFFFD", "\xC0\xAF"},                      // an overlong '/'
      {u"\uFFFD\uFFFD\uFFFD", "\xE0\x80\xAF"},            // another
      {u"\uFFFD", "\xE4"},                                // cut short at the end
      {u"\uFFFDx", "\xE4x"},                              // cut short by a character
      {u"\uFFFD\uFFFD\uFFFD\uFFFD", "\xF4\x90\x80\x80"},  // above U+10FFFF
  };
  for (const WideCase& row : cases) {
    SCOPED_TRACE(testing::PrintToString(row.utf8));
    EXPECT_EQ(Utf8ToWide(row.utf8), row.wide);
  }
}

}  // namespace
