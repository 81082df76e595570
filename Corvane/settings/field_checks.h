#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "lists/text_encoding.h"
#include "settings/option_key.h"
#include "settings/refusal.h"

namespace corvane {

// Why a value, expanded and folded as the commands will hold it, may not go
// into them as this field, or nothing when it may. A quoted value must not be
// able to end its quotes early; a port is decimal digits of a value from 1
// to 65535. The advanced firewall also needs a rule name that is neither
// empty nor "all" (in any ASCII case, blanks around it or not), and no
// empty address list, and takes neither with "|"; each item of an address
// list is one of settings/address_forms.h's forms.
// The advanced firewall also takes a port list in Port: items separated by
// commas, each a port or a range LOW-HIGH of two ports with LOW not above
// HIGH, e.g. "80,443,8000-8010"; no blanks, no empty item; or "any" in any
// letter case.
// Characters are stepped in `encoding`, the call's.
std::optional<Refusal> ExpandedFieldProblem(std::size_t field, const std::string& value,
                                            bool advanced_firewall, TextEncoding encoding);

// Why an expanded and folded option value, given in `field`, may not go into
// the adds, or nothing when it may: a description is checked as a quoted
// value without "|"; a service must also name one service (not empty, "any"
// or "*"); localip is checked as an address list (not empty, each item one
// of the forms but the keywords, which name remote addresses); remoteport is a
// port list without "any"; a group is not blanks alone, and one that starts
// with "@" is an indirect string, @FILE,-ID.
std::optional<Refusal> ExpandedOptionProblem(OptionKey key, std::size_t field,
                                             const std::string& value, TextEncoding encoding);

}  // namespace corvane
