#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace corvane {

// The pieces one after another, in one allocation: one out-of-line call
// where a chain of operator+ would make a temporary, and its clean-up, per
// piece at every call site.
std::string Joined(std::initializer_list<std::string_view> pieces);

}  // namespace corvane
