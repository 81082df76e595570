#include <algorithm>
#include <functional>

#include "lists/text_encoding.h"
#include "uSharedDLL/expansion.h"

namespace corvane::expansion {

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

std::string_view Expansion::UpperRun(std::uint32_t cell) const {
  const Cell& of = text_.cells[cell];
  if (of.head == kNone) return {};
  const Piece& first = text_.pieces[of.head];
  if (first.next == kNone && (first.value_pair != kNone || !one_byte_)) {
    return {UpperOf(first), first.length};
  }
  s_.run.clear();
  for (std::uint32_t piece = of.head; piece != kNone; piece = text_.pieces[piece].next) {
    const Piece& part = text_.pieces[piece];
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
  for (std::uint32_t cell = from;; cell = text_.cells[cell].next) {
    if (!text_.IsRun(cell)) {
      state = VariableIndex::kRoot;
    } else {
      const std::size_t length = text_.cells[cell].length;
      if (!AddWork(expansion_work::RunLookupWork(length, longest_run_))) return;
      if (length > longest_run_) {
        state = VariableIndex::kRoot;  // in no name
      } else {
        state = variables_.Next(state, UpperRun(cell));
        for (std::uint32_t name = variables_.NameEnding(state); name != VariableIndex::kNoNode;
             name = variables_.OtherNamesEnding(name)) {
          if (!AddWork(expansion_work::NameFoundWork(variables_.ReferenceLength(name)))) return;
          std::uint32_t start = cell;
          for (std::uint32_t run = 1; run < variables_.RunsOf(name); ++run) {
            start = text_.cells[start].prev;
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
  const Cell& first = text_.cells[start];
  if (!first.alive || first.prev == kNone || !text_.cells[first.prev].opens) return false;
  std::uint32_t cell = start;
  std::size_t from = 0;
  for (;;) {
    if (cell == kNone || !text_.cells[cell].dollar_after) return false;
    const std::size_t dollar = upper_name.find(kDollar, from);
    const std::size_t end = dollar == std::string::npos ? upper_name.size() : dollar;
    if (text_.cells[cell].length != end - from) return false;
    if (UpperRun(cell) != std::string_view(upper_name).substr(from, end - from)) return false;
    if (dollar == std::string::npos) return true;
    from = dollar + 1;
    cell = text_.cells[cell].next;
  }
}

// From the verified starts, the ones a scan from left to right takes
// without overlap: a reference of `runs` runs shares a dollar sign with one
// that starts up to `runs` cells after it.
// They go after the found ones; returns where they start.
std::size_t Expansion::ChooseOccurrences(std::uint32_t runs) {
  const std::size_t verified = s_.found.size();
  // One reference alone overlaps none (a setup's usual case).
  if (verified == 1) {
    const Occurrence only = s_.found[0];
    s_.found.push_back(only);
    return verified;
  }
  const auto pending = [&](std::uint32_t cell) {
    return text_.cells[cell].matched_in_step == step_ && text_.cells[cell].decided_in_step != step_;
  };
  for (std::size_t k = 0; k < verified; ++k) {
    const std::uint32_t start = s_.found[k].first;
    if (!pending(start)) continue;
    std::uint32_t leftmost = start;
    for (bool moved = true; moved;) {
      moved = false;
      std::uint32_t cell = leftmost;
      for (std::uint32_t back = 0; back < runs; ++back) {
        cell = text_.cells[cell].prev;
        if (cell == kNone) break;
        if (pending(cell)) {
          leftmost = cell;
          moved = true;
        }
      }
    }
    std::uint32_t blocked = 0;
    std::uint32_t since_match = 0;
    for (std::uint32_t cell = leftmost; cell != kNone; cell = text_.cells[cell].next) {
      if (pending(cell)) {
        text_.cells[cell].decided_in_step = step_;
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

}  // namespace corvane::expansion
