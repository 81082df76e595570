#include "expand_variables.h"

#include <algorithm>
#include <cstring>
#include <functional>

#include "ansi_text.h"

namespace corvane {
namespace {

constexpr char kDollar = '$';

using PassText = VariableIndex::PassText;

// Upper-cases and finds the dollar signs from the start: what a code page of
// double-byte characters needs after every change, since a change can move
// the character boundaries after it.
void Rescan(PassText& pass_text) {
  pass_text.upper = UpperCase(pass_text.text);
  pass_text.dollars.clear();
  const char* bytes = pass_text.text.c_str();
  for (std::size_t offset = 0; offset < pass_text.text.size(); offset = NextChar(bytes, offset)) {
    if (bytes[offset] == kDollar) pass_text.dollars.push_back(offset);
  }
}

bool MatchesAt(const PassText& pass_text, std::size_t offset, const std::string& upper_name) {
  const std::string& upper = pass_text.upper;
  const std::size_t end = offset + upper_name.size() + 2;
  return end <= upper.size() && upper[end - 1] == kDollar && upper[offset] == kDollar &&
         upper.compare(offset + 1, upper_name.size(), upper_name) == 0;
}

// The state of one expansion: the pass's queue of pairs that may have a
// reference in the text, lowest first, and the work done so far.
class Expansion {
 public:
  Expansion(const VariableIndex& variables, ExpansionStop* stop)
      : variables_(variables),
        one_byte_(OneBytePerCharacter()),
        stop_(stop),
        buffers_(variables.ExpansionBuffers()),
        current_(&buffers_.texts[0]),
        spare_(&buffers_.texts[1]),
        opens_(buffers_.opens),
        queue_(buffers_.queue) {}

  std::optional<std::string> Run(std::string_view text);

 private:
  bool OnePass();
  bool ReplaceReferences(std::size_t pair);
  void OfferReferencesWithin(std::size_t from, std::size_t to);
  template <typename ValueBegin>
  void OfferReferencesAroundValues(ValueBegin value_begin, std::size_t value_length);
  void Offer(std::uint32_t name);
  bool AddWork(std::size_t bytes);
  std::optional<std::string> Stop(ExpansionStop why) {
    if (stop_ != nullptr) *stop_ = why;
    return std::nullopt;
  }

