#include "uSharedDLL/expand_variables.h"

#include <algorithm>
#include <functional>
#include <memory>

#include "lists/text_encoding.h"
#include "uSharedDLL/expansion.h"

namespace corvane {
namespace expansion {

ValueInfo Expansion::Value(std::size_t pair) {
  ValueInfo& info = s_.notes[pair].value;
  if (info.dollars_at != kNone) return info;
  const std::string& value = variables_.Value(pair);
  info.high_last = expansion_work::EndsHigh(value);
  info.dollars_at = static_cast<std::uint32_t>(s_.value_dollars.size());
  const char* bytes = value.c_str();
  for (std::size_t at = 0; at < value.size(); ++at) {
    if (bytes[at] == kDollar) s_.value_dollars.push_back(static_cast<std::uint32_t>(at));
  }
  info.dollar_count = static_cast<std::uint32_t>(s_.value_dollars.size() - info.dollars_at);
  s_.value_opens.resize(s_.value_dollars.size(), one_byte_);
  if (!value.empty()) info.last_char = static_cast<std::uint32_t>(value.size() - 1);
  if (!one_byte_) {
    std::size_t dollar = info.dollars_at;
    for (std::size_t at = 0; at < value.size(); at = NextChar(encoding_, bytes, at)) {
      info.last_char = static_cast<std::uint32_t>(at);
      if (bytes[at] != kDollar) continue;
      while (s_.value_dollars[dollar] < at) ++dollar;
      s_.value_opens[dollar] = true;
    }
  }
  return info;
}

// The cells of `text`, and its upper-cased copy in a code page of
// double-byte characters, where a dollar sign can be a trail byte: the ones
// that start characters, in order.
void Expansion::BuildCells(std::string_view text) {
  length_ = text.size();
  if (one_byte_) {
    text_.Build(text, nullptr);
    return;
  }
  s_.flat_upper.assign(text);
  UpperCaseInPlace(encoding_, s_.flat_upper.data(), s_.flat_upper.size());
  const char* bytes = text.data();
  s_.char_dollars.clear();
  for (std::size_t at = 0; at < text.size(); at = NextChar(encoding_, bytes, at)) {
    if (bytes[at] == kDollar) s_.char_dollars.push_back(at);
  }
  text_.Build(text, &s_.char_dollars);
}

// The pair's turn: its occurrences replaced, and the names whose references
// the values may have made, noted.
bool Expansion::TakeTurn(std::uint32_t pair) {
  step_ = ++s_.last_mark;
  const std::uint32_t name = variables_.NameOf(pair);
  const std::uint32_t runs = variables_.RunsOf(name);
  const std::string& upper_name = variables_.UpperName(pair);
  s_.found.clear();
  NameState& state = s_.notes[name].name;
  if (state.candidates_in == candidates_) {
    for (std::uint32_t at = state.candidate_head; at != kNone; at = s_.candidates[at].next) {
      const std::uint32_t cell = s_.candidates[at].cell;
      if (text_.cells[cell].matched_in_step == step_ || !Matches(cell, upper_name)) continue;
      text_.cells[cell].matched_in_step = step_;
      s_.found.push_back(Occurrence{cell, kNone});
    }
    state.candidate_head = kNone;
  }
  if (s_.found.empty()) return true;  // its references went in earlier steps
  const std::size_t first_taken = ChooseOccurrences(runs);
  const std::size_t taken = s_.found.size() - first_taken;

  const std::string& text = variables_.Value(pair);
  const std::size_t reference_length = upper_name.size() + 2;
  const std::uint64_t size = std::uint64_t{length_} + taken * std::uint64_t{text.size()} -
                             taken * std::uint64_t{reference_length};
  if (size > kMaxExpandedLength) {
    stopped_ = ExpansionStop::kTooLong;
    return false;
  }
  length_ = static_cast<std::size_t>(size);
  if (!AddWork(taken * expansion_work::ReplacementWork(text.size(), reference_length))) {
    return false;
  }
  const ValueInfo value = Value(pair);
  for (std::size_t k = first_taken; k < s_.found.size(); ++k) {
    s_.found[k] = text_.Replace(s_.found[k].first, runs, text, static_cast<std::uint32_t>(pair),
                                s_.value_dollars.data() + value.dollars_at, value.dollar_count,
                                s_.value_opens, value.dollars_at);
    // The value's last part is the piece made last.
    if (value.high_last) s_.found[k].tail = static_cast<std::uint32_t>(text_.pieces.size() - 1);
  }
  if (value.high_last) {
    for (std::size_t k = first_taken; k < s_.found.size(); ++k) {
      if (!Reread(s_.found[k], pair, value)) return false;
    }
  }

  // A new reference holds a cell that changed, and so starts fewer than
  // MostRunsInAName() cells before it and ends as many after. After a value
  // whose last byte is from 0x80 up, the dollar sign that follows may have
  // come to start a character: a reference starting there ends one run
  // further.
  for (std::size_t k = first_taken; k < s_.found.size(); ++k) {
    const Occurrence occurrence = s_.found[k];
    std::uint32_t from = text_.Alive(occurrence.first);
    std::uint32_t to = text_.Alive(occurrence.last);
    for (std::size_t run = 0; run < expansion_work::RunsAroundBefore(most_runs_); ++run) {
      if (text_.cells[from].prev != kNone) from = text_.cells[from].prev;
    }
    for (std::size_t run = 0; run < expansion_work::RunsAroundAfter(most_runs_, value.high_last);
         ++run) {
      if (text_.cells[to].next != kNone) to = text_.cells[to].next;
    }
    ScanRuns(from, to);
  }
  return !stopped_;
}

// One pass: every pair in list order, each over the text the earlier ones
// left. Only pairs whose reference may occur get a turn: the pass starts by
// noting every name found in the text, and each step notes those found
// where it changed the text, since a reference anywhere else was there
// before the step.
bool Expansion::OnePass(std::string_view text) {
  pass_ = ++s_.last_mark;
  candidates_ = ++s_.last_mark;
  first_pair_left_ = 0;
  s_.queue.clear();
  s_.candidates.clear();
  BuildCells(text);
  if (!AddWork(text.size())) return false;
  ScanRuns(0, static_cast<std::uint32_t>(text_.cells.size() - 1));
  while (!stopped_ && !s_.queue.empty()) {
    std::pop_heap(s_.queue.begin(), s_.queue.end(), std::greater<>());
    const std::uint32_t pair = s_.queue.back();
    s_.queue.pop_back();
    first_pair_left_ = std::size_t{pair} + 1;
    if (!TakeTurn(pair)) return false;
  }
  return !stopped_;
}

std::optional<std::string> Expansion::Run(std::string_view text) {
  if (s_.work_exceeded) return Stop(ExpansionStop::kTooMuchWork);
  if (text.size() > kMaxExpandedLength) return Stop(ExpansionStop::kTooLong);
  // The text a pass starts from: the caller's, until a pass changes it.
  // Reading characters needs the zero after the text.
  std::string result;
  std::string_view current = text;
  if (!one_byte_) current = result.assign(text);
  // The bound: one changing pass per variable, enough for a chain of
  // references as deep as the list. A text that still holds a dollar sign and
  // still changes past that does not settle in time (usually a variable that
  // refers to itself, though it may only be slow to settle), and is refused.
  const std::size_t changing_passes_allowed = variables_.PairCount();
  // A text seen before means a loop, which the bound would refuse later
  // anyway: Brent's checkpoints find it within a few turns of the loop.
  std::optional<std::string> checkpoint;  // taken from the first changing pass on
  std::size_t checkpoint_span = 1;
  std::size_t since_checkpoint = 0;
  std::string next;
  for (std::size_t pass = 0;; ++pass) {
    // Every reference holds a dollar sign: without one, a pass changes nothing.
    if (current.find(kDollar) == std::string_view::npos) {
      // A pass's text is handed over as it is; only the caller's is copied.
      if (current.data() == result.data()) return result;
      return std::string(current);
    }
    if (!OnePass(current)) return Stop(*stopped_);
    text_.Materialize(next, length_);
    if (!AddWork(next.size())) return Stop(*stopped_);
    if (next == current) return next;
    if (next.find(kDollar) != std::string::npos) {
      if (next == checkpoint) return Stop(ExpansionStop::kLoop);
      if (pass >= changing_passes_allowed) {
        return Stop(next.size() > current.size() ? ExpansionStop::kLoop
                                                 : ExpansionStop::kNeverSettles);
      }
      if (!checkpoint || ++since_checkpoint == checkpoint_span) {
        checkpoint = next;
        checkpoint_span *= 2;
        since_checkpoint = 0;
      }
    }
    result.swap(next);
    current = result;
  }
}

}  // namespace expansion

Expander::Expander(const VariableIndex& variables)
    : variables_(variables), scratch_(std::make_unique_for_overwrite<Scratch>()) {
  // Enough for a setup's fields without growing.
  scratch_->text.cells.reserve(8);
  scratch_->text.pieces.reserve(8);
}

Expander::~Expander() = default;

std::size_t Expander::Work() const { return static_cast<std::size_t>(scratch_->work); }

std::optional<std::string> Expander::Expand(std::string_view text, ExpansionStop* stop) {
  if (scratch_->notes.empty()) {
    scratch_->notes.resize(std::max(variables_.NodeCount(), variables_.PairCount()) + 1);
  }
  return expansion::Expansion(variables_, *scratch_, stop).Run(text);
}

std::optional<std::string> ExpandVariables(std::string_view text, const VariableIndex& variables,
                                           ExpansionStop* stop) {
  return Expander(variables).Expand(text, stop);
}

std::optional<std::string> ExpandVariables(std::string_view text, const StringList& variables,
                                           TextEncoding encoding) {
  return ExpandVariables(text, VariableIndex(variables, encoding));
}

}  // namespace corvane
