#include "expand_variables.h"

#include <algorithm>
#include <cstring>
#include <functional>

#include "text_encoding.h"

namespace corvane {
namespace {

constexpr char kDollar = '$';
constexpr std::uint32_t kNone = 0xFFFFFFFF;

// A stretch of bytes of the text: part of the text a pass started from, or
// of a value. Its upper-cased copy is at `at` in that text's copy or in the
// value's (made when first needed, in a store that grows and so is not
// pointed into).
struct Piece {
  const char* text;
  std::uint32_t at;
  std::uint32_t length;
  std::uint32_t next;        // in the same cell, or kNone
  std::uint32_t value_pair;  // kNone for the text's own
};

// The text is held as cells: the runs of bytes between its dollar signs, in
// order, each followed by a dollar sign except the last. A reference is a
// row of whole cells, so replacing one joins the cells around it with the
// value's and leaves the rest of the text where it is.
struct Cell {
  std::uint32_t prev = kNone;
  std::uint32_t next = kNone;
  std::uint32_t head = kNone;  // pieces
  std::uint32_t tail = kNone;
  std::uint32_t length = 0;
  std::uint32_t absorbed_into = kNone;  // the cell it was joined into
  // Marks: numbers of steps, unique in a call, which the work bound keeps far
  // below 2^32.
  std::uint32_t matched_in_step = 0;
  std::uint32_t decided_in_step = 0;
  bool alive = true;
  bool dollar_after = false;
  // Whether that dollar sign starts a character, as a reference's first
  // dollar sign must (in a code page of double-byte characters it can be a
  // trail byte).
  bool opens = false;
  // The longest stretch after a value that has set `opens` in this step (see
  // Expansion::Reread): the one starting furthest left reads it right.
  std::uint32_t reread_in_step = 0;
  std::uint32_t reread_length = 0;
};

// A value made ready once per call: upper-cased and its dollar signs found,
// scanned from its own start, which is where it goes (a reference starts on
// a character boundary).
struct ValueInfo {
  std::uint32_t upper_at = kNone;    // in value_upper, once made
  std::uint32_t dollars_at = kNone;  // in value_dollars and value_opens, once found
  std::uint32_t dollar_count = 0;
  std::uint32_t last_char = 0;  // where its last character starts
  bool high_last = false;       // its last byte is from 0x80 up
};

// A reference a step found (first: where its first run is), or where it put
// a value in instead: the cells from the one holding the bytes before it to
// the one holding the bytes after it.
struct Occurrence {
  std::uint32_t first;
  std::uint32_t last;
  std::uint32_t tail = kNone;  // the piece the value ends, when its last byte is from 0x80 up
};

struct Candidate {
  std::uint32_t cell;  // where the reference's first run is
  std::uint32_t next;
};

struct NameState {
  std::uint32_t queued_in_pass = 0;  // queued_pair waits in that pass's queue
  std::uint32_t queued_pair = 0;
  std::uint32_t candidates_in = 0;  // the generation of candidate_head
  std::uint32_t candidate_head = kNone;
};

}  // namespace

struct Expander::Scratch {
  std::uint64_t work = 0;
  bool work_exceeded = false;
  std::uint32_t last_mark = 0;

  std::string value_upper;
  std::vector<std::uint32_t> value_dollars;
  std::vector<bool> value_opens;
  // What a call notes of each name (by node) and of each value (by pair), in
  // one table.
  struct Notes {
    NameState name;
    ValueInfo value;
  };
  std::vector<Notes> notes;
  std::string flat_upper;  // in a code page of double-byte characters
  std::string run;         // a run of several pieces, joined
  std::vector<Cell> cells;
  std::vector<Piece> pieces;
  std::vector<Candidate> candidates;
  std::vector<std::uint32_t> queue;  // a heap, lowest pair first
  // A step's references found, then those it takes, which become the places
  // it changed.
  std::vector<Occurrence> found;
  std::vector<std::size_t> char_dollars;
  std::string stretch;  // a value's last character and the bytes read again after it
};

namespace {

using Scratch = Expander::Scratch;

// One text's expansion, on the call's scratch.
class Expansion {
 public:
  Expansion(const VariableIndex& variables, Scratch& scratch, ExpansionStop* stop)
      : variables_(variables),
        s_(scratch),
        encoding_(variables.Encoding()),
        one_byte_(CharactersStandAlone(encoding_)),
        stop_(stop),
        longest_run_(variables.LongestNameRun()),
        most_runs_(variables.MostRunsInAName()) {}

