#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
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
// that grows past kMaxExpandedLength bytes at any point.
namespace corvane {

inline constexpr std::size_t kMaxExpandedLength = 32767;

// The variables list made ready for expansion: pairs of name and value, the
// names upper-cased once. Built once per call and shared by every setting;
// it refers to the list, which must outlive it. An unpaired last name has no
// value and takes no part.
class VariableIndex {
 public:
  explicit VariableIndex(const StringList& variables);
  explicit VariableIndex(StringList&&) = delete;  // it would outlive the list
  VariableIndex(const VariableIndex&) = delete;
  VariableIndex& operator=(const VariableIndex&) = delete;

  std::size_t PairCount() const { return upper_names_.size(); }
  const std::string& Value(std::size_t pair) const { return variables_[2 * pair + 1]; }
  const std::string& UpperName(std::size_t pair) const { return upper_names_[pair]; }

  // The first pair at or after `from` whose upper-cased name is `upper_name`,
  // or PairCount() when there is none. Names holding a dollar sign are not
  // found here (see PairsWithDollarNames).
  std::size_t FindPair(std::string_view upper_name, std::size_t from) const;

  // Pairs whose names hold a dollar sign: a reference to one spans several
  // dollar signs of the text, so the expansion looks for them one by one.
  const std::vector<std::size_t>& PairsWithDollarNames() const { return dollar_names_; }

 private:
  const StringList& variables_;
  std::vector<std::string> upper_names_;
  // Each name's first pair; later pairs of the same name follow next_same_.
  std::unordered_map<std::string_view, std::size_t> first_pair_;
  std::vector<std::size_t> next_same_;
  std::vector<std::size_t> dollar_names_;
};

// The expanded text, or nothing when it does not settle within the bounds.
std::optional<std::string> ExpandVariables(std::string_view text, const VariableIndex& variables);
std::optional<std::string> ExpandVariables(std::string_view text, const StringList& variables);

}  // namespace corvane
