#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "settings/refusal.h"

// The advanced firewall's Profile may name profiles instead of giving a code:
// the words domain, private and public, in any ASCII letter case, separated
// by commas, with no blank, no empty item and no word twice, e.g.
// "public,Private". The rule then holds those profiles, written in netsh's
// order: "private,public". "any" is no word of the list: code 3 says that.
namespace corvane {

// The profiles' words in the order netsh lists them, which the firewall's
// profile bits share (NET_FW_PROFILE_TYPE2: domain 0x1, private 0x2, public
// 0x4).
inline constexpr std::array<std::string_view, 3> kProfileWords = {"domain", "private", "public"};

// The firewall's bit of the profile at `place` in kProfileWords.
constexpr std::uint32_t ProfileBit(std::size_t place) { return std::uint32_t{1} << place; }

// The list as netsh's profile= takes it, or nothing when `text` is no such
// list (a code such as "3" is none).
std::optional<std::string> ProfileWordList(std::string_view text);

struct ProfileListFault {
  RefusalKind kind;  // one of the kProfileList kinds
  std::string part;  // the word at fault, if any
};

// Why `text`, which is no profile code, is no profile list either; nothing
// when it is one.
std::optional<ProfileListFault> ProfileWordListProblem(std::string_view text);

}  // namespace corvane
