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

// netsh's word for every profile, which Profile code 3 gives.
inline constexpr const char* kAnyProfile = "any";

namespace profile_list_detail {
constexpr std::size_t kEveryWordLength = [] {
  std::size_t length = kProfileWords.size() - 1;
  for (const std::string_view word : kProfileWords) length += word.size();
  return length;
}();
inline constexpr std::array<char, kEveryWordLength> kEveryWord = [] {
  std::array<char, kEveryWordLength> text = {};
  std::size_t at = 0;
  for (const std::string_view word : kProfileWords) {
    if (at != 0) text[at++] = ',';
    for (const char letter : word) text[at++] = letter;
  }
  return text;
}();
}  // namespace profile_list_detail

// Every profile's word, in order, as a list: "domain,private,public".
inline constexpr std::string_view kEveryProfileWord(profile_list_detail::kEveryWord.data(),
                                                    profile_list_detail::kEveryWord.size());

// The list as netsh's profile= takes it, or nothing when `text` is no such
// list (a code such as "3" is none).
std::optional<std::string> ProfileWordList(std::string_view text);

// The firewall's bits of the profiles a list names, e.g. 0x5 for
// "domain,public"; none for a text that is no list.
std::uint32_t ProfileListBits(std::string_view list);

struct ProfileListFault {
  RefusalKind kind;  // one of the kProfileList kinds
  std::string part;  // the word at fault, if any
};

// Why `text`, which is no profile code, is no profile list either; nothing
// when it is one.
std::optional<ProfileListFault> ProfileWordListProblem(std::string_view text);

}  // namespace corvane
