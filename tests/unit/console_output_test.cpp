// netsh's output made UTF-8 for a UTF-8 call's report: the same tables
// natively and under Wine (where UTF-8 is code page 65001). The conversion
// it is built from has its own (utf16_text_test.cpp).
#include "platform/console_output.h"

#include <gtest/gtest.h>

#include <string>

#include "utf8_replacement_rows.h"

namespace corvane {
namespace {

using test::kUtf8Rows;
using test::Utf8Row;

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
