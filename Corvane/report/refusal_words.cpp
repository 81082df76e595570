#include "report/refusal_words.h"

#include <array>
#include <optional>

#include "report/filled_tokens.h"
#include "settings/address_forms.h"
#include "settings/advanced_options.h"
#include "settings/code_words.h"
#include "settings/firewall_settings.h"
#include "settings/option_keywords.h"
#include "settings/quoted.h"
#include "settings/setting_codes.h"
#include "uSharedDLL/expand_variables.h"

namespace corvane {
namespace {

using enum RefusalKind;

constexpr std::array<RefusalWording, kRefusalKindCount> kWordings = {{
    {kTooFewFields, "the settings hold {part} fields; {required} are needed"},
    {kCommandTooLong, "the command would be {part} bytes long; Windows takes at most {note}"},
    {kCommandTooLongUtf16,
     "the command would be {part} UTF-16 units long; Windows takes at most {note}"},
    {kNotUtf8, "the {text} are not UTF-8: at byte {part}, {utf8}"},
    {kExpansionLoops,
     "{name} does not settle: a variable refers to itself, directly or through others"},
    {kExpansionNeverSettles, "{name} does not settle within one pass per variable"},
    {kExpansionTooLong, "{name} expands to more than {maxlength} bytes"},
    {kExpansionTooMuchWork,
     "{name} takes more than {maxwork} bytes of work to expand, with the fields before it"},
    {kHoldsDoubleQuote, "{name} holds a double quote, which would end its quotes"},
    {kHoldsControlCharacter, "{name} holds a control character"},
    {kEndsInBrokenCharacter, "{name} ends in an incomplete double-byte character"},
    {kEndsInBackslash, "{name} ends in a backslash, which would escape its closing quote"},
    {kHoldsPipe, "{name} holds \"|\", which the firewall does not take"},
    {kNameEmpty,
     "{name} is empty; the advanced firewall needs a name for every command, deletes included"},
    {kNameAll, "{name} is {value}, which the advanced firewall takes for every rule"},
    {kAddressListEmpty,
     "{name} expands to an empty text; the advanced firewall takes no empty address list"},
    {kServiceEmpty, "{name} is empty; a service rule needs the service's short name"},
    {kServiceEvery, "{name} is {value}, which netsh takes for every service"},
    {kPortEmpty, "{name} is empty; a port number from 1 to 65535 is needed"},
    {kPortNotDecimal, "{name} {value} is not a decimal port number"},
    {kPortOutOfRange, "{name} {value} is outside 1 to 65535"},
    {kPortListAny, "{name} is {value}; it takes ports and ranges only"},
    {kPortListBlank, "{name} {value} holds a blank; a port list takes none"},
    {kPortListEmptyItem, "{name} {value} is not a port list: it holds an empty item"},
    {kPortListItemNotDecimal,
     "{name} {value} is not a port list: it holds {qpart}, which is not a decimal port number"},
    {kPortListItemOutOfRange,
     "{name} {value} is not a port list: it holds {qpart}, which is outside 1 to 65535"},
    {kPortListItemNotRange,
     "{name} {value} is not a port list: it holds {qpart}, which is not a decimal port number "
     "nor a range of two"},
    {kPortListRangeReversed,
     "{name} {value} is not a port list: it holds {qpart}, a range whose first port is above its "
     "last"},
    {kUnknownOption, "{field} is not an option Corvane knows ({keys})"},
    {kOptionGivenTwice, "{field} gives {key} a second time"},
    {kOptionValueNotTaken, "{field}: {key} takes {choices}"},
    {kEdgeOnOutbound,
     "{field}: edge traversal is for inbound rules; netsh takes none with dir=out"},
    {kEdgeDefersWithoutProgram,
     "{field}: the firewall defers to the program, so the rule needs a program exception "
     "(RuleKind 0) and no ports"},
    {kIcmpOnProgram,
     "{field}: icmp is for port exceptions; RuleKind makes this a program exception"},
    {kIcmpWithPort, "{field}: an ICMP rule has no ports, so Port must be empty"},
    {kIcmpWithProtocol,
     "{field}: icmp gives the protocol, so Protocol must be empty (one rule, not one per "
     "protocol)"},
    {kIcmpWithRemotePort, "{field}: an ICMP rule has no ports, so remoteport must be absent"},
    {kRemotePortWithoutProtocol,
     "{name} needs a Protocol; a program rule has remote ports only with Protocol 0 TCP, 1 UDP "
     "or 2 TCP and UDP"},
    {kOptionWithoutInterface, "{field} is an option, and {optionsneed}"},
    {kInterfaceWrittenAsOption,
     "{name} {value} is written as an option; options go after field 9, and {optionsneed} "
     "there"},
    {kNotACode, "{name} {value} is not {noun} code{write}"},
    {kCodeEmpty, "{name} is empty{write}"},
    {kProtocolMissing, "{name} is empty; a port rule needs a protocol{write}"},
    {kProtocolMissingForPorts,
     "{name} is empty, but Port {qpart} is given; a program rule with ports needs a "
     "protocol{write}"},
    {kProfileListBlank,
     "{name} {value} is not a profile code nor a profile list: it holds a blank; a profile list "
     "takes none{write}"},
    {kProfileListEmptyItem,
     "{name} {value} is not a profile code nor a profile list: it holds an empty item{write}"},
    {kProfileListUnknownWord,
     "{name} {value} is not a profile code nor a profile list: it holds {qpart}, which is none "
     "of domain, private and public{write}"},
    {kProfileListRepeated,
     "{name} {value} is not a profile code nor a profile list: it names {part} twice{write}"},
    {kCustomScopeWithoutAddresses,
     "{name} {value} is a custom scope, but Addresses is empty (write Scope 0 for any remote "
     "address or 1 for the local subnet, or give Addresses a list such as "
     "\"10.0.0.5,10.0.0.6\")"},
    {kAddressesWithoutCustomScope,
     "{name} {value} is given, but Scope {qpart} takes no address list (write Scope 2 for a "
     "custom scope, or leave Addresses empty)"},
    {kAddressListEmptyItem, "{name} {value} is not an address list: item {note} is empty{forms}"},
    {kAddressListItemNotAddress,
     "{name} {value} is not an address list: item {note}, {qpart}, is no address, range or "
     "keyword{forms}"},
    {kAddressListPrefixOutOfRange,
     "{name} {value} is not an address list: item {note}, {qpart}, has a prefix length past its "
     "family's (0 to 32 for IPv4, 0 to 128 for IPv6){forms}"},
    {kAddressListMaskNotContiguous,
     "{name} {value} is not an address list: item {note}, {qpart}, has a subnet mask whose ones "
     "do not all come first{forms}"},
    {kAddressListRangeReversed,
     "{name} {value} is not an address list: item {note}, {qpart}, is a range whose first "
     "address is above its last{forms}"},
    {kAddressListRangeMixed,
     "{name} {value} is not an address list: item {note}, {qpart}, is a range from one address "
     "family to the other{forms}"},
    {kAddressListRemoteKeyword,
     "{name} {value} is not a local address list: item {note}, {qpart}, is a keyword of remote "
     "addresses, which Addresses takes (with Scope 2) and local addresses do not{forms}"},
    {kGroupBlank, "{name} is blanks alone; a rule's group needs a name (or leave it out)"},
    {kGroupNotIndirect,
     "{name} {value} starts with @, which the firewall reads as an indirect string: write "
     "@FILE,-ID, a string resource ID from 1 to 65535 of a file on the target, e.g. "
     "\"@%ProgramFiles%\\Acme\\acme.dll,-101\", or start the group otherwise"},
    {kGroupNeedsApi, "{field}: group needs Interface 2: netsh cannot set a rule's group"},
    {kFallbackNeedsApi,
     "{field}: fallback needs Interface 2: it names what the firewall's API falls back to"},
    {kFallbackWithGroup,
     "{field}: a rule with a group cannot fall back to netsh, which cannot set or find a group"},
    {kFallbackNotForAction,
     "{field}: Action {qpart} cannot fall back to netsh, which only adds and deletes rules"},
    {kOptionNotForGroup,
     "{field}: a call for a group takes group= alone (and no other option), as it names no rule "
     "of its own"},
    {kGroupCallWithName,
     "{name} {value} is given, but Action {qpart} acts on a group: leave RuleName empty and name "
     "the group with group="},
    {kGroupCallWithField,
     "{name} {value} is given, but a call for a group names no program, port or protocol (leave "
     "it empty)"},
    {kGroupMissing,
     "{name} is empty, and no group= names a group; the advanced firewall needs a name for every "
     "command, deletes included"},
    {kGroupCallNoGroup, "{name} {value} names no group; a call for a group needs its name"},
    {kGroupIndirect,
     "{name} {value} is one of Windows' own groups, shared by many products, which a setup never "
     "removes (disable it with Action 4 instead)"},
}};

constexpr bool InKindOrder() {
  for (std::size_t i = 0; i < kWordings.size(); ++i) {
    if (static_cast<std::size_t>(kWordings[i].kind) != i) return false;
  }
  return true;
}
static_assert(InKindOrder(), "one wording per kind, in the kinds' order");

std::string Name(const Refusal& refusal) {
  if (!refusal.option) return std::string(FieldName(refusal.field));
  return "Option " + std::string(OptionKeyName(*refusal.option)) + " (field " +
         std::to_string(refusal.field) + ")";
}

std::string FieldAndValue(const Refusal& refusal) {
  std::string field = "field ";
  field += std::to_string(refusal.field);
  field += ' ';
  field += Quoted(refusal.value);
  return field;
}

constexpr RefusalNaming kEngineNaming = {&Name, &FieldAndValue};

std::string Noun(const Refusal& refusal) {
  const CodeTable* table = CodeTableOf(refusal.field, true);
  if (table == nullptr) return "a";  // no code field: a record no check makes
  return CodeNoun(*table);
}

// What to write instead, and what the value suggests went wrong.
std::string Write(const Refusal& refusal) {
  const CodeTable* table = CodeTableOf(refusal.field, true);
  if (table == nullptr) return {};  // no code field: a record no check makes
  std::string write = " (write " + CodeList(*table);
  if (refusal.field == kProfile) {
    write += ", or a list of domain, private and public such as \"private,public\"";
  }
  write += ShiftHint(refusal.shifted_from, refusal.value);
  // A code is compared as written: a reference in it stays as it is.
  if (refusal.value.find('$') != std::string::npos) {
    write += "; a code field is never expanded, so a $NAME$ there stays as written";
  }
  return write + ")";
}

std::string TokenText(std::string_view token, const Refusal& refusal, const RefusalNaming& naming) {
  if (token == "name") return naming.name(refusal);
  if (token == "value") return Quoted(refusal.value);
  if (token == "field") return naming.field(refusal);
  if (token == "text") return refusal.value;
  if (token == "part") return refusal.part;
  if (token == "qpart") return Quoted(refusal.part);
  if (token == "note") return refusal.note;
  if (token == "utf8") return refusal.utf8 ? Utf8FaultText(*refusal.utf8) : "a fault";
  if (token == "key") return refusal.option ? std::string(OptionKeyName(*refusal.option)) : "?";
  if (token == "choices") {
    return refusal.option ? std::string(KeywordOptionChoices(*refusal.option)) : "?";
  }
  if (token == "keys") return KnownOptionKeys(refusal.note == "api");
  if (token == "optionsneed") {
    if (refusal.note.empty()) return "options need Interface 1 or 2";
    return refusal.note + " needs Interface 2";
  }
  if (token == "noun") return Noun(refusal);
  if (token == "write") return Write(refusal);
  if (token == "forms") {
    const bool local = refusal.option == OptionKey::kLocalIp;
    return " (write " + std::string(local ? kLocalAddressForms : kAddressForms) + ")";
  }
  if (token == "required") return std::to_string(kRequiredFieldCount);
  if (token == "maxlength") return std::to_string(kMaxExpandedLength);
  if (token == "maxwork") return std::to_string(kMaxExpansionWork);
  // Appended, not concatenated: GCC 12 warns wrongly (-Wrestrict) on
  // "{" + text when optimising.
  std::string unknown = "{";
  unknown += token;
  unknown += '}';
  return unknown;
}

}  // namespace

std::string WordedRefusal(const Refusal& refusal, std::string_view text,
                          const RefusalNaming& naming) {
  struct Context {
    const Refusal& refusal;
    const RefusalNaming& naming;
  };
  const Context context{refusal, naming};
  return FilledTokens(
      text,
      [](std::string_view token, const void* pointer) {
        const auto& record = *static_cast<const Context*>(pointer);
        return TokenText(token, record.refusal, record.naming);
      },
      &context);
}

std::span<const RefusalWording> RefusalWordings() { return kWordings; }

std::string Utf8FaultText(const Utf8Fault& fault) {
  switch (fault.kind) {
    case Utf8FaultKind::kNeverUsedByte: {
      constexpr char kDigits[] = "0123456789ABCDEF";
      std::string text = "byte 0x";
      text += kDigits[fault.byte >> 4];
      text += kDigits[fault.byte & 0xF];
      return text + ", which UTF-8 never uses";
    }
    case Utf8FaultKind::kNoLead: return "a continuation byte with no lead byte";
    case Utf8FaultKind::kCutShort: return "a sequence cut short";
    case Utf8FaultKind::kOverlong: return "an overlong form";
    case Utf8FaultKind::kSurrogate: return "a surrogate";
    case Utf8FaultKind::kAboveMax: break;
  }
  return "a code point above U+10FFFF";
}

std::string RefusalText(const Refusal& refusal) {
  return WordedRefusal(refusal, kWordings[static_cast<std::size_t>(refusal.kind)].text,
                       kEngineNaming);
}

}  // namespace corvane
