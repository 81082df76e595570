#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "uSharedDLL/cell_text.h"
#include "uSharedDLL/expand_variables.h"
#include "uSharedDLL/expansion_work.h"

// The expansion's own parts, shared by the files of its jobs: the cell text
// store (cell_text.h), the reference scan and match (reference_scan.cpp),
// the double-byte re-read (double_byte_reread.cpp), and the pass loop and
// its API (expand_variables.cpp).
namespace corvane::expansion {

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

}  // namespace corvane::expansion

namespace corvane {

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
    expansion::NameState name;
    expansion::ValueInfo value;
  };
  std::vector<Notes> notes;
  std::string flat_upper;  // in a code page of double-byte characters
  std::string run;         // a run of several pieces, joined
  expansion::CellText text;
  std::vector<expansion::Candidate> candidates;
  std::vector<std::uint32_t> queue;  // a heap, lowest pair first
  // A step's references found, then those it takes, which become the places
  // it changed.
  std::vector<expansion::Occurrence> found;
  std::vector<std::size_t> char_dollars;
  std::string stretch;  // a value's last character and the bytes read again after it
};

}  // namespace corvane

namespace corvane::expansion {

using Scratch = Expander::Scratch;

// One text's expansion, on the call's scratch.
class Expansion {
 public:
  Expansion(const VariableIndex& variables, Scratch& scratch, ExpansionStop* stop)
      : variables_(variables),
        s_(scratch),
        text_(scratch.text),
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

  // The pass loop (expand_variables.cpp).
  void BuildCells(std::string_view text);
  ValueInfo Value(std::size_t pair);

  // The reference scan and match (reference_scan.cpp).
  void ScanRuns(std::uint32_t from, std::uint32_t to);
  bool Matches(std::uint32_t start, const std::string& upper_name) const;
  std::size_t ChooseOccurrences(std::uint32_t runs);
  const char* UpperOf(const Piece& piece) const;
  std::string_view UpperRun(std::uint32_t cell) const;
  void AddCandidate(std::uint32_t name, std::uint32_t cell);
  void Offer(std::uint32_t name);

  // The double-byte re-read (double_byte_reread.cpp).
  bool Reread(const Occurrence& occurrence, std::size_t pair, const ValueInfo& value);

  bool AddWork(std::uint64_t bytes) {
    s_.work += bytes;
    if (s_.work <= kMaxExpansionWork) return true;
    s_.work_exceeded = true;
    stopped_ = ExpansionStop::kTooMuchWork;
    return false;
  }
  std::optional<std::string> Stop(ExpansionStop why) {
    if (stop_ != nullptr) *stop_ = why;
    return std::nullopt;
  }

  const VariableIndex& variables_;
  Scratch& s_;
  CellText& text_;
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

}  // namespace corvane::expansion
