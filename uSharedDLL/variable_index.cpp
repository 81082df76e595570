#include "ansi_text.h"
#include "expand_variables.h"

namespace corvane {

VariableIndex::VariableIndex(const StringList& variables) : variables_(variables) {
  const std::size_t pairs = variables.size() / 2;
  upper_names_.reserve(pairs);
  for (std::size_t pair = 0; pair < pairs; ++pair) {
    upper_names_.push_back(UpperCase(variables[2 * pair]));
  }
  // Views into upper_names_, which no longer changes. Filled from the back,
  // so each name's chain runs in list order.
  next_same_.assign(pairs, pairs);
  first_pair_.reserve(pairs);
  for (std::size_t pair = pairs; pair-- > 0;) {
    const std::string& name = upper_names_[pair];
    if (name.find('$') != std::string::npos) continue;
    const auto [at, inserted] = first_pair_.try_emplace(name, pair);
    if (!inserted) {
      next_same_[pair] = at->second;
      at->second = pair;
    }
  }
  for (std::size_t pair = 0; pair < pairs; ++pair) {
    if (upper_names_[pair].find('$') != std::string::npos) dollar_names_.push_back(pair);
  }
}

std::size_t VariableIndex::FindPair(std::string_view upper_name, std::size_t from) const {
  const auto found = first_pair_.find(upper_name);
  std::size_t pair = found == first_pair_.end() ? PairCount() : found->second;
  while (pair < from) pair = next_same_[pair];
  return pair;
}

}  // namespace corvane
