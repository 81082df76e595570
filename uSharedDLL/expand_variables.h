#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "lists/string_list.h"
#include "lists/text_encoding.h"
#include "uSharedDLL/expansion_work.h"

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
// that grows past kMaxExpandedLength bytes at any point; and one call's
// expansions together take at most kMaxExpansionWork bytes of work.
//
// The work, and how it is counted, is in expansion_work.h.
namespace corvane {

inline constexpr std::size_t kMaxExpandedLength = 32767;

// The variables list made ready for expansion: the names upper-cased once,
// in the call's encoding, and gathered into one automaton that finds every
// name's reference in a single scan of a text. Built once per call and
// shared by every setting; it refers to the list, which must outlive it. An
// unpaired last name has no value and takes no part. It does not change once
// built. Every text expanded with it is taken to be in its encoding, so that
// names and texts are upper-cased alike.
//
// A reference "$" + name + "$" is read as the runs of bytes between its
// dollar signs, so the automaton's letters are those runs: "$A$B$" is the
// name "A$B", two runs long.
class VariableIndex {
 public:
  VariableIndex(const StringList& variables, TextEncoding encoding);
  VariableIndex(StringList&&, TextEncoding) = delete;  // it would outlive the list
  VariableIndex(const VariableIndex&) = delete;
  VariableIndex& operator=(const VariableIndex&) = delete;

  static constexpr std::uint32_t kNoNode = 0xFFFFFFFF;
  static constexpr std::uint32_t kRoot = 0;

  TextEncoding Encoding() const { return encoding_; }
  std::size_t PairCount() const { return upper_names_.size(); }
  const std::string& Value(std::size_t pair) const { return variables_[2 * pair + 1]; }
  const std::string& UpperName(std::size_t pair) const { return upper_names_[pair]; }
  // The automaton's states, names included.
  std::size_t NodeCount() const { return nodes_.size() - 1; }
  // The longest run of any name, in bytes: a longer run is in no reference.
  std::size_t LongestNameRun() const { return longest_run_; }
  // The most runs any name has (H in expansion_work.h); 1 when every name is
  // one run.
  std::size_t MostRunsInAName() const { return most_runs_; }
  // The number of runs of the name that ends at node `name`, and the length
  // of its reference, dollar signs included.
  std::uint32_t RunsOf(std::uint32_t name) const { return nodes_[name].runs; }
  std::uint32_t ReferenceLength(std::uint32_t name) const { return nodes_[name].reference_length; }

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
  // The node of the pair's name.
  std::uint32_t NameOf(std::size_t pair) const { return pair_nodes_[pair]; }

 private:
  struct Node {
    std::uint32_t first_pair = 0;          // into pairs_by_name_; up to the next node's
    std::uint32_t fallback = kRoot;        // the longest proper suffix that is a prefix too
    std::uint32_t shorter_name = kNoNode;  // the nearest fallback that ends a name
    std::uint32_t runs = 0;                // the depth in the trie
    std::uint32_t reference_length = 1;    // "$" and each run with its "$"
  };
  // One step of the trie, in a table of open addressing: a power of two
  // long, at most half full; `from` is kNoNode in a free slot.
  struct Edge {
    std::string_view run;
    std::uint32_t from = kNoNode;
    std::uint32_t to = kNoNode;
  };

  void UpperCaseNames();
  void BuildTrie(std::vector<std::string_view>& run_into, std::vector<std::uint32_t>& parent);
  void GroupPairsByName();
  void LinkFallbacks(const std::vector<std::string_view>& run_into,
                     const std::vector<std::uint32_t>& parent);

  // The slot of the edge from `node` on `run`, or the free slot where it
  // would go.
  std::size_t EdgeSlot(std::uint32_t node, std::string_view run) const;
  std::uint32_t Child(std::uint32_t node, std::string_view run) const;
  const std::uint32_t* PairsByName() const { return pair_nodes_.data() + PairCount(); }

  const StringList& variables_;
  const TextEncoding encoding_;
  std::vector<std::string> upper_names_;
  std::vector<Node> nodes_;  // and one past the last, for its first_pair
  // Each pair's name, then the pairs in the order of their names' nodes.
  std::vector<std::uint32_t> pair_nodes_;
  std::vector<Edge> edges_;
  std::size_t longest_run_ = 0;
  std::size_t most_runs_ = 1;
};

// Why an expansion gave nothing.
enum class ExpansionStop {
  kTooLong,       // past kMaxExpandedLength bytes
  kNeverSettles,  // still changing after one pass per variable
  kTooMuchWork,   // the call's work past kMaxExpansionWork
  kLoop,          // a text came back, or was still growing when a pass bound stopped it
};

// One call's expansions: the work they have taken so far, counted against
// the one bound, and the scratch they reuse, so that a call allocates little
// per field. Belongs to one call, which uses it from one thread.
class Expander {
 public:
  explicit Expander(const VariableIndex& variables);
  ~Expander();
  Expander(const Expander&) = delete;
  Expander& operator=(const Expander&) = delete;

  // The expanded text, or nothing when it does not settle within the bounds
  // (then `*stop`, if given, says which bound). Once the work bound is past,
  // every later text is refused too.
  std::optional<std::string> Expand(std::string_view text, ExpansionStop* stop = nullptr);
  // The work counted so far, as the header describes it.
  std::size_t Work() const;

  struct Scratch;

 private:
  const VariableIndex& variables_;
  std::unique_ptr<Scratch> scratch_;
};

// One text with a call's whole work bound to itself.
std::optional<std::string> ExpandVariables(std::string_view text, const VariableIndex& variables,
                                           ExpansionStop* stop = nullptr);
std::optional<std::string> ExpandVariables(std::string_view text, const StringList& variables,
                                           TextEncoding encoding);

}  // namespace corvane
