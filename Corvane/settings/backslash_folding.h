#pragma once

#include <string>

#include "lists/text_encoding.h"

namespace corvane {

// Every two consecutive backslashes become one, scanning once from the left:
// two become one, three become two, four become two. Steps by character in
// the text's encoding, so a double-byte character's trail byte is never taken
// for a backslash.
std::string FoldBackslashes(const std::string& text, TextEncoding encoding);

// FoldBackslashes, except that a leading run of two or more backslashes stays
// exactly two, so a network path stays one.
std::string FoldProgramPath(const std::string& path, TextEncoding encoding);

}  // namespace corvane
