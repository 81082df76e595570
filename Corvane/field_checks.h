#pragma once

#include <cstddef>
#include <string>

namespace corvane {

// Why a value, expanded and folded as the commands will hold it, may not go
// into them as this field, or empty when it may. A quoted value must not be
// able to end its quotes early; a port is decimal digits of a value from 1
// to 65535. The advanced firewall also needs a rule name that is neither
// empty nor "all", and no empty address list.
std::string ExpandedFieldProblem(std::size_t field, const std::string& value,
                                 bool advanced_firewall);

}  // namespace corvane
