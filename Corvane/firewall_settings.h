#pragma once

#include <cstddef>
#include <string_view>

#include "string_list.h"

// The plug-in's nine settings and what their one-character codes mean. Codes
// are compared byte for byte: " 0", "00" or "add" are not "0" and take the
// default branch.
namespace corvane {

enum RuleField : std::size_t {
  kAction = 0,       // "0" add, anything else delete
  kRuleName = 1,     // display name; expanded; add only
  kRuleKind = 2,     // "0" program, anything else port
  kProgramPath = 3,  // expanded; program only
  kPort = 4,         // expanded; port only
  kProtocol = 5,     // "0" TCP, "1" UDP, anything else ALL; port only
  kScope = 6,        // "0" ALL, "1" SUBNET, anything else CUSTOM; add only
  kAddresses = 7,    // expanded; add with a custom scope only
  kProfile = 8,      // "0" CURRENT, "1" DOMAIN, "2" STANDARD, anything else ALL
};

inline constexpr std::size_t kRuleFieldCount = 9;

// The field's name as setup authors see it, e.g. "ProgramPath".
std::string_view RuleFieldName(std::size_t field);

// Needs at least kRuleFieldCount entries.
bool IsAdd(const StringList& rule);
bool IsProgramException(const StringList& rule);

std::string_view ProtocolKeyword(std::string_view code);  // TCP, UDP or ALL
std::string_view ProfileKeyword(std::string_view code);   // CURRENT, DOMAIN, STANDARD or ALL

enum class ScopeClause { kAll, kSubnet, kCustom, kNone };

// A custom scope needs an address list: with the Addresses field empty as
// received, the command carries no scope clause at all.
ScopeClause ScopeOf(const StringList& rule);

// Whether the command that the rule asks for carries this field.
bool FieldIsUsed(const StringList& rule, std::size_t field);

// Whether the field passes through ExpandVariables.
bool FieldIsExpanded(std::size_t field);

}  // namespace corvane
