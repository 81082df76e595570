#pragma once

#include <optional>
#include <string>
#include <string_view>

// The advanced firewall's Profile may name profiles instead of giving a code:
// the words domain, private and public, in any ASCII letter case, separated
// by commas, with no blank, no empty item and no word twice, e.g.
// "public,Private". The rule then holds those profiles, written in netsh's
// order: "private,public". "any" is no word of the list: code 3 says that.
namespace corvane {

// The list as netsh's profile= takes it, or nothing when `text` is no such
// list (a code such as "3" is none).
std::optional<std::string> ProfileWordList(std::string_view text);

// Why `text`, which is no profile code, is no profile list either, e.g.
// "names public twice"; empty when it is one.
std::string ProfileWordListProblem(std::string_view text);

}  // namespace corvane