  const VariableIndex& variables_;
  const bool one_byte_;
  ExpansionStop* const stop_;
  std::size_t work_ = 0;
  std::uint64_t pass_ = 0;
  std::uint64_t step_ = 0;
  std::size_t first_pair_left_ = 0;  // in this pass, pairs before it have had their turn
  VariableIndex::Buffers& buffers_;
  PassText* current_;
  PassText* spare_;                    // the next step's text
  std::vector<std::size_t>& opens_;    // where the last step found its references
  std::vector<std::uint32_t>& queue_;  // a heap, lowest pair first
};

bool Expansion::AddWork(std::size_t bytes) {
  work_ += bytes;
  return work_ <= kMaxExpansionWork;
}

// The pair with this name that has its turn next in this pass, queued once.
void Expansion::Offer(std::uint32_t name) {
  const std::span<const std::uint32_t> pairs = variables_.PairsNamed(name);
  const auto next = std::lower_bound(pairs.begin(), pairs.end(), first_pair_left_);
  if (next == pairs.end()) return;
  VariableIndex::NameMarks& state = variables_.Marks(name);
  if (state.queued_in_pass == pass_ && state.queued_pair >= first_pair_left_) return;
  state.queued_in_pass = pass_;
  state.queued_pair = *next;
  queue_.push_back(*next);
  std::push_heap(queue_.begin(), queue_.end(), std::greater<>());
}

// Queues every name whose reference ends before `to` and starts at a dollar
// sign from `from` on, in one scan of the runs between the dollar signs.
// Queuing a name that turns out not to occur costs a search and no more, so
// dollar signs inside double-byte characters need no care here.
void Expansion::OfferReferencesWithin(std::size_t from, std::size_t to) {
  const char* const upper = current_->upper.c_str();
  const char* const end = upper + to;
  const char* open = upper + from;
  while (open < end && *open != kDollar) ++open;
  std::uint32_t state = VariableIndex::kRoot;
  while (open < end) {
    const char* close = open + 1;
    while (close < end && *close != kDollar) ++close;
    if (close == end) break;
    state = variables_.Next(state,
                            std::string_view(open + 1, static_cast<std::size_t>(close - open - 1)));
    for (std::uint32_t name = variables_.NameEnding(state); name != VariableIndex::kNoNode;
         name = variables_.OtherNamesEnding(name)) {
      VariableIndex::NameMarks& seen = variables_.Marks(name);
      if (seen.seen_in_step == step_) break;  // and so were the shorter ones after it
      seen.seen_in_step = step_;
      Offer(name);
    }
    open = close;
  }
}

// Replaces every occurrence of the pair's reference, left to right, without
// overlap; opens_ gets where they were. False when the result would pass the
// length bound.
bool Expansion::ReplaceReferences(std::size_t pair) {
  const std::string& name = variables_.UpperName(pair);
  const std::size_t pattern_length = name.size() + 2;
  opens_.clear();
  std::size_t copied = 0;
  const PassText& current = *current_;
  for (const std::size_t open : current.dollars) {
    if (open < copied || !MatchesAt(current, open, name)) continue;
    opens_.push_back(open);
    copied = open + pattern_length;
  }
  if (opens_.empty()) return true;

  const std::string& value = variables_.Value(pair);
  const std::uint64_t size = std::uint64_t{current.text.size()} - opens_.size() * pattern_length +
                             std::uint64_t{opens_.size()} * value.size();
  if (size > kMaxExpandedLength) return false;

  PassText& next = *spare_;
  next.text.clear();
  next.upper.clear();
  next.dollars.clear();
  next.text.reserve(static_cast<std::size_t>(size));
  if (one_byte_) next.upper.reserve(static_cast<std::size_t>(size));
  // In a code page of single-byte characters the parts keep their upper case
  // and their dollar signs wherever they go.
  const std::string upper_value = one_byte_ ? UpperCase(value) : std::string();
  std::size_t dollar = 0;
  std::size_t from = 0;
  const auto copy_up_to = [&](std::size_t end) {
    const std::size_t at = next.text.size();
    next.text.append(current.text, from, end - from);
    if (!one_byte_) return;
    next.upper.append(current.upper, from, end - from);
    for (; dollar < current.dollars.size() && current.dollars[dollar] < end; ++dollar) {
      if (current.dollars[dollar] >= from)
        next.dollars.push_back(current.dollars[dollar] - from + at);
    }
  };
  for (const std::size_t open : opens_) {
    copy_up_to(open);
    const std::size_t at = next.text.size();
    next.text += value;
    if (one_byte_) {
      next.upper += upper_value;
      for (std::size_t found = value.find(kDollar); found != std::string::npos;
           found = value.find(kDollar, found + 1)) {
        next.dollars.push_back(at + found);
      }
    }
    from = open + pattern_length;
  }
  copy_up_to(current.text.size());
  if (!one_byte_) Rescan(next);
  std::swap(current_, spare_);
  return true;
}

// With names of one run each, a new reference is the run that holds a value,
// or the place where one went, or a run inside a value: from the last dollar
// sign before the value to the first at or after its end. Each dollar sign
// is looked for once per step, however many values there are.
template <typename ValueBegin>
void Expansion::OfferReferencesAroundValues(ValueBegin value_begin, std::size_t value_length) {
  const std::string& upper = current_->upper;
  const std::size_t size = upper.size();
  std::size_t from = 0;
  std::size_t to = 0;  // the window so far: runs that open from `from` and close before `to`
  bool open_window = false;
  for (std::size_t k = 0; k < opens_.size(); ++k) {
    const std::size_t begin = value_begin(k);
    const std::size_t end = begin + value_length;
    if (!open_window || begin >= to) {
      if (open_window) OfferReferencesWithin(from, to);
      // Back to the dollar sign that opens the run holding the value; the
      // last window closed on one, so this stops there at the latest.
      std::size_t opening = begin;
      while (opening > to && upper[opening - 1] != kDollar) --opening;
      from = opening > 0 ? opening - 1 : 0;
      to = from;
      open_window = true;
    }
    std::size_t closing = std::max(end, to);
    while (closing < size && upper[closing] != kDollar) ++closing;
    to = closing < size ? closing + 1 : size;
  }
  if (open_window) OfferReferencesWithin(from, to);
}

// One pass: every pair in list order, each over the text the earlier ones
// left. Only pairs whose reference may occur get a turn: the pass starts by
// queuing every name found in the text, and each step queues those found
// where it changed the text, since a reference anywhere else was there
// before the step. Works on current_, the text the last pass left; false
// when a bound stops it.
bool Expansion::OnePass() {
  pass_ = variables_.NewMark();
  step_ = variables_.NewMark();
  first_pair_left_ = 0;
  queue_.clear();
  OfferReferencesWithin(0, current_->text.size());
  const std::size_t reach = variables_.LongestReference();
  while (!queue_.empty()) {
    std::pop_heap(queue_.begin(), queue_.end(), std::greater<>());
    const std::uint32_t pair = queue_.back();
    queue_.pop_back();
    first_pair_left_ = std::size_t{pair} + 1;
    if (!ReplaceReferences(pair)) {
      Stop(ExpansionStop::kTooLong);
      return false;
    }
    if (opens_.empty()) continue;  // its reference went in an earlier step
    if (!AddWork(current_->text.size())) {
      Stop(ExpansionStop::kTooMuchWork);
      return false;
    }
    step_ = variables_.NewMark();
    if (!one_byte_) {
      OfferReferencesWithin(0, current_->text.size());
      continue;
    }
    // A new reference overlaps a value or the place where one went. The
    // k-th value begins where its reference did, moved by k times the
    // change in length.
    const std::size_t value_length = variables_.Value(pair).size();
    const std::size_t reference_length = variables_.UpperName(pair).size() + 2;
    const auto value_begin = [&](std::size_t k) {
      return opens_[k] + k * value_length - k * reference_length;
    };
    if (variables_.NamesAreSingleRuns()) {
      OfferReferencesAroundValues(value_begin, value_length);
      continue;
    }
    // A name with dollar signs spans runs: such a reference starts less than
    // the longest reference before the value.
    for (std::size_t k = 0; k < opens_.size();) {
      const std::size_t begin = value_begin(k);
      const std::size_t from = begin > reach ? begin - reach : 0;
      std::size_t to = begin + value_length + reach;
      for (++k; k < opens_.size() && value_begin(k) <= to + reach; ++k) {
        to = value_begin(k) + value_length + reach;
      }
      OfferReferencesWithin(from, std::min(to, current_->text.size()));
    }
  }
  return true;
}

std::optional<std::string> Expansion::Run(std::string_view text) {
  if (text.size() > kMaxExpandedLength) return Stop(ExpansionStop::kTooLong);
  std::string result(text);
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
  for (std::size_t pass = 0;; ++pass) {
    // Every reference holds a dollar sign: without one, a pass changes nothing.
    if (result.find(kDollar) == std::string::npos) return result;
    if (!AddWork(result.size())) return Stop(ExpansionStop::kTooMuchWork);
    if (pass == 0) {
      current_->text.assign(result);
      Rescan(*current_);
    }
    if (!OnePass()) return std::nullopt;
    const std::string& next = current_->text;  // and the next pass's text
    if (next == result) return result;
    if (next.find(kDollar) != std::string::npos) {
      if (pass >= changing_passes_allowed || next == checkpoint) {
        return Stop(ExpansionStop::kNeverSettles);
      }
      if (!checkpoint || ++since_checkpoint == checkpoint_span) {
        checkpoint = next;
        checkpoint_span *= 2;
        since_checkpoint = 0;
      }
    }
    result.assign(next);
  }
}

}  // namespace

std::optional<std::string> ExpandVariables(std::string_view text, const VariableIndex& variables,
                                           ExpansionStop* stop) {
  return Expansion(variables, stop).Run(text);
}

std::optional<std::string> ExpandVariables(std::string_view text, const StringList& variables) {
  return ExpandVariables(text, VariableIndex(variables));
}

}  // namespace corvane
