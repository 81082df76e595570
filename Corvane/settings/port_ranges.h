#pragma once

#include <string>
#include <string_view>

// Ports as the firewall keeps them: each item of a list a range of 16-bit
// ports, so it gives back 80 for a rule made with 0080 or 80-80. A list
// compares item by item, in its order; an item that is no port or range
// (a keyword such as RPC or IPHTTPS, or "*") compares as a word, ignoring
// ASCII case.
namespace corvane {

// The list as the firewall stores it: each port in decimal without leading
// zeros, a range LOW-HIGH whose ends are equal as that one port, the items
// in the order written, words as written; "any" in any case is "*".
std::string CanonicalPortList(std::string_view list);

// Whether the two lists name the same ports and words, item by item.
bool SamePortList(std::string_view stored, std::string_view asked);

}  // namespace corvane
