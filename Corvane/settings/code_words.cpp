#include "settings/code_words.h"

#include <string_view>

#include "settings/decimal.h"
#include "settings/firewall_settings.h"
#include "settings/quoted.h"

namespace corvane {

std::string CodeNoun(const CodeTable& table) {
  const bool vowel = std::string_view("aeiou").find(table.noun.front()) != std::string_view::npos;
  return (vowel ? "an " : "a ") + std::string(table.noun);
}

std::string NotACode(const StringList& settings, std::size_t field, const CodeTable& table) {
  return std::string(FieldName(field)) + " " + Quoted(settings[field]) + " is not " +
         CodeNoun(table) + " code";
}

std::string CodeList(const CodeTable& table) {
  std::string list;
  for (const FieldCode& documented : table.documented) {
    if (documented.code.empty()) continue;  // no field at all; nothing to write
    if (!list.empty()) list += ", ";
    list += documented.code;
    list += ' ';
    list += documented.meaning.empty() ? "the active profiles" : documented.meaning;
  }
  return list;
}

std::optional<std::string> ShiftedFrom(const StringList& settings, std::size_t field) {
  const std::string& code = settings[field];
  // An empty Protocol is a common way to write ALL, not a spilled port.
  const bool port_like = field == kProtocol && IsDecimal(code);
  const bool address_like = field == kProfile && code.find_first_of(".:") != std::string::npos;
  if (!port_like && !address_like) return std::nullopt;
  return settings[field == kProtocol ? kPort : kAddresses];
}

std::string ShiftHint(const std::optional<std::string>& shifted_from, const std::string& code) {
  if (!shifted_from) return {};
  return "; an unquoted list shifts the fields after it: quote it, " +
         Quoted(*shifted_from + "," + code);
}

}  // namespace corvane