  std::optional<std::string> Run(std::string_view text);

 private:
  // A pass over the cells built from `text`; false when a bound stops it.
  bool OnePass(std::string_view text);
  bool TakeTurn(std::uint32_t pair);

  void BuildCells(std::string_view text);
  void ScanRuns(std::uint32_t from, std::uint32_t to);
  bool Reread(const Occurrence& occurrence, std::size_t pair, const ValueInfo& value);
  void Materialize(std::string& out) const;

  bool Matches(std::uint32_t start, const std::string& upper_name) const;
  std::size_t ChooseOccurrences(std::uint32_t runs);
  Occurrence Replace(std::uint32_t start, std::uint32_t runs, std::size_t pair,
                     const ValueInfo& value);
  ValueInfo Value(std::size_t pair);

  std::uint32_t AddPiece(const char* text, std::size_t at, std::size_t length,
                         std::uint32_t value_pair);
  const char* UpperOf(const Piece& piece) const;
  void Append(std::uint32_t cell, std::uint32_t piece);
  void AppendCell(std::uint32_t cell, std::uint32_t from);
  void Prepend(std::uint32_t cell, std::uint32_t piece);
  std::uint32_t NewCell();
  std::uint32_t Alive(std::uint32_t cell) const;
  bool IsRun(std::uint32_t cell) const {
    return s_.cells[cell].prev != kNone && s_.cells[cell].dollar_after;
  }
  std::string_view UpperRun(std::uint32_t cell) const;

  void AddCandidate(std::uint32_t name, std::uint32_t cell);
  void Offer(std::uint32_t name);
  bool AddWork(std::uint64_t bytes);
  std::uint64_t LookupWork(std::size_t run_length) const {
    return kLookupWork + std::min(run_length, longest_run_);
  }
  std::optional<std::string> Stop(ExpansionStop why) {
    if (stop_ != nullptr) *stop_ = why;
    return std::nullopt;
  }

