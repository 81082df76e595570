#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "lists/string_list.h"
#include "settings/profile_list.h"

// The plug-in's settings and what their one-character codes mean. Codes are
// compared byte for byte: " 0", "00" or "add" are not "0" and take the
// default branch.
namespace corvane {

enum SettingsField : std::size_t {
  kAction = 0,       // "0" add, anything else delete
  kRuleName = 1,     // display name; expanded
  kRuleKind = 2,     // "0" program, anything else port
  kProgramPath = 3,  // expanded; program only
  kPort = 4,         // expanded; port, or an advanced program rule's
  kProtocol = 5,     // "0" TCP, "1" UDP, anything else ALL (both); port, or advanced program
  kScope = 6,        // "0" ALL, "1" SUBNET, anything else CUSTOM; add only
  kAddresses = 7,    // expanded; add with a custom scope only
  kProfile = 8,      // "0" CURRENT, "1" DOMAIN, "2" STANDARD (private), anything else ALL
  kInterface = 9,    // "1" the advanced firewall's rules, "2" the same through its API;
                     // anything else, or none, netsh firewall
};
// With the advanced firewall every code that a command uses must be a
// documented one, and Profile may also be a list of profile words; the
// defaults above are the old firewall context's alone.

// Settings need at least the first nine fields; Interface may be left out.
inline constexpr std::size_t kRequiredFieldCount = 9;
// Fields that are read at all; any after these are ignored.
inline constexpr std::size_t kKnownFieldCount = 10;

// The field's name as setup authors see it, e.g. "ProgramPath".
std::string_view FieldName(std::size_t field);

// These need at least kRequiredFieldCount entries.
bool IsAdd(const StringList& settings);
bool IsProgramException(const StringList& settings);
// Interface "1" and "2" (see InterfaceRowOf): the advanced firewall's
// settings, codes, options and checks.
bool UsesAdvancedFirewall(const StringList& settings);
// Interface "2": those rules made through the firewall's API, in-process.
bool UsesFirewallApi(const StringList& settings);

std::string_view ProtocolKeyword(std::string_view code);  // TCP, UDP or ALL
std::string_view ProfileKeyword(std::string_view code);   // CURRENT, DOMAIN, STANDARD or ALL
std::string_view ScopeKeyword(std::string_view code);     // ALL, SUBNET or CUSTOM
// The advanced firewall's profile= value for the Profile field: domain,
// private or any for a code, the list in netsh's order for profile words
// ("public,Private" gives "private,public"); empty for "0", which stands for
// the profiles active when the call runs. Other texts are refused before
// anything is composed.
std::string AdvancedProfileValue(std::string_view profile);

// The advanced firewall's names of the profiles whose bits are set (0x1
// domain, 0x2 private, 0x4 public, as the firewall gives them), in that
// order, e.g. "domain,public" for 0x5; empty when none of the three is set.
std::string ActiveProfileList(std::uint32_t profile_types);

// The list when every profile is active: the longest that reading the active
// profiles can give.
inline constexpr std::string_view kAllActiveProfiles = kEveryProfileWord;

enum class ScopeClause { kAll, kSubnet, kCustom, kCustomWithoutAddresses };

// A custom scope needs an address list: with the Addresses field empty as
// received, the command carries no scope clause at all.
ScopeClause ScopeOf(const StringList& settings);

// Whether the commands that the settings ask for carry this field. An
// advanced program rule carries Protocol when it gives it or a Port, and
// Port when it gives it.
bool FieldIsUsed(const StringList& settings, std::size_t field);

// Whether the field passes through ExpandVariables.
bool FieldIsExpanded(std::size_t field);

// Whether an add must first read which profiles are active (the advanced
// firewall with the CURRENT profile code). Deletes never need them.
bool NeedsActiveProfiles(const StringList& settings);

}  // namespace corvane
