#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "settings/advanced_options.h"

namespace corvane {

// The advanced firewall's options that are keywords, not expanded: dir,
// action, edge, interfacetype and enable take one of a few words in any
// letter case and are written in lower case; icmp takes v4 or v6, optionally
// followed by :TYPE,CODE as one unit (TYPE a decimal value up to 255 of one
// to three digits, CODE the same or "any"), and is written as the protocol
// netsh takes: "V4:008,Any" is "icmpv4:8,any".
// The value as the commands write it, or nothing when the option does not
// take it (and for the options that are expanded).
std::optional<std::string> KeywordOptionValue(OptionKey key, std::string_view value);

// What a keyword option takes, for refusals: "allow or block".
std::string_view KeywordOptionChoices(OptionKey key);

}  // namespace corvane
