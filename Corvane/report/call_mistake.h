#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "settings/refusal.h"

// A mistake in an NSIS call's switches, found before any settings are made,
// as a record: report/nsis_words words each kind once, for the details line
// and the report alike.
namespace corvane {

enum class CallMistakeKind : std::uint8_t {
  kNoEnd,
  kQuietNotFirst,
  kUnknownSwitch,  // value: the word
  kNoValue,        // switch_word: the switch, or the unknown word in quotes
  kGivenTwice,
  kUnpairedSurrogate,  // unit and position
  kNameMissing,
  kNoRuleKind,
  kTwoRuleKinds,  // switch_word: /PROGRAM or /PORT
  kProtocolWithIcmp,
  kPortNeedsProtocol,
  kGroupNeedsApi,
  kEmpty,
  kProgramStartsWithBackslashes,  // value: the path
  kNotOneOf,                      // value; words: the switch's words
  kProfileNotOneOf,               // value
  kAddressList,                   // refusal: the address list's, named for the switch
  kViaNotApi,                     // value: /VIA's; the call goes through the API alone
  kGroupMissing,                  // a call that acts on a group names none
  kNameWithGroupSwitch,           // /NAME beside EnableGroup or DisableGroup
};

inline constexpr std::size_t kCallMistakeKindCount =
    static_cast<std::size_t>(CallMistakeKind::kNameWithGroupSwitch) + 1;

struct CallMistake {
  CallMistakeKind kind = CallMistakeKind::kNoEnd;
  std::string switch_word;  // "/NAME"
  std::string value;        // as the switch was given it
  std::string words;        // "tcp, udp or both"
  std::uint32_t unit = 0;   // an unpaired surrogate's
  std::size_t position = 0;
  std::optional<Refusal> refusal;

  bool operator==(const CallMistake&) const = default;
};

// Keeps the first mistake of a call: makes `first` the record and returns it
// for the rest of its parts, or returns null when `first` holds one already.
// Out of line, so that each place a mistake is found stays small.
CallMistake* NoteMistake(std::optional<CallMistake>& first, CallMistakeKind kind,
                         std::string_view switch_word = {}, std::string_view value = {});

}  // namespace corvane
