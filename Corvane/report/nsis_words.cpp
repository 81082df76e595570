#include "report/nsis_words.h"

#include <array>

#include "lists/ansi_text.h"
#include "report/filled_tokens.h"
#include "report/host_words.h"
#include "report/warning_words.h"
#include "settings/advanced_options.h"
#include "settings/ascii_case.h"
#include "settings/firewall_settings.h"
#include "settings/quoted.h"

namespace corvane {
namespace {

using enum RefusalKind;

constexpr RefusalWording kNsisWordings[] = {
    {kUnknownOption, "{field} is not a switch Corvane knows"},
    {kOptionGivenTwice, "{name} is given twice"},
    {kOptionValueNotTaken, "{field}: {name} takes {choices}"},
    {kEdgeOnOutbound,
     "{field}: edge traversal is for inbound rules; netsh takes none with /DIR out"},
    {kEdgeDefersWithoutProgram,
     "{field}: the firewall defers to the program, so the rule needs /PROGRAM and no /PORT"},
    {kIcmpOnProgram, "{field}: an ICMP rule has no program, so /PROGRAM must be absent"},
    {kIcmpWithPort, "{field}: an ICMP rule has no ports, so /PORT must be absent"},
    {kIcmpWithProtocol, "{field}: /ICMP gives the protocol, so /PROTOCOL must be absent"},
    {kIcmpWithRemotePort, "{field}: an ICMP rule has no ports, so /REMOTEPORT must be absent"},
    {kRemotePortWithoutProtocol, "{name} needs /PROTOCOL (tcp, udp or both)"},
    {kOptionWithoutInterface, "{field} needs /VIA netsh or /VIA api"},
    {kInterfaceWrittenAsOption, "{name} {value} is not netsh or api"},
    {kNotACode, "{name} {value} is not a word it takes"},
    {kCodeEmpty, "{name} is empty"},
    {kProtocolMissing, "{name} is missing; a port rule needs a protocol (tcp, udp or both)"},
    {kProtocolMissingForPorts,
     "{name} is missing, but /PORT {qpart} is given; a program rule with ports needs a protocol "
     "(tcp, udp or both)"},
    {kProfileListBlank,
     "{name} {value} is not a profile list: it holds a blank; a profile list takes none"},
    {kProfileListEmptyItem, "{name} {value} is not a profile list: it holds an empty item"},
    {kProfileListUnknownWord,
     "{name} {value} is not a profile list: it holds {qpart}, which is none of domain, private "
     "and public"},
    {kProfileListRepeated, "{name} {value} is not a profile list: it names {part} twice"},
    {kCustomScopeWithoutAddresses, "{name} names a custom scope without addresses"},
    {kAddressesWithoutCustomScope, "{name} {value} is given without a custom scope"},
    {kAddressListRemoteKeyword,
     "{name} {value} is not a local address list: item {note}, {qpart}, is a keyword of remote "
     "addresses, which /REMOTEIP takes and /LOCALIP does not{forms}"},
    {kGroupNeedsApi, "{name} needs /VIA api: netsh cannot set a rule's group"},
    {kFallbackNeedsApi, "{name} needs /VIA api"},
    {kFallbackWithGroup,
     "/VIA auto cannot fall back to netsh for a rule with /GROUP: netsh cannot set or find a "
     "group"},
    {kFallbackNotForAction, "/VIA auto is for Corvane::Add and Corvane::Remove alone"},
    {kOptionNotForGroup,
     "{name} is not taken by a call for a /GROUP, which names no rule of its own"},
    {kGroupCallWithName, "{name} is given, but the call acts on a /GROUP: leave /NAME out"},
    {kGroupCallWithField, "{name} is given, but a call for a /GROUP names no program or port"},
    {kGroupMissing, "/NAME or /GROUP is needed"},
    {kGroupCallNoGroup, "{name} {value} names no group"},
    {kGroupIndirect,
     "{name} {value} is one of Windows' own groups, shared by many products, which a setup never "
     "removes (Corvane::DisableGroup turns it off)"},
};

// The NSIS switches of the fields, in field order, and of the options, in
// the keys' order.
constexpr std::array<std::string_view, kKnownFieldCount> kFieldSwitches = {
    "the call",  "/NAME",     "the call",  "/PROGRAM", "/PORT",
    "/PROTOCOL", "/REMOTEIP", "/REMOTEIP", "/PROFILE", "/VIA"};
constexpr std::array<std::string_view, kOptionKeyCount> kOptionSwitches = {
    "/DIR",     "/DESCRIPTION",   "/SERVICE", "/REMOTEPORT", "/ACTION", "/EDGE",
    "/LOCALIP", "/INTERFACETYPE", "/ENABLE",  "/ICMP",       "/GROUP",  "/VIA"};

// The option a refusal is about: its record's, or for a fault of the
// option's field as a whole the one its KEY= names.
std::optional<OptionKey> OptionOf(const Refusal& refusal) {
  if (refusal.option || refusal.field < kKnownFieldCount) return refusal.option;
  const std::string_view key = std::string_view(refusal.value).substr(0, refusal.value.find('='));
  for (std::size_t index = 0; index < kOptionKeyCount; ++index) {
    const auto option = static_cast<OptionKey>(index);
    if (EqualsIgnoringAsciiCase(key, OptionKeyName(option))) return option;
  }
  return std::nullopt;
}

std::string Name(const Refusal& refusal) {
  return std::string(NsisSwitchWord(refusal.field, OptionOf(refusal)));
}

// The switch and the value it was given: an option's without its key.
std::string SwitchAndValue(const Refusal& refusal) {
  const std::size_t equals = OptionOf(refusal) ? refusal.value.find('=') : std::string::npos;
  return Name(refusal) + " " +
         Quoted(equals == std::string::npos ? refusal.value : refusal.value.substr(equals + 1));
}

constexpr RefusalNaming kNsisNaming = {&Name, &SwitchAndValue};

constexpr bool InKindOrder() {
  for (std::size_t i = 1; i < std::size(kNsisWordings); ++i) {
    if (kNsisWordings[i - 1].kind >= kNsisWordings[i].kind) return false;
  }
  return true;
}
static_assert(InKindOrder(), "at most one wording per kind, in the kinds' order");

constexpr std::array<WarningWording, kWarningKindCount> kNsisWarningWordings = {{
    {WarningKind::kUndocumentedCode, "{name} {value} is not a word it takes"},
    {WarningKind::kUnknownReference,
     "{name} {value} holds {qpart}, which stays as written: Corvane expands no $NAME$ of an NSIS "
     "call, whose variables NSIS expands itself, such as $INSTDIR"},
    {WarningKind::kRuleNameEmpty, "{name} is empty; the rule is added with an empty name"},
    {WarningKind::kRuleNameExpandsEmpty,
     "{name} {value} is empty; the rule is added with an empty name"},
    {WarningKind::kProgramNotFullPath,
     "{name} {value} is not a full path; taken as written, though the firewall matches a program "
     "by its full path (start it with X:\\, \\\\server\\, \\\\?\\ or %NAME%\\, e.g. "
     "$INSTDIR\\app.exe)"},
    {WarningKind::kAddressItemNotAddress,
     "{name} {value} holds item {note}, {qpart}, which is no address, range or keyword; taken as "
     "written, though netsh may refuse the add{forms}"},
    {WarningKind::kAddressEveryAddress,
     "{name} {value} holds item {note}, {qpart}, whose /0 takes every address of its family; "
     "taken as written ({everyswitch})"},
    {WarningKind::kCustomScopeWithoutAddresses,
     "{name} names no addresses; taken as any remote address"},
    {WarningKind::kRemotePortOnInbound,
     "{name} {value} on an inbound rule is the connecting client's port, which is usually "
     "random; taken as written (the port this rule opens goes in /PORT; for a rule that reaches "
     "a server's port, add /DIR out)"},
    {WarningKind::kFieldIgnored, "{value} is ignored: no switch gives it"},
}};

std::string WarningName(const SettingsWarning& warning) {
  return std::string(NsisSwitchWord(warning.field, warning.option));
}

std::string WarningSwitchAndValue(const SettingsWarning& warning) {
  return WarningName(warning) + " " + Quoted(warning.value);
}

constexpr WarningNaming kNsisWarningNaming = {&WarningName, &WarningSwitchAndValue};

struct MistakeWording {
  CallMistakeKind kind;
  // {switch}, {value} the value in quotes, control bytes shown as '?',
  // {words}, {unit} and {position}; {refusal} the record's refusal.
  std::string_view text;
};

constexpr std::array<MistakeWording, kCallMistakeKindCount> kMistakeWordings = {{
    {CallMistakeKind::kNoEnd, "no /END after the switches (the stack is left as it was)"},
    {CallMistakeKind::kQuietNotFirst, "/QUIET must be the first switch"},
    {CallMistakeKind::kUnknownSwitch, "unknown switch {value}"},
    {CallMistakeKind::kNoValue, "{switch} has no value"},
    {CallMistakeKind::kGivenTwice, "{switch} is given twice"},
    {CallMistakeKind::kUnpairedSurrogate,
     "{switch} holds {unit} at unit {position}, an unpaired surrogate, which UTF-8 cannot carry"},
    {CallMistakeKind::kNameMissing, "/NAME is missing"},
    {CallMistakeKind::kNoRuleKind, "one of /PROGRAM, /PORT or /ICMP must say what the rule is for"},
    {CallMistakeKind::kTwoRuleKinds, "{switch} and /ICMP cannot both say what the rule is for"},
    {CallMistakeKind::kProtocolWithIcmp,
     "/PROTOCOL cannot go with /ICMP, which gives the protocol"},
    {CallMistakeKind::kPortNeedsProtocol, "/PORT needs /PROTOCOL (tcp, udp or both)"},
    {CallMistakeKind::kGroupNeedsApi, "/GROUP needs /VIA api: netsh cannot set a rule's group"},
    {CallMistakeKind::kEmpty, "{switch} is empty"},
    {CallMistakeKind::kProgramStartsWithBackslashes,
     "/PROGRAM {value} starts with more than two backslashes (a network path starts with two)"},
    {CallMistakeKind::kNotOneOf, "{switch} {value} is not {words}"},
    {CallMistakeKind::kProfileNotOneOf,
     "/PROFILE {value} is not any, current, domain, private, public or a comma list of domain, "
     "private and public"},
    {CallMistakeKind::kAddressList, "{refusal}"},
    {CallMistakeKind::kViaNotApi,
     "/VIA {value}: this call goes through the firewall's API alone (leave /VIA out or write "
     "/VIA api)"},
    {CallMistakeKind::kGroupMissing, "/GROUP is missing: the call acts on a group"},
    {CallMistakeKind::kNameWithGroupSwitch,
     "/NAME cannot go with a group's switch: the call acts on every rule of the /GROUP"},
}};

constexpr bool MistakesInKindOrder() {
  for (std::size_t i = 0; i < kMistakeWordings.size(); ++i) {
    if (static_cast<std::size_t>(kMistakeWordings[i].kind) != i) return false;
  }
  return true;
}
static_assert(MistakesInKindOrder(), "one wording per kind, in the kinds' order");

// U+D800, as the details name a unit.
std::string UnitName(std::uint32_t unit) {
  constexpr char kDigits[] = "0123456789ABCDEF";
  std::string name = "U+";
  for (int shift = 12; shift >= 0; shift -= 4) name += kDigits[(unit >> shift) & 0xF];
  return name;
}

std::string MistakeToken(std::string_view token, const CallMistake& mistake) {
  if (token == "switch") return mistake.switch_word;
  if (token == "value") return ShownValue(mistake.value);
  if (token == "words") return mistake.words;
  if (token == "unit") return UnitName(mistake.unit);
  if (token == "position") return std::to_string(mistake.position);
  if (token == "refusal") return mistake.refusal ? NsisRefusalText(*mistake.refusal) : "?";
  std::string unknown = "{";
  unknown += token;
  unknown += '}';
  return unknown;
}

}  // namespace

std::string ShownValue(std::string_view text) {
  std::string shown = "\"";
  for (const char byte : text) shown += ShownByte(byte);
  return shown + "\"";
}

std::string CallMistakeText(const CallMistake& mistake) {
  return FilledTokens(
      kMistakeWordings[static_cast<std::size_t>(mistake.kind)].text,
      [](std::string_view token, const void* context) {
        return MistakeToken(token, *static_cast<const CallMistake*>(context));
      },
      &mistake);
}

std::span<const WarningWording> NsisWarningWordings() { return kNsisWarningWordings; }

std::string NsisWarningText(const SettingsWarning& warning) {
  return WordedWarning(warning, kNsisWarningWordings[static_cast<std::size_t>(warning.kind)].text,
                       kNsisWarningNaming);
}

std::span<const RefusalWording> NsisRefusalWordings() { return kNsisWordings; }

std::string NsisRefusalText(const Refusal& refusal) {
  for (const RefusalWording& wording : kNsisWordings) {
    if (wording.kind == refusal.kind) return WordedRefusal(refusal, wording.text, kNsisNaming);
  }
  return WordedRefusal(refusal, RefusalWordings()[static_cast<std::size_t>(refusal.kind)].text,
                       kNsisNaming);
}

const HostWords& NsisWords() {
  static constexpr HostWords kWords = {&NsisRefusalText, &NsisWarningText};
  return kWords;
}

std::string_view NsisSwitchWord(std::size_t field, const std::optional<OptionKey>& option) {
  if (option) return kOptionSwitches[static_cast<std::size_t>(*option)];
  return field < kFieldSwitches.size() ? kFieldSwitches[field] : "the call";
}

}  // namespace corvane
