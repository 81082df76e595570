#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "lists/string_list.h"
#include "settings/setting_codes.h"

// How the warnings and the refusals word a code that is not one of its
// field's, so that both say what to write in the same words.
namespace corvane {

// The table's noun with its article: "a protocol", "an action".
std::string CodeNoun(const CodeTable& table);

// "Protocol \"443\" is not a protocol code": the field, its value as given,
// and the table's noun with its article.
std::string NotACode(const StringList& settings, std::size_t field, const CodeTable& table);

// The documented codes with their meanings, for "write ...": "0 TCP, 1 UDP,
// 2 ALL".
std::string CodeList(const CodeTable& table);

// A port in Protocol or an address in Profile is the second item of an
// unquoted list that shifted the fields after it: the field before it (Port
// or Addresses), or nothing.
std::optional<std::string> ShiftedFrom(const StringList& settings, std::size_t field);

// "; an unquoted list shifts the fields after it: quote it, "80,443"" for
// the code and the field before it, or empty when there is none.
std::string ShiftHint(const std::optional<std::string>& shifted_from, const std::string& code);

}  // namespace corvane
