#pragma once

#include <string>

#include "lists/string_list.h"
#include "lists/text_encoding.h"

// The comma-separated list form in which the setup engine passes its
// variables and the plug-in's settings, and in which the variables go back.
//
//   a, "b c" ,,"say ""hi"""   reads as   a | b c | (empty) | say "hi"
//
// Reading: blanks (bytes 1 to 32) around items are dropped and also separate
// items, so `a b` is two items; a double-quoted item keeps blanks and commas,
// and a doubled quote inside it stands for one; a quote inside an unquoted
// item is an ordinary character; a comma that is the very last character adds
// one empty item (`a,` is a and empty, but `a, ` is only a). A quoted item
// that is never closed takes the rest of the text.
//
// Writing: entries are joined by commas with no blanks; an entry that holds a
// blank, a comma or a double quote is quoted with inner quotes doubled; a list
// whose only entry is empty writes `""`. What is written reads back as the
// same list.
namespace corvane {

// Both step over characters in the call's encoding, so that a byte of a
// double-byte character is never taken for a comma, blank or quote; the
// bytes they look for never occur inside a UTF-8 sequence.

// Reads a zero-terminated text; null reads as the empty text.
StringList ReadCommaText(const char* text, TextEncoding encoding);

std::string WriteCommaText(const StringList& list, TextEncoding encoding);

}  // namespace corvane
