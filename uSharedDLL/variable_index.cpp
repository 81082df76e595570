#include <algorithm>

#include "uSharedDLL/expand_variables.h"

namespace corvane {
namespace {

// The runs of bytes between the dollar signs of a name: "A$B" is "A", "B";
// the empty name is one empty run.
template <typename Visit>
void ForEachRun(std::string_view name, Visit visit) {
  std::size_t start = 0;
  for (;;) {
    const std::size_t dollar = name.find('$', start);
    if (dollar == std::string_view::npos) {
      visit(name.substr(start));
      return;
    }
    visit(name.substr(start, dollar - start));
    start = dollar + 1;
  }
}

}  // namespace

VariableIndex::VariableIndex(const StringList& variables, TextEncoding encoding)
    : variables_(variables), encoding_(encoding) {
  UpperCaseNames();
  std::vector<std::string_view> run_into;  // the run from the parent, by node
  std::vector<std::uint32_t> parent;
  BuildTrie(run_into, parent);
  GroupPairsByName();
  if (most_runs_ > 1) LinkFallbacks(run_into, parent);
}

void VariableIndex::UpperCaseNames() {
  const std::size_t pairs = variables_.size() / 2;
  upper_names_.reserve(pairs);
  for (std::size_t pair = 0; pair < pairs; ++pair) {
    upper_names_.push_back(UpperCase(encoding_, variables_[2 * pair]));
    std::size_t runs = 0;
    ForEachRun(upper_names_.back(), [&](std::string_view run) {
      ++runs;
      longest_run_ = std::max(longest_run_, run.size());
    });
    most_runs_ = std::max(most_runs_, runs);
  }
}

// The trie of names, run by run. Edges refer to upper_names_, which no
// longer changes.
void VariableIndex::BuildTrie(std::vector<std::string_view>& run_into,
                              std::vector<std::uint32_t>& parent) {
  const std::size_t pairs = upper_names_.size();
  std::size_t runs = 0;
  for (const std::string& name : upper_names_) {
    runs += 1 + static_cast<std::size_t>(std::count(name.begin(), name.end(), '$'));
  }
  std::size_t slots = 8;
  while (slots < 2 * runs) slots *= 2;
  edges_.resize(slots);
  nodes_.reserve(runs + 2);
  nodes_.emplace_back();
  // Only names with dollar signs need the fallbacks, and so where each node
  // hangs.
  const bool keep_shape = most_runs_ > 1;
  if (keep_shape) {
    run_into.assign(1, {});
    parent.assign(1, kRoot);
  }
  pair_nodes_.assign(2 * pairs, 0);
  for (std::size_t pair = 0; pair < pairs; ++pair) {
    std::uint32_t node = kRoot;
    ForEachRun(upper_names_[pair], [&](std::string_view run) {
      Edge& edge = edges_[EdgeSlot(node, run)];
      if (edge.from == kNoNode) {
        edge = Edge{run, node, static_cast<std::uint32_t>(nodes_.size())};
        Node child;
        child.runs = nodes_[node].runs + 1;
        child.reference_length =
            nodes_[node].reference_length + static_cast<std::uint32_t>(run.size()) + 1;
        nodes_.push_back(child);
        if (keep_shape) {
          run_into.push_back(run);
          parent.push_back(node);
        }
      }
      node = edge.to;
    });
    pair_nodes_[pair] = node;
  }
}

// Each name's pairs side by side, in list order: each name's first_pair
// counts its pairs, then serves as its place while they are placed, which
// leaves it at the next name's start.
void VariableIndex::GroupPairsByName() {
  const std::size_t pairs = upper_names_.size();
  const std::size_t names = nodes_.size();
  nodes_.emplace_back();  // the end marker
  for (std::size_t pair = 0; pair < pairs; ++pair) ++nodes_[pair_nodes_[pair] + 1].first_pair;
  for (std::size_t node = 0; node < names; ++node) {
    nodes_[node + 1].first_pair += nodes_[node].first_pair;
  }
  for (std::size_t pair = 0; pair < pairs; ++pair) {
    pair_nodes_[pairs + nodes_[pair_nodes_[pair]].first_pair++] = static_cast<std::uint32_t>(pair);
  }
  for (std::size_t node = names; node > 0; --node) {
    nodes_[node].first_pair = nodes_[node - 1].first_pair;
  }
  nodes_[kRoot].first_pair = 0;
}

// Fallbacks, shallower nodes first, as for any string-matching automaton: a
// node's fallback is where its parent's fallback goes on the same run. Nodes
// one run deep fall back to the root, which they already do.
void VariableIndex::LinkFallbacks(const std::vector<std::string_view>& run_into,
                                  const std::vector<std::uint32_t>& parent) {
  const std::size_t names = NodeCount();
  // The nodes two runs deep and more, shallower first, in one counting sort
  // by depth: a loop over the depths around one over the nodes would take
  // the deepest name times the nodes.
  std::vector<std::uint32_t> starts(most_runs_ + 2, 0);
  for (std::uint32_t node = 1; node < names; ++node) ++starts[nodes_[node].runs + 1];
  for (std::size_t level = 1; level < starts.size(); ++level) starts[level] += starts[level - 1];
  std::vector<std::uint32_t> by_depth(names > 0 ? names - 1 : 0);
  for (std::uint32_t node = 1; node < names; ++node) by_depth[starts[nodes_[node].runs]++] = node;
  // Those one run deep come first and fall back to the root already.
  const std::size_t one_run_deep = starts[1];
  for (std::size_t at = one_run_deep; at < by_depth.size(); ++at) {
    const std::uint32_t node = by_depth[at];
    std::uint32_t fallback = kRoot;
    for (std::uint32_t from = nodes_[parent[node]].fallback;; from = nodes_[from].fallback) {
      const std::uint32_t next = Child(from, run_into[node]);
      if (next != kNoNode) {
        fallback = next;
        break;
      }
      if (from == kRoot) break;
    }
    nodes_[node].fallback = fallback;
    nodes_[node].shorter_name = NameEnding(fallback);
  }
}

std::size_t VariableIndex::EdgeSlot(std::uint32_t node, std::string_view run) const {
  // FNV-1a over the run, then the node: runs are short, mostly one name each.
  std::uint64_t hash = 14695981039346656037ull;
  for (const char byte : run) {
    hash = (hash ^ static_cast<unsigned char>(byte)) * 1099511628211ull;
  }
  hash = (hash ^ node) * 1099511628211ull;
  const std::size_t mask = edges_.size() - 1;
  for (std::size_t slot = static_cast<std::size_t>(hash ^ (hash >> 32)) & mask;;
       slot = (slot + 1) & mask) {
    const Edge& edge = edges_[slot];
    if (edge.from == kNoNode || (edge.from == node && edge.run == run)) return slot;
  }
}

std::uint32_t VariableIndex::Child(std::uint32_t node, std::string_view run) const {
  return edges_[EdgeSlot(node, run)].to;
}

std::uint32_t VariableIndex::Next(std::uint32_t state, std::string_view run) const {
  // Names of one run each: every name's node hangs off the root, and each
  // run starts afresh there.
  if (most_runs_ == 1) state = kRoot;
  for (;;) {
    const std::uint32_t child = Child(state, run);
    if (child != kNoNode) return child;
    if (state == kRoot) return kRoot;
    state = nodes_[state].fallback;
  }
}

std::uint32_t VariableIndex::NameEnding(std::uint32_t state) const {
  if (state == kRoot) return kNoNode;
  return PairsNamed(state).empty() ? nodes_[state].shorter_name : state;
}

}  // namespace corvane
