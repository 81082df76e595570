#include "expand_variables.h"

#include "ansi_text.h"

namespace corvane {
namespace {

constexpr char kDollar = '$';

// The text of one step of a pass, with what finding references needs: the
// upper-cased copy and the offsets of the dollar signs that start characters
// (a trail byte is never taken for one).
struct Scan {
  explicit Scan(std::string text_in) : text(std::move(text_in)), upper(UpperCase(text)) {
    const char* bytes = text.c_str();
    for (std::size_t offset = 0; offset < text.size(); offset = NextChar(bytes, offset)) {
      if (bytes[offset] == kDollar) dollars.push_back(offset);
    }
  }

  bool MatchesAt(std::size_t offset, const std::string& upper_name) const {
    const std::size_t end = offset + upper_name.size() + 2;
    return end <= upper.size() && upper[offset] == kDollar && upper[end - 1] == kDollar &&
           upper.compare(offset + 1, upper_name.size(), upper_name) == 0;
  }

  std::string text;
  std::string upper;
  std::vector<std::size_t> dollars;
};

// The first pair at or after `from` whose reference occurs in the text.
// Plain names are looked up from the text's side, so the cost follows the
// number of dollar signs in the text, not the number of variables.
std::size_t FirstReferencedPair(const Scan& scan, const VariableIndex& variables,
                                std::size_t from) {
  std::size_t first = variables.PairCount();
  for (std::size_t i = 0; i + 1 < scan.dollars.size(); ++i) {
    const std::size_t open = scan.dollars[i];
    const std::size_t close = scan.dollars[i + 1];
    const std::string_view name(scan.upper.data() + open + 1, close - open - 1);
    first = std::min(first, variables.FindPair(name, from));
  }
  for (const std::size_t pair : variables.PairsWithDollarNames()) {
    if (pair < from || pair >= first) continue;
    for (const std::size_t open : scan.dollars) {
      if (scan.MatchesAt(open, variables.UpperName(pair))) {
        first = pair;
        break;
      }
    }
  }
  return first;
}

// Replaces every occurrence of the pair's reference, left to right, without
// overlap. Nothing when the result would pass the length bound.
std::optional<std::string> ReplaceReferences(const Scan& scan, const VariableIndex& variables,
                                             std::size_t pair) {
  const std::string& name = variables.UpperName(pair);
  const std::string& value = variables.Value(pair);
  const std::size_t pattern_length = name.size() + 2;
  std::string out;
  std::size_t copied = 0;
  for (const std::size_t open : scan.dollars) {
    if (open < copied || !scan.MatchesAt(open, name)) continue;
    out.append(scan.text, copied, open - copied);
    out += value;
    copied = open + pattern_length;
    if (out.size() > kMaxExpandedLength) return std::nullopt;
  }
  out.append(scan.text, copied);
  if (out.size() > kMaxExpandedLength) return std::nullopt;
  return out;
}

// One pass: every pair in list order, each over the text the earlier ones left.
std::optional<std::string> ExpandOnePass(std::string text, const VariableIndex& variables) {
  Scan scan(std::move(text));
  std::size_t pair = FirstReferencedPair(scan, variables, 0);
  while (pair < variables.PairCount()) {
    std::optional<std::string> replaced = ReplaceReferences(scan, variables, pair);
    if (!replaced) return std::nullopt;
    scan = Scan(std::move(*replaced));
    pair = FirstReferencedPair(scan, variables, pair + 1);
  }
  return std::move(scan.text);
}

}  // namespace

std::optional<std::string> ExpandVariables(std::string_view text, const VariableIndex& variables) {
  if (text.size() > kMaxExpandedLength) return std::nullopt;
  std::string result(text);
  // The bound: one changing pass per variable, enough for a chain of
  // references as deep as the list. A text that still holds a dollar sign and
  // still changes past that does not settle in time (usually a variable that
  // refers to itself, though it may only be slow to settle), and is refused.
  const std::size_t changing_passes_allowed = variables.PairCount();
  // A text seen before means a loop, which the bound would refuse later
  // anyway: Brent's checkpoints find it within a few turns of the loop.
  std::optional<std::string> checkpoint;  // taken from the first changing pass on
  std::size_t checkpoint_span = 1;
  std::size_t since_checkpoint = 0;
  for (std::size_t pass = 0;; ++pass) {
    // Every reference holds a dollar sign: without one, a pass changes nothing.
    if (result.find(kDollar) == std::string::npos) return result;
    std::optional<std::string> next = ExpandOnePass(result, variables);
    if (!next) return std::nullopt;
    if (*next == result) return result;
    if (next->find(kDollar) != std::string::npos) {
      if (pass >= changing_passes_allowed || next == checkpoint) return std::nullopt;
      if (!checkpoint || ++since_checkpoint == checkpoint_span) {
        checkpoint = *next;
        checkpoint_span *= 2;
        since_checkpoint = 0;
      }
    }
    result = std::move(*next);
  }
}

std::optional<std::string> ExpandVariables(std::string_view text, const StringList& variables) {
  return ExpandVariables(text, VariableIndex(variables));
}

}  // namespace corvane
