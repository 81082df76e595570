#include "lists/comma_text.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

struct ReadCase {
  const char* text;
  StringList expected;
};

TEST(CommaText, ReadsTheEnginesListForm) {
  // A comma at the very end adds an empty item, but a blank after it does not: "a," gives two
  // items, "a, " one. A closing quote ends its item even without a separator, so "ab"cd gives ab
  // and cd. The literal after \x01 is split because the escape would otherwise take the following
  // "a" as a hex digit.
  const ReadCase cases[] = {
      {"", {}},
      {"   \t ", {}},
      {"\"\"", {""}},
      {"a", {"a"}},
      {"a,,b", {"a", "", "b"}},
      {",a", {"", "a"}},
      {"a,", {"a", ""}},
      {"a, ", {"a"}},
      {",", {"", ""}},
      {",,", {"", "", ""}},
      {"a b", {"a", "b"}},
      {"a \t\r\n b", {"a", "b"}},
      {"  a , b  ", {"a", "b"}},
      {"a ,b", {"a", "b"}},
      {"\"a b,c\"", {"a b,c"}},
      {"\"say \"\"hi\"\"\"", {"say \"hi\""}},
      {"\"ab\"cd", {"ab", "cd"}},
      {"a\"b", {"a\"b"}},
      {"\"\",\"\"", {"", ""}},
      {"\"open", {"open"}},
      {"\"open, to the end", {"open, to the end"}},
      {"x,\"a\"\"", {"x", "a\""}},
      {"\x01"
       "a\x1f"
       "b",
       {"a", "b"}},
      {"\xe9t\xe9,caf\xe9", {"\xe9t\xe9", "caf\xe9"}},
      {"DIR,C:\\Apps\\,NAME,\"My App\"", {"DIR", "C:\\Apps\\", "NAME", "My App"}},
  };
  for (const ReadCase& row : cases) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(ReadCommaText(row.text, TextEncoding::kAnsi), row.expected);
  }
}

TEST(CommaText, ReadsUtf8TextsByCharacter) {
  const ReadCase cases[] = {
      {"имя,\"C:\\Программы\\Ωμέγα\\\",服务", {"имя", "C:\\Программы\\Ωμέγα\\", "服务"}},
      {"\"ж \"\"ё\"\",ж\" ё ,", {"ж \"ё\",ж", "ё", ""}},
      {"\xF0\x90\x90\x80,\xEF\xBB\xBF", {"\xF0\x90\x90\x80", "\xEF\xBB\xBF"}},
  };
  for (const ReadCase& row : cases) {
    SCOPED_TRACE(row.text);
    const StringList list = ReadCommaText(row.text, TextEncoding::kUtf8);
    EXPECT_EQ(list, row.expected);
    // The list is compared, not the text, since writing drops quotes and blanks that the row's
    // text may have.
    EXPECT_EQ(ReadCommaText(WriteCommaText(list, TextEncoding::kUtf8).c_str(), TextEncoding::kUtf8),
              list);
  }
}

TEST(CommaText, NullReadsAsEmpty) {
  EXPECT_TRUE(ReadCommaText(nullptr, TextEncoding::kAnsi).empty());
}

struct WriteCase {
  StringList list;
  const char* expected;
};

TEST(CommaText, WritesQuotingOnlyWhereNeeded) {
  // A lone empty item needs its quotes, because an empty text reads as no items; two empty items
  // are told apart by the comma alone.
  const WriteCase cases[] = {
      {{}, ""},
      {{""}, "\"\""},
      {{"", ""}, ","},
      {{"a", "", "b"}, "a,,b"},
      {{"a", ""}, "a,"},
      {{"", "a"}, ",a"},
      {{"plain"}, "plain"},
      {{"a b"}, "\"a b\""},
      {{"a,b"}, "\"a,b\""},
      {{"say \"hi\""}, "\"say \"\"hi\"\"\""},
      {{"tab\there"}, "\"tab\there\""},
      {{"\x1f"}, "\"\x1f\""},
      {{"C:\\Apps\\", "x"}, "C:\\Apps\\,x"},
      {{"\xe9t\xe9"}, "\xe9t\xe9"},
  };
  for (const WriteCase& row : cases) {
    SCOPED_TRACE(row.expected);
    EXPECT_EQ(WriteCommaText(row.list, TextEncoding::kAnsi), row.expected);
  }
}

TEST(CommaText, WrittenTextReadsBackAsTheSameList) {
  const StringList lists[] = {
      {},
      {""},
      {"", ""},
      {"", "", ""},
      {"a", ""},
      {"", "a"},
      {" lead", "trail ", " "},
      {"\"", "\"\"", "a\"b", "\"quoted\""},
      {"a,b", ",", ",,"},
      {"line\nbreak", "\r", "\x01"},
      {"INSTALLDIR", "C:\\Program Files\\App\\", "EMPTY", ""},
  };
  for (const StringList& list : lists) {
    const std::string text = WriteCommaText(list, TextEncoding::kAnsi);
    SCOPED_TRACE(text);
    EXPECT_EQ(ReadCommaText(text.c_str(), TextEncoding::kAnsi), list);
  }
}

TEST(CommaText, RewritingDropsOnlyBlanksAndUnneededQuotes) {
  // The quotes around B go, while those around "two words" stay because the blank inside would
  // split the item.
  EXPECT_EQ(WriteCommaText(ReadCommaText("  A , 1 ,  \"B\" ,\"two words\" ", TextEncoding::kAnsi),
                           TextEncoding::kAnsi),
            "A,1,B,\"two words\"");
}

}  // namespace
}  // namespace corvane
