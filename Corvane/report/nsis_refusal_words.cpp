#include "report/nsis_refusal_words.h"

#include <array>

#include "report/host_words.h"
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
    {kGroupNeedsApi, "{name} needs /VIA api: netsh cannot set a rule's group"},
};

// The NSIS switches of the fields, in field order, and of the options, in
// the keys' order.
constexpr std::array<std::string_view, kKnownFieldCount> kFieldSwitches = {
    "the call",  "/NAME",     "the call",  "/PROGRAM", "/PORT",
    "/PROTOCOL", "/REMOTEIP", "/REMOTEIP", "/PROFILE", "/VIA"};
constexpr std::array<std::string_view, kOptionKeyCount> kOptionSwitches = {
    "/DIR",     "/DESCRIPTION",   "/SERVICE", "/REMOTEPORT", "/ACTION", "/EDGE",
    "/LOCALIP", "/INTERFACETYPE", "/ENABLE",  "/ICMP",       "/GROUP"};

std::string Name(const Refusal& refusal) {
  return std::string(NsisSwitchWord(refusal.field, refusal.option));
}

// The switch and the value it was given: an option's without its key.
std::string SwitchAndValue(const Refusal& refusal) {
  const std::size_t equals = refusal.option ? refusal.value.find('=') : std::string::npos;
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

}  // namespace

std::span<const RefusalWording> NsisRefusalWordings() { return kNsisWordings; }

std::string NsisRefusalText(const Refusal& refusal) {
  for (const RefusalWording& wording : kNsisWordings) {
    if (wording.kind == refusal.kind) return WordedRefusal(refusal, wording.text, kNsisNaming);
  }
  return WordedRefusal(refusal, RefusalWordings()[static_cast<std::size_t>(refusal.kind)].text,
                       kNsisNaming);
}

const HostWords& NsisWords() {
  static constexpr HostWords kWords = {&NsisRefusalText};
  return kWords;
}

std::string_view NsisSwitchWord(std::size_t field, const std::optional<OptionKey>& option) {
  if (option) return kOptionSwitches[static_cast<std::size_t>(*option)];
  return field < kFieldSwitches.size() ? kFieldSwitches[field] : "the call";
}

}  // namespace corvane
