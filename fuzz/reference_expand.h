#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "lists/string_list.h"
#include "lists/text_encoding.h"
#include "uSharedDLL/expand_variables.h"
#include "uSharedDLL/expansion_work.h"

// The expansion written the plain way: every pair in list order, each
// searching the whole text, pass after pass, with the same bounds, and the
// work counted from the texts themselves as the header states it, the names
// and texts upper-cased and stepped in the call's encoding. The fuzzer checks
// the indexed expansion, and its count, against it. The count's terms are
// expansion_work.h's, the one statement of them; what they are applied to is
// found here afresh from the texts.
namespace corvane::reference {

struct Counted {
  std::optional<std::string> text;
  std::uint64_t work = 0;
};

// What the work count needs to know of the names: each distinct name,
// upper-cased, as its runs, and the longest run and most runs of any.
struct NameShape {
  std::vector<std::vector<std::string>> names;
  std::size_t longest_run = 0;
  std::size_t most_runs = 1;
};

inline NameShape ShapeOf(const StringList& variables, TextEncoding encoding) {
  NameShape shape;
  std::vector<std::string> seen;
  for (std::size_t pair = 0; pair < variables.size() / 2; ++pair) {
    const std::string name = UpperCase(encoding, variables[2 * pair]);
    std::vector<std::string> runs(1);
    for (const char byte : name) {
      if (byte == '$') {
        runs.emplace_back();
      } else {
        runs.back() += byte;
      }
    }
    for (const std::string& run : runs) shape.longest_run = std::max(shape.longest_run, run.size());
    shape.most_runs = std::max(shape.most_runs, runs.size());
    if (std::find(seen.begin(), seen.end(), name) != seen.end()) continue;
    seen.push_back(name);
    shape.names.push_back(runs);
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

// A text as the work count reads it: its dollar signs and its runs,
// upper-cased.
struct Runs {
  std::vector<std::size_t> dollars;
  std::vector<std::string> upper;  // run i: between dollars[i] and dollars[i + 1]
};

inline Runs RunsOf(const std::string& text, TextEncoding encoding) {
  Runs runs;
  runs.dollars = Dollars(text);
  for (std::size_t i = 0; i + 1 < runs.dollars.size(); ++i) {
    runs.upper.push_back(
        UpperCase(encoding, std::string_view(text).substr(
                                runs.dollars[i] + 1, runs.dollars[i + 1] - runs.dollars[i] - 1)));
  }
  return runs;
}

// Looking up runs first to last together: each run, and each name whose
// runs are the runs that end there, all from `first` on.
inline std::uint64_t Lookups(const Runs& runs, std::size_t first, std::size_t last,
                             const NameShape& shape) {
  std::uint64_t work = 0;
  for (std::size_t i = first; i <= last; ++i) {
    work += expansion_work::RunLookupWork(runs.upper[i].size(), shape.longest_run);
    for (const std::vector<std::string>& name : shape.names) {
      if (name.size() > i - first + 1) continue;
      bool ends_here = true;
      for (std::size_t k = 0; k < name.size() && ends_here; ++k) {
        ends_here = runs.upper[i + 1 - name.size() + k] == name[k];
      }
      if (!ends_here) continue;
      std::size_t reference = 1;
      for (const std::string& run : name) reference += run.size() + 1;
      work += expansion_work::NameFoundWork(reference);
    }
  }
  return work;
}

// The whole text looked at, and every run looked up.
inline std::uint64_t Scan(const std::string& text, const NameShape& shape, TextEncoding encoding) {
  const Runs runs = RunsOf(text, encoding);
  if (runs.upper.empty()) return text.size();
  return text.size() + Lookups(runs, 0, runs.upper.size() - 1, shape);
}

// The runs looked up around a value at [begin, end) of the text: from the
// run that holds its first byte, RunsAroundBefore more, to the run that
// holds its last, RunsAroundAfter more (one further after a value whose last
// byte is from 0x80 up). Run i lies between dollars i and i + 1, so the one
// holding a byte is the count of dollars before it, less one.
inline std::uint64_t Around(const Runs& runs, std::size_t begin, std::size_t end,
                            const NameShape& shape, bool high_last) {
  const std::vector<std::size_t>& dollars = runs.dollars;
  const auto count_before = [&](std::size_t at) {
    return static_cast<std::ptrdiff_t>(std::lower_bound(dollars.begin(), dollars.end(), at) -
                                       dollars.begin());
  };
  const auto before =
      static_cast<std::ptrdiff_t>(expansion_work::RunsAroundBefore(shape.most_runs));
  const auto after =
      static_cast<std::ptrdiff_t>(expansion_work::RunsAroundAfter(shape.most_runs, high_last));
  const std::ptrdiff_t first = std::max<std::ptrdiff_t>(0, count_before(begin) - 1 - before);
  const std::ptrdiff_t last = std::min<std::ptrdiff_t>(
      count_before(end) - 1 + after, static_cast<std::ptrdiff_t>(dollars.size()) - 2);
  if (last < first) return 0;
  return Lookups(runs, static_cast<std::size_t>(first), static_cast<std::size_t>(last), shape);
}

// The bytes read again after a value ending at `end` whose last byte is from
// 0x80 up: up to and with the first byte below 0x80, or to the text's end.
inline std::uint64_t Reread(const std::string& text, std::size_t end) {
  for (std::size_t at = end; at < text.size(); ++at) {
    if (static_cast<unsigned char>(text[at]) < 0x80) return at + 1 - end;
  }
  return text.size() - end;
}

// Every occurrence of $name$ replaced, left to right, without overlap;
// `starts` gets where the values went.
inline std::optional<std::string> ReplaceAll(const std::string& text, const std::string& name,
                                             const std::string& value, TextEncoding encoding,
                                             std::vector<std::size_t>& starts) {
  const std::string upper_text = UpperCase(encoding, text);
  const std::string upper_pattern = UpperCase(encoding, "$" + name + "$");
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
      at = NextChar(encoding, text.c_str(), at);
    }
  }
  out.append(text, copied, std::string::npos);
  if (out.size() > kMaxExpandedLength) return std::nullopt;
  return out;
}

inline Counted ExpandCounting(const std::string& text, const StringList& variables,
                              TextEncoding encoding) {
  Counted counted;
  if (text.size() > kMaxExpandedLength) return counted;
  const std::size_t pairs = variables.size() / 2;
  const NameShape shape = ShapeOf(variables, encoding);
  std::uint64_t& work = counted.work;
  std::string result = text;
  std::vector<std::size_t> starts;
  for (std::size_t changing = 0;; ++changing) {
    if (result.find('$') == std::string::npos) {
      counted.text = result;
      return counted;
    }
    work += Scan(result, shape, encoding);
    if (work > kMaxExpansionWork) return counted;
    std::string next = result;
    for (std::size_t pair = 0; pair < pairs; ++pair) {
      const std::string& name = variables[2 * pair];
      const std::string& value = variables[2 * pair + 1];
      std::optional<std::string> replaced = ReplaceAll(next, name, value, encoding, starts);
      if (!replaced) return counted;
      next = std::move(*replaced);
      if (starts.empty()) continue;
      const Runs runs = RunsOf(next, encoding);
      const bool high_last = expansion_work::EndsHigh(value);
      for (const std::size_t start : starts) {
        const std::size_t end = start + value.size();
        work += expansion_work::ReplacementWork(value.size(), name.size() + 2) +
                Around(runs, start, end, shape, high_last);
        if (high_last) work += Reread(next, end);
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
                                                  const StringList& variables,
                                                  TextEncoding encoding) {
  return ExpandCounting(text, variables, encoding).text;
}

}  // namespace corvane::reference
