#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "lists/text_encoding.h"
#include "settings/option_key.h"

// Why settings are refused, as a record: what kind of fault, where, and the
// value at fault. The checks only find faults; report/refusal_words words
// each kind once, for the call's report and for the preview alike.
namespace corvane {

enum class RefusalKind : std::uint8_t {
  // The settings as a whole.
  kTooFewFields,         // part: the number of fields read
  kCommandTooLong,       // part: the command's length in bytes; note: the most
  kCommandTooLongUtf16,  // part: the command's length in UTF-16 units; note: the most
  kNotUtf8,              // value: "variables" or "settings"; part: the byte offset;
                         // utf8: the fault
  // An expansion that stops.
  kExpansionLoops,
  kExpansionNeverSettles,
  kExpansionTooLong,
  kExpansionTooMuchWork,
  // A value that the command quotes.
  kHoldsDoubleQuote,
  kHoldsControlCharacter,
  kEndsInBrokenCharacter,
  kEndsInBackslash,
  kHoldsPipe,
  kNameEmpty,
  kNameAll,
  kAddressListEmpty,
  kServiceEmpty,
  kServiceEvery,
  // Ports and port lists; part: the list's item at fault.
  kPortEmpty,
  kPortNotDecimal,
  kPortOutOfRange,
  kPortListAny,
  kPortListBlank,
  kPortListEmptyItem,
  kPortListItemNotDecimal,
  kPortListItemOutOfRange,
  kPortListItemNotRange,
  kPortListRangeReversed,
  // Options; value: the option's whole field.
  kUnknownOption,  // note: "api" for Interface 2, which knows more keys
  kOptionGivenTwice,
  kOptionValueNotTaken,
  kEdgeOnOutbound,
  kEdgeDefersWithoutProgram,
  kIcmpOnProgram,
  kIcmpWithPort,
  kIcmpWithProtocol,
  kIcmpWithRemotePort,
  kRemotePortWithoutProtocol,
  kOptionWithoutInterface,    // note: the key of an option that needs Interface 2
  kInterfaceWrittenAsOption,  // note: as kOptionWithoutInterface's
  // Codes of the advanced firewall; shifted_from: the field before, when
  // the value looks like the second item of a list left unquoted.
  kNotACode,
  kCodeEmpty,
  kProtocolMissing,
  kProtocolMissingForPorts,  // part: the Port
  kProfileListBlank,
  kProfileListEmptyItem,
  kProfileListUnknownWord,  // part: the word
  kProfileListRepeated,     // part: the profile named twice
  kCustomScopeWithoutAddresses,
  kAddressesWithoutCustomScope,  // part: the Scope
  // Address lists; part: the item at fault; note: its place, from 1.
  kAddressListEmptyItem,
  kAddressListItemNotAddress,
  kAddressListPrefixOutOfRange,
  kAddressListMaskNotContiguous,
  kAddressListRangeReversed,
  kAddressListRangeMixed,
  kAddressListRemoteKeyword,  // a keyword in a list of local addresses
  kGroupBlank,                // option group of blanks alone, on any call
  kGroupNotIndirect,          // a group that starts with "@" but is no @FILE,-ID
  kGroupNeedsApi,             // value: the option's whole field
  // Interface 2's own calls. value: the option's whole field.
  kFallbackNeedsApi,
  kFallbackWithGroup,     // netsh cannot set or find a group
  kFallbackNotForAction,  // part: the Action; netsh only adds and deletes
  kOptionNotForGroup,     // a call for a group names no rule of its own
  // Of the field itself. part: the Action.
  kGroupCallWithName,   // RuleName given beside Action 3 or 4
  kGroupCallWithField,  // ProgramPath, Port or Protocol given on a call for a group
  kGroupMissing,        // on RuleName: empty, and no group= names a group
  kGroupCallNoGroup,    // option group: empty or blanks alone; value: as expanded
  kGroupIndirect,       // option group: Windows' own, shared; value: as expanded
};

inline constexpr std::size_t kRefusalKindCount =
    static_cast<std::size_t>(RefusalKind::kGroupIndirect) + 1;

struct Refusal {
  RefusalKind kind = RefusalKind::kTooFewFields;
  std::size_t field = 0;            // the field at fault, an option's included
  std::optional<OptionKey> option;  // the option, for a fault in an option's value
  std::string value;                // the value at fault: as given, or as expanded
  std::string part;                 // the part of it at fault, or a count
  std::string note;                 // more that the words need (see the kinds)
  std::optional<std::string> shifted_from;
  std::optional<Utf8Fault> utf8;  // for kNotUtf8

  bool operator==(const Refusal&) const = default;
};

// A refusal of the field's value, with the part at fault.
inline Refusal FieldRefusal(RefusalKind kind, std::size_t field, std::string value,
                            std::string part = {}) {
  Refusal refusal;
  refusal.kind = kind;
  refusal.field = field;
  refusal.value = std::move(value);
  refusal.part = std::move(part);
  return refusal;
}

}  // namespace corvane
