#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ansi_text.h"
#include "expand_variables.h"
#include "string_list.h"

// The expansion written the plain way: every pair in list order, each
// searching the whole text, pass after pass, with the same bounds, and the
// work counted from the texts themselves as the header states it. The
// fuzzer checks the indexed expansion, and its count, against it.
namespace corvane::reference {

struct Counted {
  std::optional<std::string> text;
  std::uint64_t work = 0;
};

// What the work count needs to know of the names.
struct NameShape {
  std::size_t longest_run = 0;
  std::size_t most_runs = 1;
};

inline NameShape ShapeOf(const StringList& variables) {
  NameShape shape;
  for (std::size_t pair = 0; pair < variables.size() / 2; ++pair) {
    const std::string& name = variables[2 * pair];
    std::size_t runs = 1;
    std::size_t run = 0;
    for (const char byte : name) {
      if (byte == '$') {
        ++runs;
        run = 0;
      } else {
        shape.longest_run = std::max(shape.longest_run, ++run);
      }
    }
    shape.most_runs = std::max(shape.most_runs, runs);
  }
  return shape;
}

inline std::vector<std::size_t> Dollars(const std::string& text) {
  std::vector<std::size_t> dollars;
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (text[at] == '$') dollars.push_back(at);
  }
  return dollars;
}

inline std::uint64_t RunWork(std::size_t length, const NameShape& shape) {
  return kLookupWork + std::min(length, shape.longest_run);
}

// The whole text looked at, and every run looked up.
inline std::uint64_t Scan(const std::string& text, const NameShape& shape) {
  const std::vector<std::size_t> dollars = Dollars(text);
  std::uint64_t work = text.size();
  for (std::size_t i = 0; i + 1 < dollars.size(); ++i) {
    work += RunWork(dollars[i + 1] - dollars[i] - 1, shape);
  }
  return work;
}

// The runs looked up around a value at [begin, end) of `text`.
inline std::uint64_t Around(const std::vector<std::size_t>& dollars, std::size_t begin,
                            std::size_t end, const NameShape& shape) {
  const auto count_before = [&](std::size_t at) {
    return static_cast<std::ptrdiff_t>(std::lower_bound(dollars.begin(), dollars.end(), at) -
                                       dollars.begin());
  };
  const auto h = static_cast<std::ptrdiff_t>(shape.most_runs);
  const std::ptrdiff_t first = std::max<std::ptrdiff_t>(0, count_before(begin) - h);
  const std::ptrdiff_t last = std::min<std::ptrdiff_t>(
      count_before(end) + h - 2, static_cast<std::ptrdiff_t>(dollars.size()) - 2);
  std::uint64_t work = 0;
  for (std::ptrdiff_t i = first; i <= last; ++i) {
    const auto at = static_cast<std::size_t>(i);
    work += RunWork(dollars[at + 1] - dollars[at] - 1, shape);
  }
  return work;
}

// Every occurrence of $name$ replaced, left to right, without overlap;
// `starts` gets where the values went.
inline std::optional<std::string> ReplaceAll(const std::string& text, const std::string& name,
                                             const std::string& value,
                                             std::vector<std::size_t>& starts) {
  const std::string upper_text = UpperCase(text);
  const std::string upper_pattern = UpperCase("$" + name + "$");
  std::string out;
  starts.clear();
  // Unmatched characters are copied a run at a time, from `copied` on.
  std::size_t copied = 0;
  for (std::size_t at = 0; at < text.size();) {
    if (upper_text.compare(at, upper_pattern.size(), upper_pattern) == 0) {
      out.append(text, copied, at - copied);
      starts.push_back(out.size());
      out += value;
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

inline Counted ExpandCounting(const std::string& text, const StringList& variables) {
  Counted counted;
  if (text.size() > kMaxExpandedLength) return counted;
  const std::size_t pairs = variables.size() / 2;
  const NameShape shape = ShapeOf(variables);
  std::uint64_t& work = counted.work;
  std::string result = text;
  std::vector<std::size_t> starts;
  for (std::size_t changing = 0;; ++changing) {
    if (result.find('$') == std::string::npos) {
      counted.text = result;
      return counted;
    }
    work += Scan(result, shape);
    if (work > kMaxExpansionWork) return counted;
    std::string next = result;
    for (std::size_t pair = 0; pair < pairs; ++pair) {
      const std::string& name = variables[2 * pair];
      const std::string& value = variables[2 * pair + 1];
      std::optional<std::string> replaced = ReplaceAll(next, name, value, starts);
      if (!replaced) return counted;
      next = std::move(*replaced);
      if (starts.empty()) continue;
      const std::vector<std::size_t> dollars = Dollars(next);
      for (const std::size_t start : starts) {
        work +=
            value.size() + name.size() + 2 + Around(dollars, start, start + value.size(), shape);
      }
      if (!value.empty() && static_cast<unsigned char>(value.back()) >= 0x80) {
        work += Scan(next, shape);
      }
      if (work > kMaxExpansionWork) return counted;
    }
    work += next.size();
    if (work > kMaxExpansionWork) return counted;
    const bool has_dollar = next.find('$') != std::string::npos;
    if (!has_dollar || next == result) {
      counted.text = next;
      return counted;
    }
    if (changing >= pairs) return counted;
    result = std::move(next);
  }
}

inline std::optional<std::string> ExpandVariables(const std::string& text,
                                                  const StringList& variables) {
  return ExpandCounting(text, variables).text;
}

}  // namespace corvane::reference
