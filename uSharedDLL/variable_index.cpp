#include <algorithm>

#include "ansi_text.h"
#include "expand_variables.h"

namespace corvane {

VariableIndex::VariableIndex(const StringList& variables) {
  const std::size_t pairs = variables.size() / 2;
  upper_names_.reserve(pairs);
  values_.reserve(pairs);
  for (std::size_t pair = 0; pair < pairs; ++pair) {
    upper_names_.push_back(UpperCase(variables[2 * pair]));
    values_.push_back(variables[2 * pair + 1]);
  }
  // Views into upper_names_, which no longer changes.
  for (std::size_t pair = 0; pair < pairs; ++pair) {
    const std::string& name = upper_names_[pair];
    if (name.find('$') != std::string::npos) {
      dollar_names_.push_back(pair);
    } else {
      pairs_by_name_[name].push_back(pair);
    }
  }
}

std::size_t VariableIndex::FindPair(std::string_view upper_name, std::size_t from) const {
  const auto found = pairs_by_name_.find(upper_name);
  if (found == pairs_by_name_.end()) return PairCount();
  const std::vector<std::size_t>& pairs = found->second;
  const auto at = std::lower_bound(pairs.begin(), pairs.end(), from);
  return at == pairs.end() ? PairCount() : *at;
}

}  // namespace corvane
