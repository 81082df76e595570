#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "string_list.h"

// Replacing $NAME$ references in a setting by the setup's variable values.
//
// With DIR = C:\Apps\ and TOOL = $DIR$tool.exe, the text "$tool$" expands to
// "C:\Apps\tool.exe": names match regardless of letter case, and a value may
// refer to other variables.
//
// One pass applies the variables in list order; each replaces every
// occurrence of "$" + name + "$" left to right, without overlap, and its
// inserted value is not searched again for the same name (later variables do
// see it). While a pass changes the text and a dollar sign remains, another
// pass runs. So:
//   - an unknown reference such as "$NOPE$" stays as it is;
//   - a variable with an empty name stands for "$$";
//   - a reference to a variable listed earlier resolves in the next pass.
//
// Bounds, so that no setting can hang the setup or grow without end: a text
// that is still changing after one pass per variable (a variable that refers
// to itself, directly or through others) does not settle, and neither does one
// that grows past kMaxExpandedLength bytes at any point, nor one whose
// expansion takes more than kMaxExpansionWork bytes of work: each pass counts
// the length of the text it starts from, and each variable that replaces
// something in it the length of the text it leaves. Setups need a few
// kilobytes of that; only texts that grow pass after pass come near it.
namespace corvane {

inline constexpr std::size_t kMaxExpandedLength = 32767;
inline constexpr std::size_t kMaxExpansionWork = std::size_t{1} << 22;  // 4 MiB

// The variables list made ready for expansion: the names upper-cased once
// and gathered into one automaton that finds every name's reference in a
// single scan of a text. Built once per call and shared by every setting; it
// refers to the list, which must outlive it. An unpaired last name has no
// value and takes no part.
//
// A reference "$" + name + "$" is read as the runs of bytes between its
// dollar signs, so the automaton's letters are those runs: "$A$B$" is the
// name "A$B", two runs long.
class VariableIndex {
 public:
  explicit VariableIndex(const StringList& variables);
  explicit VariableIndex(StringList&&) = delete;  // it would outlive the list
  VariableIndex(const VariableIndex&) = delete;
  VariableIndex& operator=(const VariableIndex&) = delete;

  static constexpr std::uint32_t kNoNode = 0xFFFFFFFF;
  static constexpr std::uint32_t kRoot = 0;

  std::size_t PairCount() const { return upper_names_.size(); }
  const std::string& Value(std::size_t pair) const { return variables_[2 * pair + 1]; }
  const std::string& UpperName(std::size_t pair) const { return upper_names_[pair]; }
  // The longest reference, dollar signs included: how far a reference can
  // reach from where it starts.
  std::size_t LongestReference() const { return longest_reference_; }
  // Whether every name is one run (holds no dollar sign), so that every
  // reference is a dollar sign, one run and a dollar sign.
  bool NamesAreSingleRuns() const { return single_runs_; }

  // The automaton's state after reading one more run (the bytes between two
  // dollar signs), from `state`.
  std::uint32_t Next(std::uint32_t state, std::string_view run) const;
  // The names that end where the automaton is in `state`: the state's own
  // (if any) first, then along OtherNamesEnding().
  std::uint32_t NameEnding(std::uint32_t state) const;
  std::uint32_t OtherNamesEnding(std::uint32_t name) const { return nodes_[name].shorter_name; }
  // The pairs that share this name (as upper-cased), in list order.
  std::span<const std::uint32_t> PairsNamed(std::uint32_t name) const {
    return {PairsByName() + nodes_[name].first_pair, PairsByName() + nodes_[name + 1].first_pair};
  }

  // What one expansion notes about a name it met, kept here so that an
  // expansion allocates nothing per variable. Each expansion, pass and step
  // takes a new number from NewMark(), so nothing needs clearing; the engine
  // makes its calls one at a time and an index belongs to one call.
  struct NameMarks {
    std::uint64_t seen_in_step = 0;    // offered in that step already
    std::uint64_t queued_in_pass = 0;  // queued_pair waits in that pass's queue
    std::uint32_t queued_pair = 0;
  };
  NameMarks& Marks(std::uint32_t name) const { return nodes_[name].marks; }
  std::uint64_t NewMark() const { return ++last_mark_; }

  // A text being expanded, with its upper-cased copy and the offsets of the
  // dollar signs that start characters; and the buffers an expansion works
  // in, kept here so that the fields of one call reuse them.
  struct PassText {
    std::string text;
    std::string upper;
    std::vector<std::size_t> dollars;
  };
  struct Buffers {
    PassText texts[2];
    std::vector<std::size_t> opens;
    std::vector<std::uint32_t> queue;
  };
  Buffers& ExpansionBuffers() const { return buffers_; }

 private:
  struct Node {
    std::uint32_t first_pair = 0;          // into pairs_by_name_; up to the next node's
    std::uint32_t fallback = kRoot;        // the longest proper suffix that is a prefix too
    std::uint32_t shorter_name = kNoNode;  // the nearest fallback that ends a name
    mutable NameMarks marks;
  };
  // One step of the trie, in a table of open addressing: a power of two
  // long, at most half full; `from` is kNoNode in a free slot.
  struct Edge {
    std::string_view run;
    std::uint32_t from = kNoNode;
    std::uint32_t to = kNoNode;
  };

  // The slot of the edge from `node` on `run`, or the free slot where it
  // would go.
  std::size_t EdgeSlot(std::uint32_t node, std::string_view run) const;
  std::uint32_t Child(std::uint32_t node, std::string_view run) const;
  const std::uint32_t* PairsByName() const { return pair_nodes_.data() + PairCount(); }

  const StringList& variables_;
  std::vector<std::string> upper_names_;
  std::vector<Node> nodes_;  // and one past the last, for its first_pair
  // Each pair's name, then the pairs in the order of their names' nodes.
  std::vector<std::uint32_t> pair_nodes_;
  std::vector<Edge> edges_;
  std::size_t longest_reference_ = 0;
  bool single_runs_ = true;
  mutable Buffers buffers_;
  mutable std::uint64_t last_mark_ = 0;
};

// Why an expansion gave nothing.
enum class ExpansionStop {
  kTooLong,       // past kMaxExpandedLength bytes
  kNeverSettles,  // still changing after one pass per variable, or a loop
  kTooMuchWork,   // past kMaxExpansionWork
};

// The expanded text, or nothing when it does not settle within the bounds
// (then `*stop`, if given, says which bound).
std::optional<std::string> ExpandVariables(std::string_view text, const VariableIndex& variables,
                                           ExpansionStop* stop = nullptr);
std::optional<std::string> ExpandVariables(std::string_view text, const StringList& variables);

}  // namespace corvane
