/*
 * A shared table pairs input bytes with the text expected from them, valid input coming back
 * unchanged; its strings are built at start-up in order of definition, as the later ones are made
 * from the earlier.
 */
#pragma once

// Bytes as netsh or a system might write them, and their UTF-8 with each
// byte outside a well-formed sequence as one U+FFFD: the conversion's rows
// (utf16_text_test.cpp) and netsh's UTF-8 output's (console_output_test.cpp).

#include <string>

namespace corvane::test {

// Three bytes long, so replacing makes text grow: the four bytes F4 90 80 80 become twelve.
inline const std::string kReplacement = "\xef\xbf\xbd";

struct Utf8Row {
  const char* name;
  // Counted rather than zero-terminated, so a row can hold a zero byte if it is built with an
  // explicit length.
  std::string bytes;
  std::string utf8;
};

inline const std::string R = kReplacement;
// A broken sequence gives one mark per byte, not one for the whole: E6 9D before "a" gives two. C3
// C3 A9 gives one, as the second C3 starts a good pair. Literals are split before a letter such as
// "b", which would otherwise be read as part of the hex escape.
inline const Utf8Row kUtf8Rows[] = {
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

}  // namespace corvane::test
