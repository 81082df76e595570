#pragma once

#include <optional>
#include <string>

#include "ansi_text.h"
#include "expand_variables.h"
#include "string_list.h"

// The expansion written the plain way: every pair in list order, each
// searching the whole text, pass after pass, with the same bounds (the work
// counted as the header says: each pass's starting text, and the text each
// replacing variable leaves). The fuzzer checks the indexed expansion
// against it.
namespace corvane::reference {

inline std::optional<std::string> ReplaceAll(const std::string& text, const std::string& name,
                                             const std::string& value, bool& replaced) {
  const std::string upper_text = UpperCase(text);
  const std::string upper_pattern = UpperCase("$" + name + "$");
  std::string out;
  // Unmatched characters are copied a run at a time, from `copied` on.
  std::size_t copied = 0;
  for (std::size_t at = 0; at < text.size();) {
    if (upper_text.compare(at, upper_pattern.size(), upper_pattern) == 0) {
      out.append(text, copied, at - copied);
      out += value;
      replaced = true;
      at += upper_pattern.size();
      copied = at;
      if (out.size() > kMaxExpandedLength) return std::nullopt;
    } else {
      at = NextChar(text.c_str(), at);
    }
  }
  out.append(text, copied, std::string::npos);
  if (out.size() > kMaxExpandedLength) return std::nullopt;
  return out;
}

inline std::optional<std::string> ExpandVariables(const std::string& text,
                                                  const StringList& variables) {
  if (text.size() > kMaxExpandedLength) return std::nullopt;
  const std::size_t pairs = variables.size() / 2;
  std::string result = text;
  std::size_t work = 0;
  for (std::size_t changing = 0;; ++changing) {
    if (result.find('$') == std::string::npos) return result;
    work += result.size();
    if (work > kMaxExpansionWork) return std::nullopt;
    std::string next = result;
    for (std::size_t pair = 0; pair < pairs; ++pair) {
      bool replaced_any = false;
      std::optional<std::string> replaced =
          ReplaceAll(next, variables[2 * pair], variables[2 * pair + 1], replaced_any);
      if (!replaced) return std::nullopt;
      next = std::move(*replaced);
      if (replaced_any) work += next.size();
      if (work > kMaxExpansionWork) return std::nullopt;
    }
    const bool has_dollar = next.find('$') != std::string::npos;
    if (!has_dollar || next == result) return next;
    if (changing >= pairs) return std::nullopt;
    result = std::move(next);
  }
}

}  // namespace corvane::reference
