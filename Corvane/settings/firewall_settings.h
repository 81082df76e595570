#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "string_list.h"

// The plug-in's settings and what their one-character codes mean. Codes are
// compared byte for byte: " 0", "00" or "add" are not "0" and take the
// default branch.
namespace corvane {

enum SettingsField : std::size_t {
  kAction = 0,       // "0" add, anything else delete
  kRuleName = 1,     // display name; expanded
  kRuleKind = 2,     // "0" program, anything else port
  kProgramPath = 3,  // expanded; program only
  kPort = 4,         // expanded; port only
  kProtocol = 5,     // "0" TCP, "1" UDP, anything else ALL (both); port only
  kScope = 6,        // "0" ALL, "1" SUBNET, anything else CUSTOM; add only
  kAddresses = 7,    // expanded; add with a custom scope only
  kProfile = 8,      // "0" CURRENT, "1" DOMAIN, "2" STANDARD (private), anything else ALL
  kInterface = 9,    // "1" the advanced firewall's rules; anything else, or none, netsh firewall
};

// Settings need at least the first nine fields; Interface may be left out.
inline constexpr std::size_t kRequiredFieldCount = 9;
// Fields that are read at all; any after these are ignored.
inline constexpr std::size_t kKnownFieldCount = 10;

// The field's name as setup authors see it, e.g. "ProgramPath".
std::string_view FieldName(std::size_t field);

// These need at least kRequiredFieldCount entries.
bool IsAdd(const StringList& settings);
bool IsProgramException(const StringList& settings);
bool UsesAdvancedFirewall(const StringList& settings);

std::string_view ProtocolKeyword(std::string_view code);  // TCP, UDP or ALL
std::string_view ProfileKeyword(std::string_view code);   // CURRENT, DOMAIN, STANDARD or ALL
// The advanced firewall's profile for the code: domain, private or any; empty
// for "0", which stands for the profiles active when the call runs.
std::string_view AdvancedProfileKeyword(std::string_view code);

// The advanced firewall's names of the profiles whose bits are set (0x1
// domain, 0x2 private, 0x4 public, as the firewall gives them), in that
// order, e.g. "domain,public" for 0x5; empty when none of the three is set.
std::string ActiveProfileList(std::uint32_t profile_types);

// The list when every profile is active: the longest that reading the active
// profiles can give.
inline constexpr std::string_view kAllActiveProfiles = "domain,private,public";

enum class ScopeClause { kAll, kSubnet, kCustom, kCustomWithoutAddresses };

// A custom scope needs an address list: with the Addresses field empty as
// received, the command carries no scope clause at all.
ScopeClause ScopeOf(const StringList& settings);

// Whether the commands that the settings ask for carry this field.
bool FieldIsUsed(const StringList& settings, std::size_t field);

// Whether the field passes through ExpandVariables.
bool FieldIsExpanded(std::size_t field);

// Whether an add must first read which profiles are active (the advanced
// firewall with the CURRENT profile code). Deletes never need them.
bool NeedsActiveProfiles(const StringList& settings);

}  // namespace corvane
