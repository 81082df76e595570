#pragma once

#include <string>
#include <vector>

namespace corvane {

// An ordered list of ANSI byte texts, indexed from 0. Order and duplicates are
// kept; the list is never sorted. Callers check the size before they index.
using StringList = std::vector<std::string>;

}  // namespace corvane