  const VariableIndex& variables_;
  Scratch& s_;
  const TextEncoding encoding_;
  // Whether each character stands alone (single-byte code pages and UTF-8):
  // then every dollar sign starts a character, and parts of the text are
  // upper-cased on their own.
  const bool one_byte_;
  ExpansionStop* const stop_;
  const std::size_t longest_run_;
  const std::size_t most_runs_;
  std::optional<ExpansionStop> stopped_;
  std::uint32_t pass_ = 0;
  std::uint32_t step_ = 0;
  std::uint32_t candidates_ = 0;     // the generation of the candidate lists
  std::size_t first_pair_left_ = 0;  // in this pass, pairs before it have had their turn
  std::size_t length_ = 0;           // of the text the cells hold
};

bool Expansion::AddWork(std::uint64_t bytes) {
  s_.work += bytes;
  if (s_.work <= kMaxExpansionWork) return true;
  s_.work_exceeded = true;
  stopped_ = ExpansionStop::kTooMuchWork;
  return false;
}

ValueInfo Expansion::Value(std::size_t pair) {
  ValueInfo& info = s_.notes[pair].value;
  if (info.dollars_at != kNone) return info;
  const std::string& value = variables_.Value(pair);
  info.high_last = !value.empty() && static_cast<unsigned char>(value.back()) >= 0x80;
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

const char* Expansion::UpperOf(const Piece& piece) const {
  if (piece.value_pair == kNone) return s_.flat_upper.data() + piece.at;
  ValueInfo& info = s_.notes[piece.value_pair].value;
  if (info.upper_at == kNone) {
    info.upper_at = static_cast<std::uint32_t>(s_.value_upper.size());
    const std::string& value = variables_.Value(piece.value_pair);
    s_.value_upper += value;
    UpperCaseInPlace(encoding_, s_.value_upper.data() + info.upper_at, value.size());
  }
  return s_.value_upper.data() + info.upper_at + piece.at;
}

std::uint32_t Expansion::AddPiece(const char* text, std::size_t at, std::size_t length,
                                  std::uint32_t value_pair) {
  s_.pieces.push_back(Piece{text, static_cast<std::uint32_t>(at),
                            static_cast<std::uint32_t>(length), kNone, value_pair});
  return static_cast<std::uint32_t>(s_.pieces.size() - 1);
}

void Expansion::Append(std::uint32_t cell, std::uint32_t piece) {
  Cell& into = s_.cells[cell];
  into.length += s_.pieces[piece].length;
  if (into.tail == kNone) {
    into.head = piece;
  } else {
    s_.pieces[into.tail].next = piece;
  }
  into.tail = piece;
}

void Expansion::Prepend(std::uint32_t cell, std::uint32_t piece) {
  Cell& into = s_.cells[cell];
  into.length += s_.pieces[piece].length;
  s_.pieces[piece].next = into.head;
  into.head = piece;
  if (into.tail == kNone) into.tail = piece;
}

// Moves the pieces of `from` to the end of `cell`.
void Expansion::AppendCell(std::uint32_t cell, std::uint32_t from) {
  Cell& source = s_.cells[from];
  if (source.head == kNone) return;
  Cell& into = s_.cells[cell];
  into.length += source.length;
  if (into.tail == kNone) {
    into.head = source.head;
  } else {
    s_.pieces[into.tail].next = source.head;
  }
  into.tail = source.tail;
}

std::uint32_t Expansion::NewCell() {
  s_.cells.emplace_back();
  return static_cast<std::uint32_t>(s_.cells.size() - 1);
}

std::uint32_t Expansion::Alive(std::uint32_t cell) const {
  std::uint32_t alive = cell;
  while (s_.cells[alive].absorbed_into != kNone) alive = s_.cells[alive].absorbed_into;
  // Joins made right to left chain up; each cell on the way now points to
  // the end.
  while (s_.cells[cell].absorbed_into != kNone) {
    const std::uint32_t next = s_.cells[cell].absorbed_into;
    if (next != alive) s_.cells[cell].absorbed_into = alive;
    cell = next;
  }
  return alive;
}

std::string_view Expansion::UpperRun(std::uint32_t cell) const {
  const Cell& of = s_.cells[cell];
  if (of.head == kNone) return {};
  const Piece& first = s_.pieces[of.head];
  if (first.next == kNone && (first.value_pair != kNone || !one_byte_)) {
    return {UpperOf(first), first.length};
  }
  s_.run.clear();
  for (std::uint32_t piece = of.head; piece != kNone; piece = s_.pieces[piece].next) {
    const Piece& part = s_.pieces[piece];
    if (part.value_pair == kNone && one_byte_) {
      // A character's upper case does not depend on the bytes before it, so
      // only the runs looked up are upper-cased.
      const std::size_t at = s_.run.size();
      s_.run.append(part.text, part.length);
      UpperCaseInPlace(encoding_, s_.run.data() + at, part.length);
    } else {
      s_.run.append(UpperOf(part), part.length);
    }
  }
  return s_.run;
}

// The cells of `text`, one piece each, in the text itself and its
// upper-cased copy; the text stays as it is until the cells are built anew.
void Expansion::BuildCells(std::string_view text) {
  if (!one_byte_) {
    s_.flat_upper.assign(text);
    UpperCaseInPlace(encoding_, s_.flat_upper.data(), s_.flat_upper.size());
  }
  s_.cells.clear();
  s_.pieces.clear();
  length_ = text.size();
  // In a code page of double-byte characters a dollar sign can be a trail
  // byte: the ones that start characters, in order.
  const char* bytes = text.data();
  s_.char_dollars.clear();
  if (!one_byte_) {
    for (std::size_t at = 0; at < text.size(); at = NextChar(encoding_, bytes, at)) {
      if (bytes[at] == kDollar) s_.char_dollars.push_back(at);
    }
  }
  std::size_t char_dollar = 0;
  std::size_t from = 0;
  for (std::uint32_t previous = kNone;;) {
    const void* found = std::memchr(bytes + from, kDollar, text.size() - from);
    const std::size_t to = found == nullptr
                               ? text.size()
                               : static_cast<std::size_t>(static_cast<const char*>(found) - bytes);
    const std::uint32_t cell = NewCell();
    Cell& made = s_.cells[cell];
    made.prev = previous;
    made.dollar_after = found != nullptr;
    if (made.dollar_after) {
      if (one_byte_) {
        made.opens = true;
      } else {
        while (char_dollar < s_.char_dollars.size() && s_.char_dollars[char_dollar] < to) {
          ++char_dollar;
        }
        made.opens = char_dollar < s_.char_dollars.size() && s_.char_dollars[char_dollar] == to;
      }
    }
    if (previous != kNone) s_.cells[previous].next = cell;
    if (to > from) Append(cell, AddPiece(bytes + from, from, to - from, kNone));
    if (found == nullptr) break;
    previous = cell;
    from = to + 1;
  }
}

void Expansion::Materialize(std::string& out) const {
  out.clear();
  out.reserve(length_);
  for (std::uint32_t cell = 0; cell != kNone; cell = s_.cells[cell].next) {
    for (std::uint32_t piece = s_.cells[cell].head; piece != kNone; piece = s_.pieces[piece].next) {
      out.append(s_.pieces[piece].text, s_.pieces[piece].length);
    }
    if (s_.cells[cell].dollar_after) out += kDollar;
  }
}

void Expansion::AddCandidate(std::uint32_t name, std::uint32_t cell) {
  NameState& state = s_.notes[name].name;
  if (state.candidates_in != candidates_) {
    state.candidates_in = candidates_;
    state.candidate_head = kNone;
  }
  s_.candidates.push_back(Candidate{cell, state.candidate_head});
  state.candidate_head = static_cast<std::uint32_t>(s_.candidates.size() - 1);
}

// The pair with this name that has its turn next in this pass, queued once.
void Expansion::Offer(std::uint32_t name) {
  const std::span<const std::uint32_t> pairs = variables_.PairsNamed(name);
  const auto next = std::lower_bound(pairs.begin(), pairs.end(), first_pair_left_);
  if (next == pairs.end()) return;
  NameState& state = s_.notes[name].name;
  if (state.queued_in_pass == pass_ && state.queued_pair >= first_pair_left_) return;
  state.queued_in_pass = pass_;
  state.queued_pair = *next;
  s_.queue.push_back(*next);
  std::push_heap(s_.queue.begin(), s_.queue.end(), std::greater<>());
}

// Reads the runs among the cells from `from` to `to` with the automaton,
// counting each lookup as work, and notes every name whose reference ends
// there and starts from `from` on.
void Expansion::ScanRuns(std::uint32_t from, std::uint32_t to) {
  std::uint32_t state = VariableIndex::kRoot;
  for (std::uint32_t cell = from;; cell = s_.cells[cell].next) {
    if (!IsRun(cell)) {
      state = VariableIndex::kRoot;
    } else {
      const std::size_t length = s_.cells[cell].length;
      if (!AddWork(LookupWork(length))) return;
      if (length > longest_run_) {
        state = VariableIndex::kRoot;  // in no name
      } else {
        state = variables_.Next(state, UpperRun(cell));
        for (std::uint32_t name = variables_.NameEnding(state); name != VariableIndex::kNoNode;
             name = variables_.OtherNamesEnding(name)) {
          if (!AddWork(kLookupWork + variables_.ReferenceLength(name))) return;
          std::uint32_t start = cell;
          for (std::uint32_t run = 1; run < variables_.RunsOf(name); ++run) {
            start = s_.cells[start].prev;
          }
          AddCandidate(name, start);
          Offer(name);
        }
      }
    }
    if (cell == to) break;
  }
}

// Whether the reference to `upper_name` starts at `start` now.
bool Expansion::Matches(std::uint32_t start, const std::string& upper_name) const {
  const Cell& first = s_.cells[start];
  if (!first.alive || first.prev == kNone || !s_.cells[first.prev].opens) return false;
  std::uint32_t cell = start;
  std::size_t from = 0;
  for (;;) {
    if (cell == kNone || !s_.cells[cell].dollar_after) return false;
    const std::size_t dollar = upper_name.find(kDollar, from);
    const std::size_t end = dollar == std::string::npos ? upper_name.size() : dollar;
    if (s_.cells[cell].length != end - from) return false;
    if (UpperRun(cell) != std::string_view(upper_name).substr(from, end - from)) return false;
    if (dollar == std::string::npos) return true;
    from = dollar + 1;
    cell = s_.cells[cell].next;
  }
}

// From the verified starts, the ones a scan from left to right takes
// without overlap: a reference of `runs` runs shares a dollar sign with one
// that starts up to `runs` cells after it.
// They go after the found ones; returns where they start.
std::size_t Expansion::ChooseOccurrences(std::uint32_t runs) {
  const std::size_t verified = s_.found.size();
  const auto pending = [&](std::uint32_t cell) {
    return s_.cells[cell].matched_in_step == step_ && s_.cells[cell].decided_in_step != step_;
  };
  for (std::size_t k = 0; k < verified; ++k) {
    const std::uint32_t start = s_.found[k].first;
    if (!pending(start)) continue;
    std::uint32_t leftmost = start;
    for (bool moved = true; moved;) {
      moved = false;
      std::uint32_t cell = leftmost;
      for (std::uint32_t back = 0; back < runs; ++back) {
        cell = s_.cells[cell].prev;
        if (cell == kNone) break;
        if (pending(cell)) {
          leftmost = cell;
          moved = true;
        }
      }
    }
    std::uint32_t blocked = 0;
    std::uint32_t since_match = 0;
    for (std::uint32_t cell = leftmost; cell != kNone; cell = s_.cells[cell].next) {
      if (pending(cell)) {
        s_.cells[cell].decided_in_step = step_;
        since_match = 0;
        if (blocked == 0) {
          s_.found.push_back(Occurrence{cell, kNone});
          blocked = runs + 1;
        }
      } else if (++since_match > runs) {
        break;
      }
      if (blocked > 0) --blocked;
    }
  }
  return verified;
}

// Replaces the reference whose first run is `start` by the pair's value:
// the cell before it takes the value's first part, the cell after it the
// last, and the parts between become cells of their own.
Occurrence Expansion::Replace(std::uint32_t start, std::uint32_t runs, std::size_t pair,
                              const ValueInfo& value) {
  const std::uint32_t* const dollars = s_.value_dollars.data() + value.dollars_at;
  const std::size_t dollar_count = value.dollar_count;
  const std::uint32_t before = s_.cells[start].prev;
  std::uint32_t after = start;
  for (std::uint32_t run = 0; run < runs; ++run) {
    s_.cells[after].alive = false;
    after = s_.cells[after].next;
  }
  const std::string& text = variables_.Value(pair);
  const auto part = [&](std::size_t from, std::size_t to) {
    return AddPiece(text.data() + from, from, to - from, static_cast<std::uint32_t>(pair));
  };
  if (dollar_count == 0) {
    if (!text.empty()) Append(before, part(0, text.size()));
    AppendCell(before, after);
    Cell& absorbed = s_.cells[after];
    absorbed.alive = false;
    absorbed.absorbed_into = before;
    const std::uint32_t next = absorbed.next;
    const bool dollar_after = absorbed.dollar_after;
    const bool opens = absorbed.opens;
    Cell& joined = s_.cells[before];
    joined.dollar_after = dollar_after;
    joined.opens = opens;
    joined.next = next;
    if (next != kNone) s_.cells[next].prev = before;
    return Occurrence{before, before};
  }
  if (dollars[0] > 0) Append(before, part(0, dollars[0]));
  s_.cells[before].opens = s_.value_opens[value.dollars_at];
  std::uint32_t previous = before;
  for (std::size_t k = 1; k < dollar_count; ++k) {
    const std::uint32_t cell = NewCell();
    if (dollars[k] > dollars[k - 1] + 1) {
      Append(cell, part(dollars[k - 1] + 1, dollars[k]));
    }
    Cell& made = s_.cells[cell];
    made.dollar_after = true;
    made.opens = s_.value_opens[value.dollars_at + k];
    made.prev = previous;
    s_.cells[previous].next = cell;
    previous = cell;
  }
  if (dollars[dollar_count - 1] + 1 < text.size()) {
    Prepend(after, part(dollars[dollar_count - 1] + 1, text.size()));
  }
  s_.cells[previous].next = after;
  s_.cells[after].prev = previous;
  return Occurrence{before, after};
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
      if (s_.cells[cell].matched_in_step == step_ || !Matches(cell, upper_name)) continue;
      s_.cells[cell].matched_in_step = step_;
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
  if (!AddWork(taken * std::uint64_t{text.size() + reference_length + kLookupWork})) return false;
  const ValueInfo value = Value(pair);
  for (std::size_t k = first_taken; k < s_.found.size(); ++k) {
    s_.found[k] = Replace(s_.found[k].first, runs, pair, value);
    // The value's last part is the piece made last.
    if (value.high_last) s_.found[k].tail = static_cast<std::uint32_t>(s_.pieces.size() - 1);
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
    std::uint32_t from = Alive(occurrence.first);
    std::uint32_t to = Alive(occurrence.last);
    for (std::size_t run = 1; run < most_runs_; ++run) {
      if (s_.cells[from].prev != kNone) from = s_.cells[from].prev;
      if (s_.cells[to].next != kNone) to = s_.cells[to].next;
    }
    if (value.high_last && s_.cells[to].next != kNone) to = s_.cells[to].next;
    ScanRuns(from, to);
  }
  return !stopped_;
}

// After a value whose last byte is from 0x80 up: in a code page of
// double-byte characters it may end in a lone lead byte, which takes the
// next byte as its trail and so moves the character boundaries after it.
// They agree again just past the first following byte below 0x80: no code
// page has a lead byte there, so that byte is either a whole character or
// the trail that ends one, whatever the value did. So only the bytes from
// the value's end to that one (or the end of the text) are read again, from
// the start of the value's last character, which is where a scan of the
// value from its own start puts it; and only that byte, if it is the dollar
// sign ending the cell, can change whether it starts a character. The count
// of those bytes does not depend on the code page.
bool Expansion::Reread(const Occurrence& occurrence, std::size_t pair, const ValueInfo& value) {
  const std::string& text = variables_.Value(pair);
  s_.stretch.assign(text, value.last_char, std::string::npos);
  const std::size_t value_part = s_.stretch.size();
  const std::uint32_t cell = Alive(occurrence.last);
  bool low = false;
  for (std::uint32_t piece = s_.pieces[occurrence.tail].next; piece != kNone && !low;
       piece = s_.pieces[piece].next) {
    const Piece& part = s_.pieces[piece];
    for (std::uint32_t at = 0; at < part.length && !low; ++at) {
      s_.stretch += part.text[at];
      low = static_cast<unsigned char>(part.text[at]) < 0x80;
    }
  }
  const bool dollar = !low && s_.cells[cell].dollar_after;
  if (dollar) s_.stretch += kDollar;
  if (!AddWork(s_.stretch.size() - value_part)) return false;
  // Where characters stand alone the dollar sign starts one whatever came
  // before; the bytes are counted all the same, so the work does not depend
  // on the encoding.
  if (!dollar || one_byte_) return true;
  // A value's start is a character's, yet one to its left in the same step
  // whose stretch runs through it may have moved its boundaries; that one's
  // stretch is longer and starts from a true boundary, and so decides.
  Cell& ends = s_.cells[cell];
  const auto length = static_cast<std::uint32_t>(s_.stretch.size());
  if (ends.reread_in_step == step_ && ends.reread_length > length) return true;
  ends.reread_in_step = step_;
  ends.reread_length = length;
  const std::size_t last = s_.stretch.size() - 1;
  std::size_t at = 0;
  while (at < last) at = NextChar(encoding_, s_.stretch.c_str(), at);
  ends.opens = at == last;
  return true;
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
  ScanRuns(0, static_cast<std::uint32_t>(s_.cells.size() - 1));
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
    if (current.find(kDollar) == std::string_view::npos) return std::string(current);
    if (!OnePass(current)) return Stop(*stopped_);
    Materialize(next);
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

}  // namespace

Expander::Expander(const VariableIndex& variables) : variables_(variables), scratch_(new Scratch) {
  // Enough for a setup's fields without growing.
  scratch_->cells.reserve(8);
  scratch_->pieces.reserve(8);
}

Expander::~Expander() { delete scratch_; }

std::size_t Expander::Work() const { return static_cast<std::size_t>(scratch_->work); }

std::optional<std::string> Expander::Expand(std::string_view text, ExpansionStop* stop) {
  if (scratch_->notes.empty()) {
    scratch_->notes.resize(std::max(variables_.NodeCount(), variables_.PairCount()) + 1);
  }
  return Expansion(variables_, *scratch_, stop).Run(text);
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
